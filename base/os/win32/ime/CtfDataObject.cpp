// A data object over one zero-terminated UTF-16 text in fixed global memory
// (the formatted text of the text store): format CF_UNICODETEXT, content
// aspect, all indexes, global-memory medium.
#include "base/os/win32/ime/CtfPrivate.h"

#include "base/os/Mem.h"

#include <cstring>
#include <new>

namespace {

// Holds a private copy of one text and hands out further copies of it through the COM
// data-transfer interface. CtfCreateDataObject builds the object, fills it once through SetText
// and returns it with one reference. GetData allocates a new block for the caller, while
// GetDataHere fills a block the caller brings; both first pass the request through Check. An empty
// text keeps no memory at all, so m_bytes is then 0 and the reading methods branch on it. The last
// Release frees the text and then the object.
class CCtfDataObject : public IDataObject {
public:
    CCtfDataObject() = default;
    bool SetText(const wchar_t* text, uint32_t count) {
        if (!count)
            return true;
        // The terminator is counted: three characters take 4 * 2 = 8 bytes.
        m_bytes = (count + 1) * sizeof(wchar_t);
        // With fixed memory the handle is the pointer itself, so the copies need no GlobalLock.
        m_global = GlobalAlloc(GMEM_FIXED, m_bytes);
        if (!m_global)
            return false;
        memcpy(m_global, text, count * sizeof(wchar_t));
        ((wchar_t*)m_global)[count] = 0;
        return true;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDataObject))
            return E_NOINTERFACE;
        *out = static_cast<IDataObject*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG refs = --m_refs;
        if (!refs) {
            if (m_global)
                GlobalFree(m_global);
            // The object was built by placement new in MEMALLOC memory, so the destructor is
            // called by hand and the memory goes back through MemFree, not delete.
            this->~CCtfDataObject();
            MemFree(this);
        }
        return refs;
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
        HRESULT hr = Check(format);
        if (FAILED(hr) || !medium)
            return FAILED(hr) ? hr : E_INVALIDARG;
        // An empty text still yields a block of one character, which receives the terminator
        // below.
        HGLOBAL copy = GlobalAlloc(GMEM_FIXED, m_bytes ? m_bytes : sizeof(wchar_t));
        if (!copy)
            return E_OUTOFMEMORY;
        if (m_bytes)
            memcpy(copy, m_global, m_bytes);
        else
            *(wchar_t*)copy = 0;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = copy;
        // Null leaves the block to the receiver, who frees it with ReleaseStgMedium; later changes
        // to it cannot reach this object's text.
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
        HRESULT hr = Check(format);
        if (FAILED(hr) || !medium)
            return FAILED(hr) ? hr : E_INVALIDARG;
        if (medium->tymed != TYMED_HGLOBAL || !medium->hGlobal)
            return DV_E_TYMED;
        if (GlobalSize(medium->hGlobal) < m_bytes)
            return STG_E_MEDIUMFULL;
        if (m_bytes)
            memcpy(medium->hGlobal, m_global, m_bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
        if (!format || !(format->tymed & TYMED_HGLOBAL))
            return DV_E_DVASPECT;
        return Check(format);
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~CCtfDataObject() = default;
    // The medium field is a bit mask, so a request that offers global memory among other media
    // passes.
    static HRESULT Check(const FORMATETC* format) {
        if (!format || format->cfFormat != CF_UNICODETEXT)
            return DV_E_FORMATETC;
        if (!(format->tymed & TYMED_HGLOBAL))
            return DV_E_TYMED;
        return S_OK;
    }
    // Starts at 1 for the creator, so CtfCreateDataObject returns the object without AddRef.
    ULONG   m_refs = 1;
    HGLOBAL m_global = nullptr;
    SIZE_T  m_bytes = 0;
};

}  // namespace

IDataObject* CtfCreateDataObject(const wchar_t* text, uint32_t count) {
    CCtfDataObject* object = new (MEMALLOC(sizeof(CCtfDataObject), 0)) CCtfDataObject;
    // On failure the text handle is still null, and releasing the only reference destroys just the
    // object.
    if (!object->SetText(text, count)) {
        object->Release();
        return nullptr;
    }
    return object;
}
