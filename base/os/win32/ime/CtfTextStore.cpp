// The text store: the focused edit control presented to the framework through
// ITextStoreACP, with the framework's lock protocol, and the composition
// tracking of the context owner.
#include "base/os/win32/ime/CtfPrivate.h"

#include "base/os/Err.h"
#include "base/os/Mem.h"

#include <cstring>
#include <new>

namespace {

// Attributes the store reports: the input scope (mode bias), the text
// orientation and vertical writing.
const GUID kAttrModeBias = {0x372E0716, 0x974F, 0x40AC, {0xA0, 0x88, 0x08, 0xCD, 0xC9, 0x2E, 0xBF, 0xBC}};
const GUID kAttrOrientation = {0x6BAB707F, 0x8785, 0x4C39, {0x8B, 0x52, 0x96, 0xF8, 0x78, 0x30, 0x3F, 0xFB}};
const GUID kAttrVertical = {0x6BBA8195, 0x046F, 0x4EA9, {0xB3, 0x11, 0x97, 0xFD, 0x66, 0xC4, 0x27, 0x4B}};

// ATTR_NONE means not requested, ATTR_VALUE that the answer was copied into the attribute's value,
// and ATTR_WANT_VALUE that it is taken from the default at retrieval.
enum : uint32_t { ATTR_NONE = 0, ATTR_VALUE = 1, ATTR_WANT_VALUE = 5 };

// The sign is tested before the cast, which would turn a negative position into a huge one. With
// length 5, -3 gives 0, 9 gives 5 and 4 stays 4.
uint32_t ClampTo(LONG value, uint32_t length) {
    return value < 0 ? 0 : (uint32_t)value > length ? length : (uint32_t)value;
}

}  // namespace

CCtfTextStore::CCtfTextStore(HWND window) : m_window(window) {
    // The text always ends with a counted zero, so an empty store has Count 1 and Length 0. Length
    // would wrap around without it.
    m_text.Add(0);
    const GUID* guids[3] = {&kAttrModeBias, &kAttrOrientation, &kAttrVertical};
    for (uint32_t i = 0; i < 3; ++i) {
        m_attrs[i].state = ATTR_NONE;
        m_attrs[i].guid = *guids[i];
        // Both variants must be initialised here, because RequestSupportedAttrs clears and copies
        // into them, and clearing reads the type field.
        VariantInit(&m_attrs[i].def);
        VariantInit(&m_attrs[i].value);
    }
    m_attrs[0].def.vt = VT_I4;
    m_attrs[0].def.lVal = 0;
    m_attrs[1].def.vt = VT_I4;
    m_attrs[1].def.lVal = 0;
    m_attrs[2].def.vt = VT_BOOL;
    m_attrs[2].def.boolVal = VARIANT_FALSE;
}

CCtfTextStore::~CCtfTextStore() {
    ReleaseSink();
}

HRESULT CCtfTextStore::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    // The class inherits IUnknown twice, so IUnknown is always answered through the same base; COM
    // identity is compared by that pointer.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_ITextStoreACP))
        *out = static_cast<ITextStoreACP*>(this);
    else if (IsEqualIID(iid, IID_ITfContextOwnerCompositionSink))
        *out = static_cast<ITfContextOwnerCompositionSink*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CCtfTextStore::AddRef() {
    return ++m_refs;
}

ULONG CCtfTextStore::Release() {
    ULONG refs = --m_refs;
    if (!refs) {
        // Undoes the placement new of CtfCreateTextStore: destructor by hand, then MemFree. No
        // member may be touched afterwards, hence the local count.
        this->~CCtfTextStore();
        MemFree(this);
    }
    return refs;
}

void CCtfTextStore::ReleaseSink() {
    if (m_services)
        m_services->Release();
    if (m_sink)
        m_sink->Release();
    if (m_sinkId)
        m_sinkId->Release();
    // RequestLock and AfterLock test m_sink, and AdviseSink tests m_sinkId, so null here means
    // that no sink is connected and a new one may come.
    m_services = nullptr;
    m_sink = nullptr;
    m_sinkId = nullptr;
    m_mask = 0;
}

