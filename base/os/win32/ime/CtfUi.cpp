// Candidate and reading elements of text services: hidden from the system
// while the game draws them, re-paged to the game's page sizes and posted as
// candidate and reading messages.
#include "base/os/win32/ime/CtfPrivate.h"

#include "base/os/Mem.h"

#include <oleauto.h>

// Begin, update and end callbacks look up an element by id through s_source and try it first as a
// candidate list, then as a reading. Begin hides such an element and records its id and direction
// in s_ui, update copies its contents into a payload and posts it, and end posts the close
// message. The source must be set with CtfSetElementSource first, because without it each lookup
// comes back empty. While s_ctfFlags.systemDraws is set, the three callbacks leave the element to
// the system.
const IID IID_ICtfCandidateListElement = {0xEA1EA138, 0x19DF, 0x11D7, {0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C}};
const IID IID_ICtfCandidateListBehavior = {0x85FAD185, 0x58CE, 0x497A, {0x94, 0x60, 0x35, 0x53, 0x66, 0xB6, 0x4B, 0x9A}};
const IID IID_ICtfReadingElement = {0xEA1EA139, 0x19DF, 0x11D7, {0xA6, 0xD2, 0x00, 0x06, 0x5B, 0x84, 0x43, 0x5C}};

namespace {

// The candidate element whose list is horizontal under simplified Chinese.
const GUID kHorizontalChsElement = {0x414AC301, 0x8D95, 0x43C8, {0x99, 0xD0, 0x3F, 0x25, 0xE4, 0x07, 0x69, 0x45}};

enum : DWORD { UPDATED_STRINGS = 8 };
// Bounds the page-start buffer. A list that reports more pages is neither re-paged nor asked for
// its current page.
enum : UINT { MAX_PAGES = 1024 };

// UI element state (attach .. shutdown).
struct UiState {
    DWORD candidateId = 0;
    bool  candidateOpen = false;   // the game's candidate window
    // Candidate elements begun and not yet ended; the close message goes out only when this
    // returns to zero.
    uint32_t openElements = 0;
    bool  posted = false;          // the current element posted its first update
    uint32_t vertical = 0;
    bool  readingOpen = false;
};
UiState s_ui;
CtfElementSource s_source{};

// The caller must release the returned interface; the reference that getElement handed over is
// dropped here. Null also means "not this kind of element", which the callers use to tell
// candidate lists from readings.
template <class T>
T* ElementAs(DWORD id, REFIID iid) {
    if (!s_source.getElement)
        return nullptr;
    ITfUIElement* element = s_source.getElement(id);
    if (!element)
        return nullptr;
    T* out = nullptr;
    if (FAILED(element->QueryInterface(iid, (void**)&out)))
        out = nullptr;
    element->Release();
    return out;
}

// Simplified Chinese is vertical unless the element carries the GUID above, so a failed GetGUID
// also yields 1. With no getLanguage the language is 0, which classifies as none and gives
// horizontal.
uint32_t VerticalFor(ICtfCandidateListElement* element) {
    LANGID lang = s_source.getLanguage ? s_source.getLanguage() : 0;
    switch (ImeClassifyLayout(lang)) {
        case IME_LANG_JPN: case IME_LANG_CHT: return 1;
        case IME_LANG_CHS: {
            GUID guid{};
            return SUCCEEDED(element->GetGUID(&guid)) && IsEqualGUID(guid, kHorizontalChsElement) ? 0 : 1;
        }
        default: return 0;
    }
}

// Pages of 10 when the text service makes any page of 10 or more, else 9.
void Repage(ICtfCandidateListElement* element) {
    UINT pages = 0, count = 0;
    // With a null buffer GetPageIndex only reports the number of pages; the starts are fetched by
    // a second call.
    if (FAILED(element->GetPageIndex(nullptr, 0, &pages)) || !pages || pages > MAX_PAGES ||
        FAILED(element->GetCount(&count)))
        return;
    UINT* starts = (UINT*)MEMALLOC(sizeof(UINT) * MAX_PAGES, 0);
    if (SUCCEEDED(element->GetPageIndex(starts, pages, &pages)) && pages && pages <= MAX_PAGES) {
        UINT size = 9;
        for (UINT i = 0; i < pages; ++i) {
            // The last page has no following start, so it ends at count. With count 25 and starts
            // 0, 10, 20 the first page holds 10 and size becomes 10; with starts 0, 9, 18 it stays
            // 9.
            UINT end = i + 1 < pages ? starts[i + 1] : count;
            if (end >= starts[i] && end - starts[i] >= 10)
                size = 10;
        }
        UINT n = 0;
        // For count 20 and size 9 the starts are 0, 9 and 18. The n == 0 test still makes one page
        // at 0 for an empty list.
        for (UINT at = 0; (at < count || n == 0) && n < MAX_PAGES; at += size)
            starts[n++] = at;
        element->SetPageIndex(starts, n);
    }
    MemFree(starts);
}

void UpdateCandidates(ICtfCandidateListElement* element) {
    DWORD flags = 0;
    // Re-paging comes before the page queries below, so that first and next are taken from the new
    // pages.
    if (SUCCEEDED(element->GetUpdatedFlags(&flags)) && (flags & UPDATED_STRINGS))
        Repage(element);
    UINT count = 0, selection = 0, page = 0, pages = 0;
    if (FAILED(element->GetCount(&count)))
        return;
    if (FAILED(element->GetSelection(&selection)))
        selection = IME_NO_SELECTION;
    // The whole list is the fallback range when the page queries fail. With starts 0, 9, 18 and
    // count 20, page 1 gives 9 to 18 and page 2 gives 18 to 20.
    UINT first = 0, next = count;
    if (SUCCEEDED(element->GetCurrentPage(&page)) && SUCCEEDED(element->GetPageIndex(nullptr, 0, &pages)) &&
        pages && pages <= MAX_PAGES && page < pages) {
        UINT* starts = (UINT*)MEMALLOC(sizeof(UINT) * pages, 0);
        if (SUCCEEDED(element->GetPageIndex(starts, pages, &pages)) && page < pages) {
            first = starts[page] < count ? starts[page] : count;
            next = page + 1 < pages && starts[page + 1] >= first && starts[page + 1] < count ? starts[page + 1]
                                                                                                : count;
        }
        MemFree(starts);
    }
    BSTR texts[IME_CAND_STRINGS] = {};
    const wchar_t* strings[IME_CAND_STRINGS];
    uint32_t n = 0;
    // A string that can't be read becomes empty instead of being skipped, so slot n keeps matching
    // candidate first + n.
    for (UINT i = first; i < next && n < IME_CAND_STRINGS; ++i, ++n) {
        if (FAILED(element->GetString(i, &texts[n])))
            texts[n] = nullptr;
        strings[n] = texts[n] ? texts[n] : L"";
    }
    ImeCandidateView view{s_ui.vertical, count, s_ctfFlags.secondFlag, selection, first,
                          n > 9 ? n : 9, strings, n};
    // The view only points at the BSTRs, so the payload has to be built before they are freed.
    void* payload = ImeBuildCandidates(view);
    for (uint32_t i = 0; i < n; ++i)
        SysFreeString(texts[i]);
    // The first update after CtfUiBegin opens the candidate window, later ones change it.
    ImePost(s_ui.posted ? IME_MSG_CANDIDATE_CHANGE : IME_MSG_CANDIDATE_OPEN, 0, 0, payload);
    s_ui.posted = true;
    s_ui.candidateOpen = true;
}

void UpdateReading(ICtfReadingElement* element) {
    BSTR text = nullptr;
    UINT maxLength = 0, error = 0;
    BOOL vertical = FALSE;
    if (FAILED(element->GetString(&text)))
        text = nullptr;
    element->GetMaxReadingStringLength(&maxLength);
    if (FAILED(element->GetErrorIndex(&error)))
        error = IME_NO_SELECTION;
    if (FAILED(element->IsVerticalOrderPreferred(&vertical)))
        vertical = FALSE;
    uint32_t n = text ? SysStringLen(text) : 0;
    // The first argument is 1 for horizontal and 0 for vertical, the reverse of the flag the
    // element reports.
    ImePost(IME_MSG_TSF_READING, 0, 0, ImeBuildReading(vertical ? 0 : 1, text, n, error));
    SysFreeString(text);
    s_ui.readingOpen = true;
}

}  // namespace

