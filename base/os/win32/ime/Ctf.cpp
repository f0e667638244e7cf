// Text Services Framework client: the framework's objects, focus, message
// pump and keystrokes.
#include "base/os/win32/ime/Ctf.h"
#include "base/os/win32/ime/CtfPrivate.h"

#include "base/os/Mem.h"
#include "base/rtl/Log.h"

#include <new>

CtfFlags s_ctfFlags;

namespace {

// Activation flag: text services show their interface only as UI elements.
constexpr DWORD CTF_ACTIVATE_UI_ELEMENTS_ONLY = 0x4;

// Framework objects (CtfInitialize .. CtfShutdown).
struct CtfState {
    bool comInitialized = false;
    ITfThreadMgr*   threadMgr = nullptr;
    ITfThreadMgrEx* threadMgrEx = nullptr;
    TfClientId      clientId = 0;
    bool            activated = false;
    ITfKeystrokeMgr* keystrokes = nullptr;
    ITfMessagePump*  pump = nullptr;
    ITfDocumentMgr*  enabledDoc = nullptr;
    ITfDocumentMgr*  disabledDoc = nullptr;
    ITfUIElementMgr* elementMgr = nullptr;
    ITfInputProcessorProfiles* profiles = nullptr;
    ITfCategoryMgr*  categories = nullptr;          // optional: display attributes
    ITfDisplayAttributeMgr* displayAttrs = nullptr; // optional: display attributes
    ITfSource*       source = nullptr;
    DWORD            uiCookie = TF_INVALID_COOKIE;
    DWORD            profileCookie = TF_INVALID_COOKIE;
    CCtfTextStore*   store = nullptr;
    ITfContext*      context = nullptr;
    TfEditCookie     editCookie = 0;
    ITfSource*       contextSource = nullptr;
    DWORD            editCookieSink = TF_INVALID_COOKIE;
    HWND window = nullptr;
};

CtfState s_ctf;

// The UI element sink and the text edit sink of the client: one static
// object each, advised while the client lives.
class CUiElementSink : public ITfUIElementSink, public ITfTextEditSink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITfUIElementSink))
            *out = static_cast<ITfUIElementSink*>(this);
        else if (IsEqualIID(iid, IID_ITfTextEditSink))
            *out = static_cast<ITfTextEditSink*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE BeginUIElement(DWORD id, BOOL* show) override {
        CtfUiBegin(id, show);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE UpdateUIElement(DWORD id) override {
        CtfUiUpdate(id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EndUIElement(DWORD id) override {
        CtfUiEnd(id);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnEndEdit(ITfContext* context, TfEditCookie cookie, ITfEditRecord* record) override {
        if (!s_ctf.store || s_ctfFlags.shuttingDown)
            return S_OK;
        if (context && record)
            ReadDisplayAttributes(context, cookie, record);
        s_ctf.store->PostComposition();
        return S_OK;
    }

private:
    // Attribute kind of one property value (an atom of the category manager).
    static bool AttributeKind(const VARIANT& value, uint32_t* kind) {
        GUID guid;
        ITfDisplayAttributeInfo* info = nullptr;
        TF_DISPLAYATTRIBUTE da{};
        if (value.vt != VT_I4 || FAILED(s_ctf.categories->GetGUID((TfGuidAtom)value.lVal, &guid)) ||
            FAILED(s_ctf.displayAttrs->GetDisplayAttributeInfo(guid, &info, nullptr)) || !info)
            return false;
        bool ok = SUCCEEDED(info->GetAttributeInfo(&da));
        info->Release();
        *kind = (uint32_t)da.bAttr;
        return ok;
    }
    // Records the display attributes of the ranges whose attribute changed.
    static void ReadDisplayAttributes(ITfContext* context, TfEditCookie cookie, ITfEditRecord* record) {
        if (!s_ctf.categories || !s_ctf.displayAttrs)
            return;
        const GUID* props[] = {&GUID_PROP_ATTRIBUTE};
        IEnumTfRanges* changed = nullptr;
        ITfProperty* property = nullptr;
        if (FAILED(record->GetTextAndPropertyUpdates(0, props, 1, &changed)) || !changed)
            return;
        if (SUCCEEDED(context->GetProperty(GUID_PROP_ATTRIBUTE, &property)) && property) {
            ITfRange* range = nullptr;
            while (changed->Next(1, &range, nullptr) == S_OK) {
                IEnumTfRanges* parts = nullptr;
                if (SUCCEEDED(property->EnumRanges(cookie, &parts, range)) && parts) {
                    ITfRange* part = nullptr;
                    while (parts->Next(1, &part, nullptr) == S_OK) {
                        RecordPart(property, cookie, part);
                        part->Release();
                    }
                    parts->Release();
                }
                range->Release();
            }
            property->Release();
            s_ctf.store->SetRunsValid();
        }
        changed->Release();
    }
    static void RecordPart(ITfProperty* property, TfEditCookie cookie, ITfRange* part) {
        VARIANT value;
        VariantInit(&value);
        ITfRangeACP* acp = nullptr;
        LONG start = 0, length = 0;
        uint32_t kind = 6;
        if (SUCCEEDED(property->GetValue(cookie, part, &value)) && AttributeKind(value, &kind) &&
            SUCCEEDED(part->QueryInterface(IID_ITfRangeACP, (void**)&acp))) {
            if (SUCCEEDED(acp->GetExtent(&start, &length)) && start >= 0 && length > 0)
                s_ctf.store->SetCharAttributes((uint32_t)start, (uint32_t)start + (uint32_t)length, kind);
            acp->Release();
        }
        VariantClear(&value);
    }
};
CUiElementSink s_sink;

ITfUIElement* GetElementReal(DWORD id) {
    ITfUIElement* element = nullptr;
    if (!s_ctf.elementMgr || FAILED(s_ctf.elementMgr->GetUIElement(id, &element)))
        return nullptr;
    return element;
}

LANGID GetLanguageReal() {
    LANGID lang = 0;
    if (!s_ctf.profiles || FAILED(s_ctf.profiles->GetCurrentLanguage(&lang)))
        return 0;
    return lang;
}

template <class T>
void Drop(T*& p) {
    if (p)
        p->Release();
    p = nullptr;
}

void LogFailure(const char* call, HRESULT hr) {
    LogMsg(2, "Ctf: %s failed (%#lx)", call, (unsigned long)hr);
}

}  // namespace

uint32_t CtfInitialize() {
    s_ctf = CtfState{};
    s_ctfFlags = CtfFlags{};
    CtfUiReset();
    HRESULT hr = CoInitialize(nullptr);
    if (FAILED(hr)) {
        LogFailure("CoInitialize", hr);
        return 0;
    }
    s_ctf.comInitialized = true;
    hr = CoCreateInstance(CLSID_TF_ThreadMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ITfThreadMgr,
                          (void**)&s_ctf.threadMgr);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->QueryInterface(IID_ITfThreadMgrEx, (void**)&s_ctf.threadMgrEx);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->QueryInterface(IID_ITfKeystrokeMgr, (void**)&s_ctf.keystrokes);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->QueryInterface(IID_ITfMessagePump, (void**)&s_ctf.pump);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->CreateDocumentMgr(&s_ctf.enabledDoc);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->CreateDocumentMgr(&s_ctf.disabledDoc);
    if (SUCCEEDED(hr))
        hr = CoCreateInstance(CLSID_TF_InputProcessorProfiles, nullptr, CLSCTX_INPROC_SERVER,
                              IID_ITfInputProcessorProfiles, (void**)&s_ctf.profiles);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->QueryInterface(IID_ITfUIElementMgr, (void**)&s_ctf.elementMgr);
    if (SUCCEEDED(hr))
        hr = s_ctf.threadMgr->QueryInterface(IID_ITfSource, (void**)&s_ctf.source);
    if (SUCCEEDED(hr))
        hr = s_ctf.source->AdviseSink(IID_ITfUIElementSink, static_cast<ITfUIElementSink*>(&s_sink),
                                      &s_ctf.uiCookie);
    if (SUCCEEDED(hr))
        hr = s_ctf.source->AdviseSink(IID_ITfInputProcessorProfileActivationSink, CtfProfileSink(),
                                      &s_ctf.profileCookie);
    // Display attributes are optional: without them compositions carry no runs.
    if (SUCCEEDED(hr) &&
        (FAILED(CoCreateInstance(CLSID_TF_CategoryMgr, nullptr, CLSCTX_INPROC_SERVER, IID_ITfCategoryMgr,
                                 (void**)&s_ctf.categories)) ||
         FAILED(CoCreateInstance(CLSID_TF_DisplayAttributeMgr, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_ITfDisplayAttributeMgr, (void**)&s_ctf.displayAttrs)))) {
        LogMsg(2, "Ctf: no display attributes");
        Drop(s_ctf.categories);
        Drop(s_ctf.displayAttrs);
    }
    if (FAILED(hr)) {
        LogFailure("CtfInitialize", hr);
        CtfShutdown();
        return 0;
    }
    return 1;
}

void CtfAttachWindow(void* window) {
    if (!s_ctf.threadMgrEx)
        return;
    s_ctf.window = (HWND)window;
    HRESULT hr = s_ctf.threadMgrEx->ActivateEx(&s_ctf.clientId, CTF_ACTIVATE_UI_ELEMENTS_ONLY);
    if (FAILED(hr)) {
        LogFailure("ITfThreadMgrEx::ActivateEx", hr);
        return;
    }
    s_ctf.activated = true;
    CtfElementSource source{GetElementReal, GetLanguageReal};
    CtfSetElementSource(&source);
    s_ctf.store = CtfCreateTextStore(s_ctf.window);
    hr = s_ctf.enabledDoc->CreateContext(s_ctf.clientId, 0, static_cast<ITextStoreACP*>(s_ctf.store), &s_ctf.context,
                                         &s_ctf.editCookie);
    if (SUCCEEDED(hr))
        hr = s_ctf.enabledDoc->Push(s_ctf.context);
    if (SUCCEEDED(hr))
        hr = s_ctf.context->QueryInterface(IID_ITfSource, (void**)&s_ctf.contextSource);
    if (SUCCEEDED(hr))
        hr = s_ctf.contextSource->AdviseSink(IID_ITfTextEditSink, static_cast<ITfTextEditSink*>(&s_sink),
                                             &s_ctf.editCookieSink);
    if (FAILED(hr))
        LogFailure("CtfAttachWindow", hr);
    CtfWatchCompartments(s_ctf.threadMgr);
}

void CtfShutdown() {
    s_ctfFlags.shuttingDown = true;
    if (s_ctf.contextSource && s_ctf.editCookieSink != TF_INVALID_COOKIE)
        s_ctf.contextSource->UnadviseSink(s_ctf.editCookieSink);
    Drop(s_ctf.contextSource);
    CtfUnwatchCompartments();
    if (s_ctf.source && s_ctf.uiCookie != TF_INVALID_COOKIE)
        s_ctf.source->UnadviseSink(s_ctf.uiCookie);
    if (s_ctf.source && s_ctf.profileCookie != TF_INVALID_COOKIE)
        s_ctf.source->UnadviseSink(s_ctf.profileCookie);
    Drop(s_ctf.source);
    CtfSetElementSource(nullptr);
    CtfUiReset();
    if (s_ctf.enabledDoc)
        s_ctf.enabledDoc->Pop(TF_POPF_ALL);
    Drop(s_ctf.context);
    Drop(s_ctf.store);
    Drop(s_ctf.enabledDoc);
    Drop(s_ctf.disabledDoc);
    Drop(s_ctf.elementMgr);
    Drop(s_ctf.profiles);
    Drop(s_ctf.displayAttrs);
    Drop(s_ctf.categories);
    Drop(s_ctf.pump);
    Drop(s_ctf.keystrokes);
    if (s_ctf.activated && s_ctf.threadMgr)
        s_ctf.threadMgr->Deactivate();
    s_ctf.activated = false;
    Drop(s_ctf.threadMgrEx);
    Drop(s_ctf.threadMgr);
    if (s_ctf.comInitialized)
        CoUninitialize();
    s_ctf.comInitialized = false;
}

static void Focus(ITfDocumentMgr* doc) {
    if (s_ctf.threadMgr && s_ctf.activated && doc)
        s_ctf.threadMgr->SetFocus(doc);
}

void CtfEnable() {
    s_ctfFlags.enabled = true;
    Focus(s_ctf.enabledDoc);
    CtfPostOpenStatus(GetLanguageReal());
}

void CtfDisable() {
    s_ctfFlags.enabled = false;
    Focus(s_ctf.disabledDoc);
}

void CtfCancelCandidates() {
    if (ICtfCandidateListBehavior* behavior = CtfUiOpenCandidates()) {
        behavior->Abort();
        behavior->Release();
    }
}

void CtfSelectCandidate(uint32_t candidate) {
    if (ICtfCandidateListBehavior* behavior = CtfUiOpenCandidates()) {
        behavior->SetSelection(candidate);
        behavior->Release();
    }
}

void CtfEndComposition() {
    if (s_ctf.store)
        s_ctf.store->EndComposition();
    ITfContextOwnerCompositionServices* services = nullptr;
    if (s_ctf.context &&
        SUCCEEDED(s_ctf.context->QueryInterface(IID_ITfContextOwnerCompositionServices, (void**)&services))) {
        services->TerminateComposition(nullptr);
        services->Release();
    }
}

void CtfSetText(const wchar_t* text, uint32_t count) {
    if (s_ctf.store)
        s_ctf.store->SetTextFromEdit(text, count);
}

void CtfSetTextExtent(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (s_ctf.store)
        s_ctf.store->SetExtent(RECT{left, top, right, bottom});
}

void CtfSetSelection(uint32_t caret, uint32_t start, uint32_t end) {
    if (s_ctf.store)
        s_ctf.store->SetSelectionFromEdit(caret, start, end);
}

uint32_t CtfPeekMessage() {
    MSG msg;
    BOOL got = FALSE;
    if (s_ctf.pump && SUCCEEDED(s_ctf.pump->PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE, &got)))
        return got ? 1 : 0;
    return PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) ? 1 : 0;
}