// Accepts one sink at a time. Sinks are compared by their IUnknown pointer; advising the same one
// again only replaces the mask, and a different one is refused until UnadviseSink.
HRESULT CCtfTextStore::AdviseSink(REFIID iid, IUnknown* unknown, DWORD mask) {
    if (!unknown)
        return E_INVALIDARG;
    IUnknown* id = nullptr;
    if (FAILED(unknown->QueryInterface(IID_IUnknown, (void**)&id)))
        return E_INVALIDARG;
    if (m_sinkId) {
        bool same = id == m_sinkId;
        id->Release();
        if (!same)
            return CONNECT_E_ADVISELIMIT;
        m_mask = mask;
        return S_OK;
    }
    if (!IsEqualIID(iid, IID_ITextStoreACPSink)) {
        id->Release();
        return E_INVALIDARG;
    }
    if (FAILED(unknown->QueryInterface(IID_ITextStoreACPSink, (void**)&m_sink))) {
        id->Release();
        m_sink = nullptr;
        return E_INVALIDARG;
    }
    // The services interface is optional: a sink without it is still accepted.
    if (FAILED(unknown->QueryInterface(IID_ITextStoreACPServices, (void**)&m_services)))
        m_services = nullptr;
    // Takes over the reference from the query above, which is why this path does not release id.
    m_sinkId = id;
    m_mask = mask;
    return S_OK;
}

HRESULT CCtfTextStore::UnadviseSink(IUnknown* unknown) {
    IUnknown* id = nullptr;
    if (!unknown || FAILED(unknown->QueryInterface(IID_IUnknown, (void**)&id)))
        return CONNECT_E_NOCONNECTION;
    bool same = id == m_sinkId;
    id->Release();
    if (!same || !m_sinkId)
        return CONNECT_E_NOCONNECTION;
    ReleaseSink();
    return S_OK;
}

// Does the work put off while the store was locked. The waiting write session goes first, since it
// may insert text and so ask for a layout notice itself; one notice then covers both.
void CCtfTextStore::AfterLock() {
    if (m_pendingAsync && m_sink) {
        // Cleared before the call so that the request is served once.
        m_pendingAsync = false;
        m_lock = TS_LF_READWRITE;
        m_sink->OnLockGranted(TS_LF_READWRITE);
        m_lock = 0;
    }
    // The sink is tested again because the session above may have disconnected it. The notice goes
    // out with m_lock at 0, so the sink can request a new lock from inside it.
    if (m_pendingLayout && m_sink) {
        m_pendingLayout = false;
        m_sink->OnLayoutChange(TS_LC_CHANGE, 0);
    }
}

// Runs the sink's session inside this call and returns its result in *session; the return value
// only tells whether the request itself was handled. The lock therefore lasts exactly as long as
// OnLockGranted.
HRESULT CCtfTextStore::RequestLock(DWORD flags, HRESULT* session) {
    if (!m_sink)
        return E_UNEXPECTED;
    if (!session)
        return E_INVALIDARG;
    if (Locked()) {
        // A synchronous request cannot be met inside a running session, so the refusal goes into
        // *session while the call succeeds.
        if (flags & TS_LF_SYNC) {
            *session = TS_E_SYNCHRONOUS;
            return S_OK;
        }
        // The one request that may wait is an upgrade from read to read-write: m_lock is 2 and the
        // flags hold 6. It is a single flag, so repeated upgrades in one session lead to one later
        // grant.
        if ((flags & TS_LF_READWRITE) == TS_LF_READWRITE && (m_lock & TS_LF_READWRITE) == TS_LF_READ) {
            m_pendingAsync = true;
            *session = TS_S_ASYNC;
            return S_OK;
        }
        return E_FAIL;
    }
    // Strips the synchronous bit, so flags of 7 store 6.
    m_lock = flags & TS_LF_READWRITE;
    AddRef();  // the sink may release the store inside the call
    *session = m_sink->OnLockGranted(m_lock);
    // Must precede AfterLock, whose layout notice would otherwise find the store still locked.
    m_lock = 0;
    AfterLock();
    Release();
    return S_OK;
}

HRESULT CCtfTextStore::GetStatus(TS_STATUS* status) {
    if (!status)
        return E_INVALIDARG;
    status->dwDynamicFlags = 0;
    status->dwStaticFlags = TS_SS_NOHIDDENTEXT;
    return S_OK;
}

// Accepts each range inside the text unchanged, whatever the length to be inserted; an empty range
// at the very end is valid too.
HRESULT CCtfTextStore::QueryInsert(LONG start, LONG end, ULONG, LONG* outStart, LONG* outEnd) {
    if (!outStart || !outEnd || start < 0 || start > end || (uint32_t)end > Length())
        return E_INVALIDARG;
    *outStart = start;
    *outEnd = end;
    return S_OK;
}

