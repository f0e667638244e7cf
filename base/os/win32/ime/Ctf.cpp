// Text Services Framework client: the framework's objects, focus, message
// pump and keystrokes.
#include "base/os/win32/ime/Ctf.h"
#include "base/os/win32/ime/ImePrivate.h"

#include "base/rtl/Log.h"

#include <msctf.h>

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
    HWND window = nullptr;
    bool enabled = false;
    bool shuttingDown = false;
    bool systemDraws = false;
};

CtfState s_ctf;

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
}

void CtfShutdown() {
    s_ctf.shuttingDown = true;
    if (s_ctf.enabledDoc)
        s_ctf.enabledDoc->Pop(TF_POPF_ALL);
    Drop(s_ctf.enabledDoc);
    Drop(s_ctf.disabledDoc);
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
    s_ctf.enabled = true;
    Focus(s_ctf.enabledDoc);
}

void CtfDisable() {
    s_ctf.enabled = false;
    Focus(s_ctf.disabledDoc);
}

void CtfCancelCandidates() {}
void CtfSelectCandidate(uint32_t) {}
void CtfEndComposition() {}
void CtfSetText(const wchar_t*, uint32_t) {}
void CtfSetTextExtent(int32_t, int32_t, int32_t, int32_t) {}
void CtfSetSelection(uint32_t, uint32_t, uint32_t) {}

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
    s_ctf.systemDraws = gameDraws == 0;
}