int32_t CtfGetMessage(void* msg) {
    BOOL result = FALSE;
    if (s_ctf.pump && SUCCEEDED(s_ctf.pump->GetMessageA((MSG*)msg, nullptr, 0, 0, &result)))
        return result;
    return GetMessageA((MSG*)msg, nullptr, 0, 0);
}

static uint32_t Keystroke(const void* m, bool down) {
    const MSG* msg = (const MSG*)m;
    if (!s_ctf.keystrokes)
        return 0;
    BOOL eaten = FALSE;
    HRESULT hr = down ? s_ctf.keystrokes->TestKeyDown(msg->wParam, msg->lParam, &eaten)
                      : s_ctf.keystrokes->TestKeyUp(msg->wParam, msg->lParam, &eaten);
    if (FAILED(hr) || !eaten)
        return 0;
    eaten = FALSE;
    hr = down ? s_ctf.keystrokes->KeyDown(msg->wParam, msg->lParam, &eaten)
              : s_ctf.keystrokes->KeyUp(msg->wParam, msg->lParam, &eaten);
    return SUCCEEDED(hr) && eaten ? 1 : 0;
}

uint32_t CtfKeyDown(const void* msg) { return Keystroke(msg, true); }
uint32_t CtfKeyUp(const void* msg) { return Keystroke(msg, false); }

void CtfSetUiOwner(uint32_t gameDraws) {
    bool systemDraws = gameDraws == 0;
    if (systemDraws == s_ctfFlags.systemDraws)
        return;
    s_ctfFlags.systemDraws = systemDraws;
    CtfEndComposition();
}