HRESULT CCtfTextStore::GetSelection(ULONG index, ULONG count, TS_SELECTION_ACP* selection, ULONG* fetched) {
    if (!selection || !fetched)
        return E_INVALIDARG;
    *fetched = 0;
    // The read bit is part of both lock kinds, so either one passes.
    if (!(m_lock & TS_LF_READ))
        return TS_E_NOLOCK;
    if (!count)
        return S_OK;
    if (index != (ULONG)TS_DEFAULT_SELECTION && index > 1)
        return E_INVALIDARG;
    selection->acpStart = (LONG)m_selStart;
    selection->acpEnd = (LONG)m_selEnd;
    selection->style.fInterimChar = m_interim;
    // The active end follows the caret: the start when the caret is there, else the end. An
    // interim character has no active end.
    selection->style.ase = m_interim ? TS_AE_NONE : m_caret == m_selStart ? TS_AE_START : TS_AE_END;
    *fetched = 1;
    return S_OK;
}

HRESULT CCtfTextStore::SetSelection(ULONG count, const TS_SELECTION_ACP* selection) {
    if (!Locked())
        return TS_E_NOLOCK;
    if (count > 1 || (count && !selection))
        return E_INVALIDARG;
    if (!count)
        return S_OK;
    uint32_t length = Length();
    // Positions are clamped, not refused: with length 5, 3..9 becomes 3..5, and 4..2 collapses to
    // 4..4.
    m_selStart = ClampTo(selection->acpStart, length);
    m_selEnd = ClampTo(selection->acpEnd, length);
    if (m_selEnd < m_selStart)
        m_selEnd = m_selStart;
    m_interim = selection->style.fInterimChar != FALSE;
    m_caret = !m_interim && selection->style.ase == TS_AE_START ? m_selStart : m_selEnd;
    // During a composition the selection travels with PostComposition instead, so nothing is
    // posted here.
    if (!m_composing && CtfMayPost() && s_ctfFlags.enabled) {
        OsInputMsg msg{};
        msg.type = OS_INPUT_IME_RESERVED_11;
        msg.value1 = (int32_t)m_caret;
        msg.value3 = m_selStart;
        msg.value4 = m_selEnd;
        ImePostInput(msg);
    }
    return S_OK;
}

HRESULT CCtfTextStore::GetText(LONG start, LONG end, WCHAR* plain, ULONG plainChars, ULONG* plainOut,
                               TS_RUNINFO* runs, ULONG runCount, ULONG* runsOut, LONG* next) {
    if (!Locked())
        return TS_E_NOLOCK;
    uint32_t length = Length();
    if (start < 0 || (uint32_t)start > length)
        return TS_E_INVALIDPOS;
    // An end of -1 stands for the end of the text.
    uint32_t stop = end == -1 ? length : ClampTo(end, length);
    if (stop < (uint32_t)start)
        return TS_E_INVALIDPOS;
    // A short buffer shortens the answer: ten characters read from 2 with room for 4 give n = 4
    // and *next = 6, where the caller goes on. Without a buffer n is 0 and *next stays at start.
    uint32_t n = stop - (uint32_t)start;
    if (plain) {
        if (n > plainChars)
            n = plainChars;
        memcpy(plain, m_text.Ptr() + start, n * sizeof(WCHAR));
    } else {
        n = 0;
    }
    if (plainOut)
        *plainOut = n;
    if (runsOut)
        *runsOut = 0;
    if (runs && runCount) {
        // The text has no hidden or embedded parts, so one plain run describes it.
        runs[0].uCount = n;
        runs[0].type = TS_RT_PLAIN;
        if (runsOut)
            *runsOut = 1;
    }
    if (next)
        *next = start + (LONG)n;
    return S_OK;
}

// Replaces a range by selecting it and inserting over the selection. The range is thus clamped as
// in SetSelection, and the same message may be posted before the text changes.
HRESULT CCtfTextStore::SetText(DWORD, LONG start, LONG end, const WCHAR* text, ULONG count, TS_TEXTCHANGE* change) {
    TS_SELECTION_ACP sel{};
    sel.acpStart = start;
    sel.acpEnd = end;
    sel.style.ase = TS_AE_END;
    HRESULT hr = SetSelection(1, &sel);
    if (FAILED(hr))
        return hr;
    LONG a, b;
    return InsertTextAtSelection(TS_IAS_NOQUERY, text, count, &a, &b, change);
}

