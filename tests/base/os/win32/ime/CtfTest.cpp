// The text services client: the text store through ITextStoreACP with a fake
// sink, the UI element handling with fake candidate and reading elements, and
// the framework's own objects on a hidden window.
#include "base/os/win32/ime/Ctf.h"
#include "base/os/win32/ime/CtfPrivate.h"

#include "base/os/Mem.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <string>
#include <vector>

namespace {

// Collects what the layer posts to the OS input queue.
std::vector<OsInputMsg> Drain() {
    OsInputImeHooks hooks{};
    hooks.translatePrivateMessage = ImeTranslatePrivateMessage;
    OsInputSetImeHooks(&hooks);
    std::vector<OsInputMsg> out;
    OsInputMsg msg;
    while (OsInputRead(&msg))
        out.push_back(msg);
    OsInputSetImeHooks(nullptr);
    return out;
}

void FreeAll(std::vector<OsInputMsg>& msgs) {
    for (auto& m : msgs)
        MemFree(m.data);
}

// A text store sink that runs a scripted action inside its lock.
class FakeSink : public ITextStoreACPSink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITextStoreACPSink)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
    ULONG STDMETHODCALLTYPE Release() override { return --refs; }
    HRESULT STDMETHODCALLTYPE OnTextChange(DWORD, const TS_TEXTCHANGE*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLayoutChange(TsLayoutCode, TsViewCookie) override {
        events.push_back("layout");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnAttrsChange(LONG, LONG, ULONG, const TS_ATTRID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLockGranted(DWORD lock) override {
        events.push_back(lock == TS_LF_READWRITE ? "granted rw" : "granted r");
        if (inLock) {
            auto f = inLock;
            inLock = nullptr;
            f();
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnStartEditTransaction() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEndEditTransaction() override { return S_OK; }
    ULONG refs = 1;
    std::vector<std::string> events;
    std::function<void()> inLock;
};

class CtfTextStoreTest : public testing::Test {
protected:
    void SetUp() override {
        s_ctfFlags = CtfFlags{};
        s_ctfFlags.enabled = true;
        FreeAll(m_stale = Drain());
        m_store = CtfCreateTextStore(nullptr);
        ASSERT_EQ(S_OK, m_store->AdviseSink(IID_ITextStoreACPSink, &m_sink, TS_AS_ALL_SINKS));
        m_store->SetTextFromEdit(L"hello", 5);
    }
    void TearDown() override {
        m_store->UnadviseSink(&m_sink);
        m_store->Release();
        s_ctfFlags = CtfFlags{};
    }
    // Runs f under a lock of the given kind.
    void Locked(DWORD lock, std::function<void()> f) {
        m_sink.inLock = f;
        HRESULT session = E_FAIL;
        ASSERT_EQ(S_OK, m_store->RequestLock(lock | TS_LF_SYNC, &session));
    }
    CCtfTextStore* m_store = nullptr;
    FakeSink m_sink;
    std::vector<OsInputMsg> m_stale;
};

TEST_F(CtfTextStoreTest, OneSinkAtATime) {
    FakeSink other;
    EXPECT_EQ(CONNECT_E_ADVISELIMIT, m_store->AdviseSink(IID_ITextStoreACPSink, &other, TS_AS_ALL_SINKS));
    EXPECT_EQ(S_OK, m_store->AdviseSink(IID_ITextStoreACPSink, &m_sink, TS_AS_TEXT_CHANGE));
    EXPECT_EQ(CONNECT_E_NOCONNECTION, m_store->UnadviseSink(&other));
    EXPECT_EQ(1u, other.refs);
}

TEST_F(CtfTextStoreTest, ReadsNeedALock) {
    TS_SELECTION_ACP sel{};
    ULONG fetched = 9;
    LONG end = 0;
    EXPECT_EQ(TS_E_NOLOCK, m_store->GetSelection(TS_DEFAULT_SELECTION, 1, &sel, &fetched));
    EXPECT_EQ(TS_E_NOLOCK, m_store->GetEndACP(&end));
    Locked(TS_LF_READ, [&] {
        EXPECT_EQ(E_INVALIDARG, m_store->GetSelection(2, 1, &sel, &fetched));
        EXPECT_EQ(S_OK, m_store->GetSelection(0, 0, &sel, &fetched));
        EXPECT_EQ(0u, fetched);
        EXPECT_EQ(S_OK, m_store->GetEndACP(&end));
        WCHAR text[8];
        ULONG got = 0;
        EXPECT_EQ(TS_E_INVALIDPOS, m_store->GetText(6, -1, text, 8, &got, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(S_OK, m_store->GetText(1, -1, text, 3, &got, nullptr, 0, nullptr, nullptr));
        EXPECT_EQ(std::wstring(L"ell"), std::wstring(text, got));
    });
    EXPECT_EQ(5, end);
}

TEST_F(CtfTextStoreTest, SelectionIsClampedAndReportedOutsideCompositions) {
    Locked(TS_LF_READWRITE, [&] {
        TS_SELECTION_ACP sel{};
        sel.acpStart = 2;
        sel.acpEnd = 40;
        sel.style.ase = TS_AE_END;
        EXPECT_EQ(S_OK, m_store->SetSelection(1, &sel));
        LONG end = 0;
        m_store->GetEndACP(&end);
        EXPECT_EQ(5, end);  // whatever the selection
    });
    auto msgs = Drain();
    ASSERT_EQ(1u, msgs.size());
    EXPECT_EQ(OS_INPUT_IME_RESERVED_11, msgs[0].type);
    EXPECT_EQ(5, msgs[0].value1);
    EXPECT_EQ(2u, msgs[0].value3);
    EXPECT_EQ(5u, msgs[0].value4);

    BOOL ok = FALSE;
    m_store->OnStartComposition(nullptr, &ok);
    Locked(TS_LF_READWRITE, [&] {
        TS_SELECTION_ACP sel{};
        sel.acpStart = sel.acpEnd = 1;
        m_store->SetSelection(1, &sel);
    });
    EXPECT_TRUE(Drain().empty());
}

TEST_F(CtfTextStoreTest, LockProtocol) {
    Locked(TS_LF_READ, [&] {
        HRESULT session = S_OK;
        EXPECT_EQ(S_OK, m_store->RequestLock(TS_LF_READ | TS_LF_SYNC, &session));
        EXPECT_EQ(TS_E_SYNCHRONOUS, session);
        EXPECT_EQ(S_OK, m_store->RequestLock(TS_LF_READWRITE, &session));
        EXPECT_EQ(TS_S_ASYNC, session);
        m_sink.inLock = [&] {
            LONG a, b;
            TS_TEXTCHANGE change{};
            EXPECT_EQ(S_OK, m_store->InsertTextAtSelection(0, L"xy", 2, &a, &b, &change));
        };
    });
    // The remembered write is granted at release, then the layout change.
    std::vector<std::string> expect = {"granted r", "granted rw", "layout"};
    EXPECT_EQ(expect, m_sink.events);
    LONG a, b;
    EXPECT_EQ(E_INVALIDARG, m_store->InsertTextAtSelection(TS_IAS_NOQUERY | TS_IAS_QUERYONLY, L"x", 1, &a, &b, nullptr));
    EXPECT_EQ(E_INVALIDARG, m_store->InsertTextAtSelection(TS_IAS_NOQUERY, nullptr, 1, &a, &b, nullptr));
}

TEST_F(CtfTextStoreTest, FormattedTextIsAUnicodeDataObject) {
    Locked(TS_LF_READ, [&] {
        IDataObject* data = nullptr;
        ASSERT_EQ(S_OK, m_store->GetFormattedText(1, -1, &data));
        FORMATETC format{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium{};
        ASSERT_EQ(S_OK, data->GetData(&format, &medium));
        EXPECT_EQ(std::wstring(L"ello"), std::wstring((const wchar_t*)medium.hGlobal));
        ReleaseStgMedium(&medium);
        format.cfFormat = CF_TEXT;
        EXPECT_EQ(DV_E_FORMATETC, data->GetData(&format, &medium));
        format.cfFormat = CF_UNICODETEXT;
        format.tymed = TYMED_ISTREAM;
        EXPECT_EQ(DV_E_DVASPECT, data->QueryGetData(&format));
        data->Release();
    });
}

// Fake elements behind the element lookup.
class FakeCandidates : public ICtfCandidateListBehavior {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITfUIElement) ||
            IsEqualIID(iid, IID_ICtfCandidateListElement) || IsEqualIID(iid, IID_ICtfCandidateListBehavior)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* guid) override { *guid = GUID{}; return S_OK; }
    HRESULT STDMETHODCALLTYPE Show(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsShown(BOOL* shown) override { *shown = FALSE; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUpdatedFlags(DWORD* flags) override { *flags = updated; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetDocumentMgr(ITfDocumentMgr**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCount(UINT* n) override { *n = count; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetSelection(UINT* i) override { *i = selection; return S_OK; }
    HRESULT STDMETHODCALLTYPE GetString(UINT i, BSTR* text) override {
        *text = SysAllocString((L" w" + std::to_wstring(i)).c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPageIndex(UINT* index, UINT size, UINT* pages) override {
        *pages = (UINT)starts.size();
        if (index)
            for (UINT i = 0; i < size && i < starts.size(); ++i)
                index[i] = starts[i];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetPageIndex(UINT* index, UINT pages) override {
        starts.assign(index, index + pages);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentPage(UINT* page) override { *page = current; return S_OK; }
    HRESULT STDMETHODCALLTYPE SetSelection(UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Finalize() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Abort() override { return S_OK; }
    DWORD updated = 8;
    UINT count = 23, selection = 11, current = 1;
    std::vector<UINT> starts;
};

FakeCandidates* g_candidates = nullptr;
ITfUIElement* FakeLookup(DWORD id) {
    return id == 7 && g_candidates ? static_cast<ITfUIElement*>(g_candidates) : nullptr;
}
LANGID FakeLanguage() { return 0x0411; }

struct CtfUiTest : testing::Test {
    void SetUp() override {
        s_ctfFlags = CtfFlags{};
        s_ctfFlags.enabled = true;
        CtfUiReset();
        g_candidates = &m_candidates;
        CtfElementSource source{FakeLookup, FakeLanguage};
        CtfSetElementSource(&source);
        auto stale = Drain();
        FreeAll(stale);
    }
    void TearDown() override {
        CtfSetElementSource(nullptr);
        CtfUiReset();
        g_candidates = nullptr;
    }
    FakeCandidates m_candidates;
};

TEST_F(CtfUiTest, CandidatesAreRepagedAndPostedOpenChangeClose) {
    struct { std::vector<UINT> starts; UINT size; } cases[] = {
        {{0, 5, 10, 15, 20}, 9},   // pages of 5 become pages of 9
        {{0, 10, 20}, 10},         // pages of 10 stay
    };
    for (const auto& c : cases) {
        m_candidates.starts = c.starts;
        BOOL show = TRUE;
        CtfUiBegin(7, &show);
        EXPECT_FALSE(show);
        CtfUiUpdate(7);
        CtfUiUpdate(7);
        CtfUiEnd(7);
        std::vector<UINT> expect;
        for (UINT at = 0; at < 23; at += c.size)
            expect.push_back(at);
        EXPECT_EQ(expect, m_candidates.starts);
        auto msgs = Drain();
        ASSERT_EQ(3u, msgs.size());
        EXPECT_EQ(OS_INPUT_IME_CANDIDATE_OPEN, msgs[0].type);
        EXPECT_EQ(OS_INPUT_IME_CANDIDATE_CHANGE, msgs[1].type);
        EXPECT_EQ(OS_INPUT_IME_CANDIDATE_CLOSE, msgs[2].type);
        const uint32_t* head = (const uint32_t*)msgs[0].data;
        EXPECT_EQ(1u, head[0]);        // vertical under Japanese
        EXPECT_EQ(23u, head[1]);
        EXPECT_EQ(11u, head[3]);
        EXPECT_EQ(c.size, head[4]);    // page 1 starts at one page size
        EXPECT_EQ(c.size, head[6]);
        EXPECT_EQ(L"w" + std::to_wstring(c.size), std::wstring((const wchar_t*)(head + 8)));
        FreeAll(msgs);
    }
}

TEST_F(CtfUiTest, NothingIsPostedWhileShuttingDownOrSystemDraws) {
    m_candidates.starts = {0, 10, 20};
    s_ctfFlags.systemDraws = true;
    BOOL show = TRUE;
    CtfUiBegin(7, &show);
    EXPECT_TRUE(show);
    CtfUiUpdate(7);
    s_ctfFlags.systemDraws = false;
    s_ctfFlags.shuttingDown = true;
    CtfUiBegin(7, &show);
    CtfUiUpdate(7);
    CtfUiEnd(7);
    EXPECT_TRUE(Drain().empty());
}

bool FakeCompartment(const GUID& guid, int32_t* value) {
    *value = IsEqualGUID(guid, GUID_COMPARTMENT_KEYBOARD_OPENCLOSE) ? 0 : 1;  // only the Korean one is open
    return true;
}

TEST_F(CtfUiTest, OpenStatusFollowsTheLanguagesCompartment) {
    CtfSetCompartmentReader(FakeCompartment);
    const GUID other = {1, 2, 3, {4}};
    const GUID flat = {0x037B2C25, 0x480C, 0x4D7F, {0xB0, 0x27, 0xD6, 0xCA, 0x6B, 0x69, 0x78, 0x8A}};
    CtfOnProfileActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x0412, other);
    EXPECT_EQ(1u, s_ctfFlags.secondFlag);
    CtfOnProfileActivated(TF_PROFILETYPE_INPUTPROCESSOR, 0x0411, flat);
    EXPECT_EQ(0u, s_ctfFlags.secondFlag);
    CtfOnProfileActivated(TF_PROFILETYPE_KEYBOARDLAYOUT, 0x0409, other);
    s_ctfFlags.enabled = false;
    CtfPostOpenStatus(0x0412);
    CtfSetCompartmentReader(nullptr);
    auto msgs = Drain();
    ASSERT_EQ(3u, msgs.size());
    struct { uint32_t open, lang; } expect[] = {{1, IME_LANG_KOR}, {0, IME_LANG_JPN}, {0, IME_LANG_NONE}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(OS_INPUT_IME_STATUS, msgs[i].type);
        EXPECT_EQ(1, msgs[i].value1);
        EXPECT_EQ(expect[i].open, msgs[i].value3) << i;
        EXPECT_EQ(expect[i].lang, msgs[i].value4) << i;
    }
}

TEST(CtfFramework, StartsAttachesAndShutsDownOnAHiddenWindow) {
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 64, 32, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    ASSERT_EQ(1u, CtfInitialize());
    CtfAttachWindow(window);
    CtfEnable();
    CtfSetText(L"abc", 3);
    CtfSetSelection(3, 3, 3);
    CtfDisable();
    CtfShutdown();
    DestroyWindow(window);
    auto msgs = Drain();
    FreeAll(msgs);
}

}  // namespace
