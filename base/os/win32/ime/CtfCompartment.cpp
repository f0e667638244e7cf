// Compartments of the thread manager that tell whether the input method is
// open, the watcher that reports their changes, and profile activations.
#include "base/os/win32/ime/CtfPrivate.h"

#include "base/os/Err.h"

namespace {

// Open state under Korean (value 1 means open).
const GUID kKoreanOpen = {0x91656349, 0x4BA9, 0x4143, {0xA1, 0xAE, 0x7F, 0xBC, 0x20, 0xB6, 0x31, 0xBC}};
// The profile under which the second candidate flag is 0.
const GUID kFlatCandidateProfile = {0x037B2C25, 0x480C, 0x4D7F, {0xB0, 0x27, 0xD6, 0xCA, 0x6B, 0x69, 0x78, 0x8A}};

// Each entry owns one reference to its compartment, which Unwatch releases. The guid is the key by
// which Watch finds an older entry.
struct Watched {
    GUID guid;
    ITfCompartment* compartment;
    DWORD cookie;   // TF_INVALID_COOKIE when not advised
};

ITfThreadMgr* s_threadMgr = nullptr;   // the watched thread manager (not owned)
TArray<Watched> s_watched;
LANGID s_lang = 0;                     // language of the active profile

// The default reader: it goes through the compartment manager of the watched thread manager. It
// answers false before a thread manager is set or when a step fails, and then leaves *value
// untouched.
bool ReadFromThreadMgr(const GUID& guid, int32_t* value) {
    ITfCompartmentMgr* mgr = nullptr;
    ITfCompartment* compartment = nullptr;
    bool ok = false;
    if (s_threadMgr && SUCCEEDED(s_threadMgr->QueryInterface(IID_ITfCompartmentMgr, (void**)&mgr))) {
        if (SUCCEEDED(mgr->GetCompartment(guid, &compartment))) {
            VARIANT var;
            VariantInit(&var);
            if (SUCCEEDED(compartment->GetValue(&var))) {
                // GetValue also succeeds on a compartment that holds no value, with an empty
                // variant, so success alone is not enough and the type is checked.
                ok = var.vt == VT_I4;
                if (ok)
                    *value = var.lVal;
                VariantClear(&var);
            }
            compartment->Release();
        }
        mgr->Release();
    }
    return ok;
}

// Never null: CtfSetCompartmentReader puts the default back when it is given null.
CtfCompartmentReader s_reader = ReadFromThreadMgr;

class CCompartmentSink : public ITfCompartmentEventSink, public ITfInputProcessorProfileActivationSink {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITfCompartmentEventSink))
            *out = static_cast<ITfCompartmentEventSink*>(this);
        else if (IsEqualIID(iid, IID_ITfInputProcessorProfileActivationSink))
            *out = static_cast<ITfInputProcessorProfileActivationSink*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    // The sink is a static object, so the counts are fixed and nothing is ever freed.
    // QueryInterface can therefore hand out pointers without counting.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE OnChange(REFGUID) override {
        // The notification names only the compartment, so the language kept from the last status
        // or activation chooses what is read.
        CtfPostOpenStatus(s_lang);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnActivated(DWORD type, LANGID lang, REFCLSID, REFGUID category, REFGUID profile,
                                          HKL, DWORD flags) override {
        // Deactivations arrive here too, without the active flag; they must not change the
        // language or the candidate flag.
        if ((flags & TF_IPSINK_FLAG_ACTIVE) && IsEqualGUID(category, GUID_TFCAT_TIP_KEYBOARD))
            CtfOnProfileActivated(type, lang, profile);
        return S_OK;
    }
};
CCompartmentSink s_sink;

// Withdraws the advice while the compartment is still held, because the source is queried from it.
// The entry stays in the array; callers remove it.
void Unwatch(Watched& w) {
    if (w.cookie != TF_INVALID_COOKIE) {
        ITfSource* source = nullptr;
        if (SUCCEEDED(w.compartment->QueryInterface(IID_ITfSource, (void**)&source))) {
            source->UnadviseSink(w.cookie);
            source->Release();
        }
    }
    w.compartment->Release();
}