HRESULT CCtfTextStore::GetFormattedText(LONG start, LONG end, IDataObject** out) {
    if (!out)
        return E_INVALIDARG;
    *out = nullptr;
    if (!Locked())
        return TS_E_NOLOCK;
    uint32_t length = Length();
    uint32_t from = ClampTo(start, length);
    // Clamps both ends, and the data object copies the characters, so it stays valid after the
    // lock ends.
    uint32_t to = end == -1 ? length : ClampTo(end, length);
    if (to < from)
        return E_INVALIDARG;
    *out = CtfCreateDataObject(m_text.Ptr() + from, to - from);
    return *out ? S_OK : E_OUTOFMEMORY;
}

void CCtfTextStore::SetCharAttributes(uint32_t start, uint32_t end, uint32_t kind) {
    // Positions beyond the 256 entries of the table are dropped silently.
    for (uint32_t i = start; i < end && i < 256; ++i)
        m_charAttr[i] = (uint8_t)ImeMapAttribute(kind);
}

HRESULT CCtfTextStore::QueryInsertEmbedded(const GUID*, const FORMATETC*, BOOL* insertable) {
    if (!insertable)
        return E_INVALIDARG;
    *insertable = FALSE;
    return S_OK;
}

HRESULT CCtfTextStore::InsertTextAtSelection(DWORD flags, const WCHAR* text, ULONG count, LONG* start, LONG* end,
                                             TS_TEXTCHANGE* change) {
    // Inserting without a query needs text unless count is 0, and the two flags exclude each
    // other.
    if (((flags & TS_IAS_NOQUERY) && !text && count) ||
        (flags & (TS_IAS_NOQUERY | TS_IAS_QUERYONLY)) == (TS_IAS_NOQUERY | TS_IAS_QUERYONLY))
        return E_INVALIDARG;
    if (!Locked())
        return TS_E_NOLOCK;
    // A query changes nothing and reports the current selection, so a read lock is enough for it.
    if (flags & TS_IAS_QUERYONLY) {
        if (start)
            *start = (LONG)m_selStart;
        if (end)
            *end = (LONG)m_selEnd;
        return S_OK;
    }
    if (!text && count)
        return E_INVALIDARG;
    // Both bits are required: a read lock of 2 passes the Locked test above but not this one.
    if ((m_lock & TS_LF_READWRITE) != TS_LF_READWRITE)
        return TS_E_NOLOCK;
    // Saved because m_selEnd is overwritten below. Replacing 2..5 by one character at 2 reports
    // start 2, old end 5 and new end 3.
    uint32_t oldEnd = m_selEnd;
    uint32_t at = ImeTextSplice(m_text, m_selStart, m_selEnd, text, count);
    m_selStart = at;
    m_selEnd = at + count;
    if (start)
        *start = (LONG)at;
    if (end)
        *end = (LONG)m_selEnd;
    if (change) {
        change->acpStart = (LONG)at;
        change->acpOldEnd = (LONG)oldEnd;
        change->acpNewEnd = (LONG)m_selEnd;
    }
    // The notice waits for AfterLock, since the layout is reported only once the session is over.
    m_pendingLayout = true;
    return S_OK;
}

// Each call starts a new request: attributes not named in it fall back to ATTR_NONE, and unknown
// ids are passed over without an error.
HRESULT CCtfTextStore::RequestSupportedAttrs(DWORD flags, ULONG count, const TS_ATTRID* ids) {
    if (count && !ids)
        return E_INVALIDARG;
    for (Attr& a : m_attrs) {
        a.state = ATTR_NONE;
        VariantClear(&a.value);
        for (ULONG i = 0; i < count; ++i) {
            if (!IsEqualGUID(ids[i], a.guid))
                continue;
            if (flags & TS_ATTR_FIND_WANT_VALUE) {
                a.state = ATTR_WANT_VALUE;
            } else {
                a.state = ATTR_VALUE;
                VariantCopy(&a.value, &a.def);
            }
        }
    }
    return S_OK;
}

HRESULT CCtfTextStore::RequestAttrsAtPosition(LONG pos, ULONG count, const TS_ATTRID* ids, DWORD flags) {
    // The attributes are the same throughout the text, so the position is only checked for range.
    if (pos < 0 || (uint32_t)pos > Length())
        return TS_E_INVALIDPOS;
    return RequestSupportedAttrs(flags, count, ids);
}