void CtfSetElementSource(const CtfElementSource* source) {
    s_source = source ? *source : CtfElementSource{};
}

void CtfUiReset() {
    s_ui = UiState{};
}

// The system is told to draw by default; show turns FALSE only for the two kinds of element that
// are posted from here.
void CtfUiBegin(DWORD id, BOOL* show) {
    if (show)
        *show = TRUE;
    if (s_ctfFlags.systemDraws)
        return;
    if (ICtfCandidateListElement* candidates = ElementAs<ICtfCandidateListElement>(id, IID_ICtfCandidateListElement)) {
        if (show)
            *show = FALSE;
        s_ui.candidateId = id;
        s_ui.posted = false;
        ++s_ui.openElements;
        s_ui.vertical = VerticalFor(candidates);
        candidates->Release();
    } else if (ICtfReadingElement* reading = ElementAs<ICtfReadingElement>(id, IID_ICtfReadingElement)) {
        if (show)
            *show = FALSE;
        reading->Release();
    }
}

void CtfUiUpdate(DWORD id) {
    if (s_ctfFlags.systemDraws || s_ctfFlags.shuttingDown)
        return;
    if (ICtfCandidateListElement* candidates = ElementAs<ICtfCandidateListElement>(id, IID_ICtfCandidateListElement)) {
        UpdateCandidates(candidates);
        candidates->Release();
    } else if (ICtfReadingElement* reading = ElementAs<ICtfReadingElement>(id, IID_ICtfReadingElement)) {
        UpdateReading(reading);
        reading->Release();
    }
}

void CtfUiEnd(DWORD id) {
    if (s_ctfFlags.systemDraws)
        return;
    if (ICtfCandidateListElement* candidates = ElementAs<ICtfCandidateListElement>(id, IID_ICtfCandidateListElement)) {
        candidates->Release();
        // The zero test keeps an end without a matching begin from wrapping the unsigned counter.
        if (s_ui.openElements && !--s_ui.openElements) {
            s_ui.candidateOpen = false;
            if (CtfMayPost())
                ImePost(IME_MSG_CANDIDATE_CLOSE, 0, 0, nullptr);
        }
    } else if (ICtfReadingElement* reading = ElementAs<ICtfReadingElement>(id, IID_ICtfReadingElement)) {
        reading->Release();
        s_ui.readingOpen = false;
        if (CtfMayPost())
            ImePost(IME_MSG_READING_CLOSE, 0, 0, nullptr);
    }
}

// Gives the most recently begun candidate element, and only once an update has been posted for it
// or an earlier one still open. The caller releases the result.
ICtfCandidateListBehavior* CtfUiOpenCandidates() {
    if (!s_ui.candidateOpen)
        return nullptr;
    return ElementAs<ICtfCandidateListBehavior>(s_ui.candidateId, IID_ICtfCandidateListBehavior);
}