// Keeps at most one entry for a guid: an older one is dropped first, then the compartment is
// fetched and advised again.
void Watch(const GUID& guid) {
    for (uint32_t i = 0; i < s_watched.Count(); ++i)
        if (IsEqualGUID(s_watched[i].guid, guid)) {
            Unwatch(s_watched[i]);
            // Closes the gap and cuts the last slot: with two entries and i = 0, entry 1 moves to
            // 0 and one remains.
            s_watched.Move(i, i + 1, s_watched.Count() - i - 1);
            s_watched.Trim(s_watched.Count() - 1);
            break;
        }
    ITfCompartmentMgr* mgr = nullptr;
    if (!s_threadMgr || FAILED(s_threadMgr->QueryInterface(IID_ITfCompartmentMgr, (void**)&mgr)))
        return;
    Watched w{guid, nullptr, TF_INVALID_COOKIE};
    if (SUCCEEDED(mgr->GetCompartment(guid, &w.compartment))) {
        ITfSource* source = nullptr;
        if (SUCCEEDED(w.compartment->QueryInterface(IID_ITfSource, (void**)&source))) {
            // The cookie is set back on failure so that Unwatch does not withdraw an advice that
            // was never made.
            if (FAILED(source->AdviseSink(IID_ITfCompartmentEventSink, static_cast<ITfCompartmentEventSink*>(&s_sink),
                                          &w.cookie)))
                w.cookie = TF_INVALID_COOKIE;
            source->Release();
        }
        s_watched.Add(w);
    }
    mgr->Release();
}

}  // namespace

void CtfSetCompartmentReader(CtfCompartmentReader reader) {
    s_reader = reader ? reader : ReadFromThreadMgr;
}

void CtfPostOpenStatus(LANGID lang) {
    // Stored before the early return, so a language that arrives while the client is disabled
    // still serves later change notices.
    s_lang = lang;
    if (!s_ctfFlags.enabled || s_ctfFlags.shuttingDown)
        return;
    // The low ten bits are the primary language: 0x0412 gives 0x12 and reads the Korean
    // compartment, while 0x0411 gives 0x11 and reads the general one.
    const GUID& guid = (lang & 0x3FF) == 0x12 ? kKoreanOpen : GUID_COMPARTMENT_KEYBOARD_OPENCLOSE;
    int32_t value = 0;
    if (!s_reader(guid, &value))
        return;
    OsInputMsg msg{};
    msg.type = OS_INPUT_IME_STATUS;
    msg.value1 = 1;
    msg.value3 = value == 1 ? 1 : 0;
    msg.value4 = ImeClassifyLayout(lang);
    ImePostInput(msg);
}

// For anything but a text service the language is forgotten and the status is posted for language
// 0, which reads the general compartment; the candidate flag and the watches stay as they are.
void CtfOnProfileActivated(DWORD type, LANGID lang, const GUID& profile) {
    if (type != TF_PROFILETYPE_INPUTPROCESSOR) {
        s_lang = 0;
        CtfPostOpenStatus(0);
        return;
    }
    s_lang = lang;
    CtfPostOpenStatus(lang);
    s_ctfFlags.secondFlag = IsEqualGUID(profile, kFlatCandidateProfile) ? 0 : 1;
    if (s_threadMgr)
        CtfWatchCompartments(s_threadMgr);
}

void CtfWatchCompartments(ITfThreadMgr* threadMgr) {
    s_threadMgr = threadMgr;
    Watch(GUID_COMPARTMENT_KEYBOARD_OPENCLOSE);
    Watch(kKoreanOpen);
}

// Clearing the thread manager also makes the default reader fail and keeps a late activation from
// watching again.
void CtfUnwatchCompartments() {
    for (uint32_t i = 0; i < s_watched.Count(); ++i)
        Unwatch(s_watched[i]);
    s_watched.Trim(0);
    s_threadMgr = nullptr;
    s_lang = 0;
}

ITfInputProcessorProfileActivationSink* CtfProfileSink() {
    return &s_sink;
}