HRESULT CCtfTextStore::RetrieveRequestedAttrs(ULONG count, TS_ATTRVAL* values, ULONG* fetched) {
    if (!fetched || (count && !values))
        return E_INVALIDARG;
    ULONG n = 0;
    for (Attr& a : m_attrs) {
        if (n >= count)
            break;
        if (a.state == ATTR_NONE)
            continue;
        values[n].idAttr = a.guid;
        values[n].dwOverlapId = 0;
        // The caller's variant may hold anything, and VariantCopy clears its target first, so it
        // has to be initialised.
        VariantInit(&values[n].varValue);
        VariantCopy(&values[n].varValue, a.state == ATTR_VALUE ? &a.value : &a.def);
        // Each answer is handed out once. With three requested and room for two, the third stays
        // pending for the next call.
        a.state = ATTR_NONE;
        ++n;
    }
    *fetched = n;
    return S_OK;
}

HRESULT CCtfTextStore::GetEndACP(LONG* end) {
    if (!end)
        return E_INVALIDARG;
    if (!Locked())
        return TS_E_NOLOCK;
    *end = (LONG)Length();
    return S_OK;
}

HRESULT CCtfTextStore::GetActiveView(TsViewCookie* view) {
    if (!view)
        return E_INVALIDARG;
    *view = 0;
    return S_OK;
}

// The edit control supplies one rectangle through SetExtent, which serves for each range asked
// about.
HRESULT CCtfTextStore::GetTextExt(TsViewCookie view, LONG, LONG, RECT* rect, BOOL* clipped) {
    if (view || !rect || !clipped)
        return E_INVALIDARG;
    if (!Locked())
        return TS_E_NOLOCK;
    if (!m_window)
        return TS_E_NOLAYOUT;
    RECT client{};
    GetClientRect(m_window, &client);
    // Clipping is judged while both rectangles are in client coordinates; only then is the copy
    // mapped to the screen, as two points.
    RECT r = m_extent;
    *clipped = r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom;
    MapWindowPoints(m_window, nullptr, (POINT*)&r, 2);
    *rect = r;
    return S_OK;
}

HRESULT CCtfTextStore::GetScreenExt(TsViewCookie view, RECT* rect) {
    if (view || !rect)
        return E_INVALIDARG;
    if (!m_window)
        return TS_E_NOLAYOUT;
    GetClientRect(m_window, rect);
    MapWindowPoints(m_window, nullptr, (POINT*)rect, 2);
    return S_OK;
}

HRESULT CCtfTextStore::GetWnd(TsViewCookie view, HWND* window) {
    if (view || !window)
        return E_INVALIDARG;
    *window = m_window;
    return S_OK;
}

HRESULT CCtfTextStore::OnStartComposition(ITfCompositionView*, BOOL* ok) {
    // A second start during a composition is accepted but leaves the running state alone.
    if (!m_composing) {
        m_composing = true;
        m_runsValid = false;
        m_caret = 0;
    }
    if (ok)
        *ok = TRUE;
    return S_OK;
}

// Reads a range as start and length. The results count only when it returns true; a null range and
// negative values give false.
static bool RangeExtent(ITfRange* range, LONG* start, LONG* length) {
    ITfRangeACP* acp = nullptr;
    if (!range || FAILED(range->QueryInterface(IID_ITfRangeACP, (void**)&acp)))
        return false;
    HRESULT hr = acp->GetExtent(start, length);
    acp->Release();
    return SUCCEEDED(hr) && *start >= 0 && *length >= 0;
}

