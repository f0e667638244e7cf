// Objects of the Text Services Framework client shared by its files and tests.
#pragma once
#include "base/os/win32/ime/ImePrivate.h"

#include <msctf.h>
#include <textstor.h>
#include <olectl.h>

// Flags of the client (CtfInitialize .. CtfShutdown).
struct CtfFlags {
    bool enabled = false;        // the enabled document has the focus
    bool shuttingDown = false;   // nothing is posted
    bool systemDraws = false;    // the system draws the input method's interface
    uint32_t secondFlag = 1;     // second candidate flag of the current profile
};
extern CtfFlags s_ctfFlags;

// Whether messages may be posted now.
inline bool CtfMayPost() { return !s_ctfFlags.shuttingDown; }

// The focused edit control as the framework sees it.
class CCtfTextStore : public ITextStoreACP, public ITfContextOwnerCompositionSink {
public:
    explicit CCtfTextStore(HWND window);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // ITextStoreACP
    HRESULT STDMETHODCALLTYPE AdviseSink(REFIID iid, IUnknown* unknown, DWORD mask) override;
    HRESULT STDMETHODCALLTYPE UnadviseSink(IUnknown* unknown) override;
    HRESULT STDMETHODCALLTYPE RequestLock(DWORD flags, HRESULT* session) override;
    HRESULT STDMETHODCALLTYPE GetStatus(TS_STATUS* status) override;
    HRESULT STDMETHODCALLTYPE QueryInsert(LONG start, LONG end, ULONG count, LONG* outStart, LONG* outEnd) override;
    HRESULT STDMETHODCALLTYPE GetSelection(ULONG index, ULONG count, TS_SELECTION_ACP* selection, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE SetSelection(ULONG count, const TS_SELECTION_ACP* selection) override;
    HRESULT STDMETHODCALLTYPE GetText(LONG start, LONG end, WCHAR* plain, ULONG plainChars, ULONG* plainOut,
                                      TS_RUNINFO* runs, ULONG runCount, ULONG* runsOut, LONG* next) override;
    HRESULT STDMETHODCALLTYPE SetText(DWORD flags, LONG start, LONG end, const WCHAR* text, ULONG count,
                                      TS_TEXTCHANGE* change) override;
    HRESULT STDMETHODCALLTYPE GetFormattedText(LONG start, LONG end, IDataObject** out) override;
    HRESULT STDMETHODCALLTYPE GetEmbedded(LONG, REFGUID, REFIID, IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryInsertEmbedded(const GUID*, const FORMATETC*, BOOL* insertable) override;
    HRESULT STDMETHODCALLTYPE InsertEmbedded(DWORD, LONG, LONG, IDataObject*, TS_TEXTCHANGE*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE InsertTextAtSelection(DWORD flags, const WCHAR* text, ULONG count, LONG* start,
                                                    LONG* end, TS_TEXTCHANGE* change) override;
    HRESULT STDMETHODCALLTYPE InsertEmbeddedAtSelection(DWORD, IDataObject*, LONG*, LONG*, TS_TEXTCHANGE*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RequestSupportedAttrs(DWORD flags, ULONG count, const TS_ATTRID* ids) override;
    HRESULT STDMETHODCALLTYPE RequestAttrsAtPosition(LONG pos, ULONG count, const TS_ATTRID* ids, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE RequestAttrsTransitioningAtPosition(LONG, ULONG, const TS_ATTRID*, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE FindNextAttrTransition(LONG, LONG, ULONG, const TS_ATTRID*, DWORD, LONG*, BOOL*,
                                                     LONG*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RetrieveRequestedAttrs(ULONG count, TS_ATTRVAL* values, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE GetEndACP(LONG* end) override;
    HRESULT STDMETHODCALLTYPE GetActiveView(TsViewCookie* view) override;
    HRESULT STDMETHODCALLTYPE GetACPFromPoint(TsViewCookie, const POINT*, DWORD, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTextExt(TsViewCookie view, LONG start, LONG end, RECT* rect, BOOL* clipped) override;
    HRESULT STDMETHODCALLTYPE GetScreenExt(TsViewCookie view, RECT* rect) override;
    HRESULT STDMETHODCALLTYPE GetWnd(TsViewCookie view, HWND* window) override;
    // ITfContextOwnerCompositionSink
    HRESULT STDMETHODCALLTYPE OnStartComposition(ITfCompositionView* view, BOOL* ok) override;
    HRESULT STDMETHODCALLTYPE OnUpdateComposition(ITfCompositionView* view, ITfRange* range) override;
    HRESULT STDMETHODCALLTYPE OnEndComposition(ITfCompositionView* view) override;

    // The client's own edits (each under a lock of its own).
    void SetTextFromEdit(const wchar_t* text, uint32_t count);
    void SetSelectionFromEdit(uint32_t caret, uint32_t start, uint32_t end);
    void SetExtent(const RECT& rect) { m_extent = rect; }
    void EndComposition() { m_composing = false; }
    // Display attribute kind of the characters [start, end) (0..6).
    void SetCharAttributes(uint32_t start, uint32_t end, uint32_t kind);
    void SetRunsValid() { m_runsValid = true; }
    bool Composing() const { return m_composing; }
    // Posts the composition message (after an edit of the framework).
    void PostComposition();
    uint32_t Length() const { return m_text.Count() - 1; }

private:
    ~CCtfTextStore();
    void ReleaseSink();
    void AfterLock();
    bool Locked() const { return m_lock != 0; }

    struct Attr {
        uint32_t state;
        GUID guid;
        VARIANT def;
        VARIANT value;
    };

    ULONG m_refs = 1;
    HWND  m_window;
    IUnknown*              m_sinkId = nullptr;
    ITextStoreACPSink*     m_sink = nullptr;
    ITextStoreACPServices* m_services = nullptr;
    DWORD m_mask = 0;
    DWORD m_lock = 0;
    bool  m_pendingAsync = false;
    bool  m_pendingLayout = false;
    Attr  m_attrs[3];
    bool  m_composing = false;
    uint32_t m_compStart = 0;
    uint32_t m_compEnd = 0;
    wchar_t  m_compText[IME_MAX_STRING + 1] = {};
    uint32_t m_compLength = 0;
    bool  m_runsValid = false;
    uint8_t m_charAttr[256] = {};
    TArray<wchar_t> m_text;
    uint32_t m_selStart = 0;
    uint32_t m_selEnd = 0;
    uint32_t m_caret = 0;
    bool     m_interim = false;
    RECT     m_extent{};
};

// New objects with one reference; null when global memory cannot be had.
CCtfTextStore* CtfCreateTextStore(HWND window);
IDataObject*   CtfCreateDataObject(const wchar_t* text, uint32_t count);

// Candidate-list and reading-information elements of the framework's UI
// element manager (the system's interface layouts and ids).
MIDL_INTERFACE("EA1EA138-19DF-11D7-A6D2-00065B84435C")
ICtfCandidateListElement : public ITfUIElement {
    virtual HRESULT STDMETHODCALLTYPE GetUpdatedFlags(DWORD* flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDocumentMgr(ITfDocumentMgr** doc) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSelection(UINT* index) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetString(UINT index, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageIndex(UINT* index, UINT size, UINT* pages) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPageIndex(UINT* index, UINT pages) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPage(UINT* page) = 0;
};
MIDL_INTERFACE("85FAD185-58CE-497A-9460-355366B64B9A")
ICtfCandidateListBehavior : public ICtfCandidateListElement {
    virtual HRESULT STDMETHODCALLTYPE SetSelection(UINT index) = 0;
    virtual HRESULT STDMETHODCALLTYPE Finalize() = 0;
    virtual HRESULT STDMETHODCALLTYPE Abort() = 0;
};
MIDL_INTERFACE("EA1EA139-19DF-11D7-A6D2-00065B84435C")
ICtfReadingElement : public ITfUIElement {
    virtual HRESULT STDMETHODCALLTYPE GetUpdatedFlags(DWORD* flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContext(ITfContext** context) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetString(BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMaxReadingStringLength(UINT* length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetErrorIndex(UINT* index) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsVerticalOrderPreferred(BOOL* vertical) = 0;
};
extern const IID IID_ICtfCandidateListElement;
extern const IID IID_ICtfCandidateListBehavior;
extern const IID IID_ICtfReadingElement;

// Where the UI element sink finds an element by id and the current input
// language (tests install fakes). Both answer null / 0 when unavailable.
struct CtfElementSource {
    ITfUIElement* (*getElement)(DWORD id);     // a new reference
    LANGID        (*getLanguage)();
};
void CtfSetElementSource(const CtfElementSource* source);

// The UI element sink's handling, callable without the framework.
void CtfUiBegin(DWORD id, BOOL* show);
void CtfUiUpdate(DWORD id);
void CtfUiEnd(DWORD id);
void CtfUiReset();
// The open candidate element's behaviour (a new reference) or null.
ICtfCandidateListBehavior* CtfUiOpenCandidates();

// Open status (CtfCompartment.cpp). The compartment reader answers false when
// the compartment or its 32-bit value cannot be read; tests install a fake.
typedef bool (*CtfCompartmentReader)(const GUID& guid, int32_t* value);
void CtfSetCompartmentReader(CtfCompartmentReader reader);
// Posts the open status for input language `lang` (while enabled and not
// shutting down).
void CtfPostOpenStatus(LANGID lang);
// A profile became active: the status for its language, the second candidate
// flag and the compartments watched anew.
void CtfOnProfileActivated(DWORD type, LANGID lang, const GUID& profile);
// Watches the open/close and the Korean compartments of the thread manager
// (again, after dropping an older advice); Unwatch drops them all.
void CtfWatchCompartments(ITfThreadMgr* threadMgr);
void CtfUnwatchCompartments();
ITfInputProcessorProfileActivationSink* CtfProfileSink();