HRESULT CCtfTextStore::OnUpdateComposition(ITfCompositionView* view, ITfRange* range) {
    LONG oldStart = 0, oldLength = 0, newStart = 0, newLength = 0;
    ITfRange* old = nullptr;
    if (view && SUCCEEDED(view->GetRange(&old)) && old) {
        // If the old and new ranges overlap, a selection end left before the new start is pulled
        // up to it. With old 2..5, new 4..8 and the end at 3, 5 > 4 and 2 < 8 hold, so the end
        // becomes 4.
        if (RangeExtent(old, &oldStart, &oldLength) && RangeExtent(range, &newStart, &newLength) &&
            oldStart + oldLength > newStart && oldStart < newStart + newLength && m_selEnd < (uint32_t)newStart)
            m_selEnd = ClampTo(newStart, Length());
        old->Release();
    }
    if (!RangeExtent(range, &newStart, &newLength))
        return S_OK;
    uint32_t start = ClampTo(newStart, Length());
    uint32_t end = ClampTo(newStart + newLength, Length());
    // Capped to the buffer, which has one extra place for the terminator.
    uint32_t n = end - start < IME_MAX_STRING ? end - start : IME_MAX_STRING;
    if (n == m_compLength && !memcmp(m_compText, m_text.Ptr() + start, n * sizeof(wchar_t)))
        return S_OK;
    memcpy(m_compText, m_text.Ptr() + start, n * sizeof(wchar_t));
    m_compText[n] = 0;
    m_compLength = n;
    m_compStart = start;
    m_compEnd = end;
    return S_OK;
}

HRESULT CCtfTextStore::OnEndComposition(ITfCompositionView* view) {
    LONG start = 0, length = 0;
    ITfRange* range = nullptr;
    if (view && SUCCEEDED(view->GetRange(&range)) && range) {
        // A composition that held text collapses the selection to its start.
        if (RangeExtent(range, &start, &length) && length > 0)
            m_selEnd = m_selStart;
        range->Release();
    }
    m_composing = false;
    m_compStart = m_compEnd = ClampTo(start + length, Length());
    m_compLength = 0;
    m_caret = 0;
    // The attributes belonged to the finished composition; PostComposition sends no runs until
    // SetRunsValid is called again.
    m_runsValid = false;
    return S_OK;
}

void CCtfTextStore::SetTextFromEdit(const wchar_t* text, uint32_t count) {
    // Marks the store locked during the edit, so a request arriving meanwhile is not granted at
    // once; AfterLock then serves what was put off.
    m_lock = TS_LF_READWRITE;
    m_text.Trim(0);
    if (count)
        m_text.Append(text, count);
    // Trim(0) removed the terminator as well, so it is put back even for an empty text.
    m_text.Add(0);
    // Keeps the selection inside a shorter text: with three characters left, 2..6 becomes 2..3.
    if (m_selStart > count)
        m_selStart = count;
    if (m_selEnd > count)
        m_selEnd = count;
    m_lock = 0;
    AfterLock();
}

void CCtfTextStore::SetSelectionFromEdit(uint32_t caret, uint32_t start, uint32_t end) {
    m_lock = TS_LF_READWRITE;
    // The control may give the ends in either order: 7 and 3 are stored as 3..7, and the caret
    // alone keeps the direction.
    m_selStart = start < end ? start : end;
    m_selEnd = start < end ? end : start;
    m_caret = caret;
    m_lock = 0;
    AfterLock();
}

void CCtfTextStore::PostComposition() {
    if (!CtfMayPost())
        return;
    ImeEditState edit;
    edit.compStart = m_selStart;
    edit.compEnd = m_selEnd;
    edit.caret = m_caret;
    edit.composing = m_composing ? 1 : 0;
    edit.blockCaret = m_interim ? 1 : 0;
    // Count includes the terminator, so the copy is zero-terminated as well.
    edit.text.Append(m_text.Ptr(), m_text.Count());
    edit.runCount = 0;
    if (m_runsValid) {
        uint32_t from = m_compStart, to = m_compEnd < 256 ? m_compEnd : 256;
        // Joins neighbours of equal kind into half-open runs. Kinds a, a, b at 4, 5 and 6 give
        // 4..6 with a and 6..7 with b. The runCount test comes first because there is no previous
        // run at the start.
        for (uint32_t i = from; i < to && edit.runCount < IME_MAX_RUNS; ++i) {
            uint32_t kind = ImeMapAttribute(m_charAttr[i]);
            if (edit.runCount && edit.runs[edit.runCount - 1].end == i &&
                edit.runs[edit.runCount - 1].attribute == kind)
                edit.runs[edit.runCount - 1].end = i + 1;
            else
                edit.runs[edit.runCount++] = ImeRun{i, i + 1, kind};
        }
    }
    ImePost(IME_MSG_COMPOSITION, 0, 0, ImeBuildComposition(edit));
}

CCtfTextStore* CtfCreateTextStore(HWND window) {
    // The caller owns the first reference and must end with Release, which matches this
    // allocation.
    return new (MEMALLOC(sizeof(CCtfTextStore), 0)) CCtfTextStore(window);
}
