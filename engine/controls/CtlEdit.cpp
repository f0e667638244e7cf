// The edit control: the text, its filter and limit, the clipboard, the input
// method, focus and mouse, the single-line form and the frame procedure.
#include "engine/controls/CtlEditPrivate.h"
#include "base/os/win32/OsReg.h"
#include "base/os/Err.h"
#include "base/os/win32/ime/ImeInput.h"
#include "base/rtl/Handle.h"
#include "base/rtl/MemOps.h"
#include "engine/event/Event.h"
#include "base/services/NameChars.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Input-method messages to the key focus.
constexpr uint32_t MSG_IME_LIST_UPDATE = 22;
constexpr uint32_t MSG_IME_LIST_CLOSE = 23;
constexpr uint32_t MSG_IME_LIST_OPEN = 24;
constexpr uint32_t MSG_IME_STATUS = 25;
constexpr uint32_t MSG_IME_READING_CLOSE = 26;
constexpr uint32_t MSG_IME_READING = 27;
constexpr uint32_t MSG_IME_CARET = 28;
constexpr uint32_t MSG_IME_COMPOSITION = 29;

// Commands that ImeCommand passes to the device. CompleteComposition sends IME_COMPLETE and leaves
// m_composing alone; code that sends IME_COMPOSITION_ENDED clears m_composing itself or is
// deleting the record.
constexpr uint32_t IME_DISABLE = 0;
constexpr uint32_t IME_ENABLE = 1;
constexpr uint32_t IME_CANDIDATES_CLOSED = 2;
constexpr uint32_t IME_COMPOSITION_ENDED = 5;
constexpr uint32_t IME_COMPLETE = 6;

// Child codes under which the helper windows are looked up with FrameGetChild. They are created on
// first need, so a lookup that finds nothing is normal.
constexpr uint32_t CHILD_CANDIDATES = 1;
constexpr uint32_t CHILD_READING = 2;
constexpr uint32_t CHILD_CAPS = 3;
constexpr uint32_t CHILD_STYLES = 288;

constexpr float FADE_SECONDS = 0.15f;
// Horizontal scrolling moves in whole multiples of this, so the text does not slide with every
// character typed at the edge; see Shift.
constexpr float SCROLL_STEP = 80;

// Part numbers used as the rectangle kind in FRAME_MSG_ADD_RECT. ForEachMark computes further ones
// in between: highlight kind + 2 and clause kind + 5. Clause kinds are held to 6 at most, so
// clauses end at part 11, just below PART_IME_CARET.
constexpr uint32_t PART_BACKGROUND = 0;
constexpr uint32_t PART_CARET = 1;
constexpr uint32_t PART_IME_CARET = 12;
constexpr uint32_t PART_SELECTION = 13;

bool IsSpace(wchar_t ch) { return (ch >= 9 && ch <= 13) || ch == 32; }

// The frame parameter holds the record pointer from FRAME_MSG_CREATE until FRAME_MSG_DESTROY sets
// it back to zero.
CtlEdit* Record(const FrameMsgHdr* hdr) { return (CtlEdit*)*hdr->param; }

void ImeCommand(uint32_t command) { GrDeviceImeCommand(nullptr, command, 0, 0); }

uint32_t PartColor(uint32_t part) {
    static const uint32_t s_colors[] = {0, 0xFFF0F0F0, 0, 0x80FA3232, 0, 0x80C8C832, 0xFF64C864,
                                        0x8064C864, 0xFF32C8C8, 0x80FA3232, 0x4032C8C8, 0x40C8C832, 0,
                                        0x60A096DC};
    // Highlight kinds come from the caller unchecked, so a part number may lie past the table. It
    // then gets color 0, which the frame procedure leaves undrawn.
    return part < sizeof(s_colors) / sizeof(s_colors[0]) ? s_colors[part] : 0;
}

// Asks the frame itself, so a procedure layered over this one can supply its own windows.
// CtlEditProc answers 0 and leaves the defaults as they are: no candidate list, no reading window
// and the standard scroll bar.
CtlEditChildProcs ChildProcs(uint32_t frameId) {
    CtlEditChildProcs procs = {nullptr, nullptr, CtlScrollProc};
    FrameSendMsg(frameId, CTLEDIT_MSG_CHILD_PROCS, nullptr, &procs);
    return procs;
}

void DestroyChild(uint32_t frameId, uint32_t code) {
    if (uint32_t child = FrameGetChild(frameId, code))
        FrameDestroy(child);
}

}  // namespace

// Returns the character to store, possibly altered, or 0 to drop it. The neighbours matter for
// capitalizing and for word separators; 0 as previous means the start of the text, 0 as next its
// end. The steps run in order: control characters to spaces, then case, then the restricting
// styles.
wchar_t CtlEditFilterChar(uint32_t styles, wchar_t ch, wchar_t previous, wchar_t next) {
    // Turning control characters into spaces first means a tab or a pasted line break is judged as
    // whitespace below. A line feed survives in the multi-line form alone.
    if ((ch < 32 || ch == 127) && !(ch == 10 && (styles & CTLEDIT_STYLE_MULTILINE)))
        ch = L' ';
    switch (styles & CTLEDIT_STYLE_CASE_MASK) {
    case CTLEDIT_STYLE_LOWERCASE: ch = StrCharToLowerAscii(ch); break;
    case CTLEDIT_STYLE_UPPERCASE: ch = StrCharToUpperAscii(ch); break;
    case CTLEDIT_STYLE_CAPITALIZE:
        ch = (!previous || IsSpace(previous)) ? StrCharToUpperAscii(ch) : StrCharToLowerAscii(ch);
        break;
    default: break;
    }
    // With none of these styles set every character passes, changed at most by the two steps
    // above.
    const uint32_t restricting = CTLEDIT_STYLE_ALPHA | CTLEDIT_STYLE_MULTIWORD | CTLEDIT_STYLE_NO_NEWLINE |
                                 CTLEDIT_STYLE_NO_WHITESPACE | CTLEDIT_STYLE_NUMERIC;
    if (!(styles & restricting))
        return ch;
    // Matters for the multi-line form; elsewhere a line feed has already become a space.
    if ((styles & CTLEDIT_STYLE_NO_NEWLINE) && ch == 10)
        return 0;
    if (IsSpace(ch)) {
        if (styles & CTLEDIT_STYLE_NO_WHITESPACE)
            return 0;
        // In a run of spaces the last one stays: in "a  b" the first is dropped because a space
        // follows, the second is kept between a and b. A space at the very end is also kept, since
        // the next word may still be typed; reading the text trims it.
        if (styles & CTLEDIT_STYLE_MULTIWORD) {
            // A word separator: one space between two words.
            if (!previous || IsSpace(previous) || IsSpace(next))
                return 0;
            return L' ';
        }
    }
    // Whitespace that reaches this point without the multi-word style is treated like any other
    // character, so the letter and digit styles reject it.
    if (!(styles & (CTLEDIT_STYLE_ALPHA | CTLEDIT_STYLE_NUMERIC)))
        return ch;
    if ((styles & CTLEDIT_STYLE_NUMERIC) && ch >= L'0' && ch <= L'9')
        return ch;
    if ((styles & CTLEDIT_STYLE_ALPHA) && StrIsLetter(ch))
        return ch;
    return 0;
}

// --- The text -------------------------------------------------------------------------

CtlEdit::CtlEdit(uint32_t frameId) : m_frameId(frameId) { m_text.Add(0); }

// Wipes the whole allocation and not just the text in use, because spare capacity can hold
// characters deleted earlier. The second test ends a secret recording section still open when the
// control is destroyed while it has the focus.
CtlEdit::~CtlEdit() {
    if (m_secret)
        MemWipe(m_text.Ptr(), m_text.AllocCount() * sizeof(wchar_t));
    if (m_secretInput)
        EventRecordSecretEnd();
}

// Shortening the array leaves old characters above the new count; for secret text they are
// overwritten at once.
void CtlEdit::WipeSpare() {
    if (m_secret && m_text.AllocCount() > m_text.Count())
        MemWipe(m_text.Ptr() + m_text.Count(), (m_text.AllocCount() - m_text.Count()) * sizeof(wchar_t));
}

// A count of 1 is the terminator alone, so the hint shows for empty text, outside a composition
// and once its own text is decoded.
bool CtlEdit::HintShown() const { return m_text.Count() == 1 && !m_composing && m_hint.Decoded(); }

// Gives the text as seen: the hint, one star per character for passwords, or the text itself.
// Stars keep the indices equal to those of the real text, so caret and selection positions fit
// both. The pointer goes into a member array or the hint and is stale after the next change.
const wchar_t* CtlEdit::DisplayText(uint32_t styles, uint32_t* length) {
    if (HintShown()) {
        const wchar_t* hint = m_hint.Decoded();
        *length = CtlTextLength(hint);
        return hint;
    }
    *length = Length();
    if (!(styles & CTLEDIT_STYLE_PASSWORD))
        return m_text.Ptr();
    m_display.Trim(0);
    for (uint32_t i = 0; i < *length; ++i)
        m_display.Add(L'*');
    m_display.Add(0);
    return m_display.Ptr();
}

// Characters that can still be inserted, counting the selection as free because inserting replaces
// it. Both the limit and the count include the terminator: limit 8, "abc" (count 4) with 2
// selected gives 8 + 2 - 4 = 6. The result is signed because text over the limit makes it
// negative.
int64_t CtlEdit::FreeRoom() const {
    return (int64_t)m_maxCharCount + (SelTerm() - SelFirst()) - m_text.Count();
}

void CtlEdit::DeleteRange(uint32_t first, uint32_t term) {
    first = std::min(first, Length());
    term = std::min(term, Length());
    if (first >= term)
        return;
    // The tail moves down together with the terminator. Deleting 2 to 4 from "abcdef" (count 7)
    // moves three elements, e, f and the terminator, and leaves count 5.
    m_text.Move(first, term, m_text.Count() - term);
    m_text.SetCount(m_text.Count() - (term - first));
    WipeSpare();
    m_cursor = m_term = first;
}

// Replaces the selection and puts the caret behind the new characters. The limit is not checked
// here, so callers ask FreeRoom first. A count of 0 just deletes the selection.
void CtlEdit::Insert(const wchar_t* chars, uint32_t count) {
    DeleteRange(SelFirst(), SelTerm());
    uint32_t at = std::min(m_cursor, Length());
    // Taken after the deletion, so that the move below covers exactly the remaining tail and its
    // terminator. Inserting 2 characters at 1 into "abc" moves three elements from 1 to 3 and
    // gives count 6.
    uint32_t old = m_text.Count();
    if (!count)
        return;
    m_text.SetCount(old + count);
    m_text.Move(at + count, at, old - at);
    memcpy(m_text.Ptr() + at, chars, count * sizeof(wchar_t));
    m_cursor = m_term = at + count;
}

// Runs the filter over the whole text, then enforces the limit. With contextOnly the pass is
// skipped unless a style depends on neighbours, for edits whose characters have already been
// filtered one by one. A composition in progress is not filtered, as changing it would put the
// text out of step with the input method.
void CtlEdit::ApplyFilter(uint32_t styles, bool contextOnly, bool notifyIme) {
    bool changed = false;
    const uint32_t contextual = CTLEDIT_STYLE_MULTIWORD | CTLEDIT_STYLE_CASE_MASK;
    if ((!contextOnly || (styles & contextual)) && !m_composing) {
        // The text is compacted in place. The write index kept never passes the read index i, so
        // the character at i + 1 is still the original one, and at the last i it is the
        // terminator.
        uint32_t length = Length(), kept = 0, cursor = m_cursor, term = m_term;
        wchar_t  previous = 0;
        for (uint32_t i = 0; i < length; ++i) {
            wchar_t ch = m_text[i];
            wchar_t out = CtlEditFilterChar(styles, ch, previous, m_text[i + 1]);
            if (!out) {
                changed = true;
                // Compared with the original m_cursor, not the shrinking copy, so each character
                // dropped before the caret moves it back exactly once.
                cursor -= i < m_cursor ? 1 : 0;
                term -= i < m_term ? 1 : 0;
                continue;
            }
            changed |= out != ch;
            m_text[kept++] = out;
            // The neighbour for the next character is the last one kept, so dropped characters
            // cannot separate words or start a capital.
            previous = out;
        }
        m_text[kept] = 0;
        m_text.SetCount(kept + 1);
        m_cursor = cursor;
        m_term = term;
    }
    uint32_t allowed = m_text.Count() - (m_composing ? SelTerm() - SelFirst() : 0);
    // The limit includes the terminator: with limit 5, "abcdef" is cut to "abcd" and the
    // terminator goes to index 4.
    if (m_maxCharCount < allowed) {
        m_text.SetCount(m_maxCharCount);
        m_text[m_maxCharCount - 1] = 0;
        changed = true;
    }
    // The cut can leave either end of the selection behind the new end of the text.
    m_cursor = std::min(m_cursor, Length());
    m_term = std::min(m_term, Length());
    if (changed || notifyIme)
        ImeUpdate(styles, true);
}

// Does nothing without the key focus, because the input method serves whichever field has it. The
// text goes first, since the selection indices refer to it.
void CtlEdit::ImeUpdate(uint32_t styles, bool text) {
    if (!(styles & CTLEDIT_STYLE_ENABLE_IME) || !FrameHasKeyFocus(m_frameId))
        return;
    if (text)
        ImeSetText(m_text.Ptr(), Length());
    ImeSetSelection(m_cursor, SelFirst(), SelTerm());
}

void CtlEdit::CompleteComposition() {
    if (m_composing)
        ImeCommand(IME_COMPLETE);
}

// Returns true if the character was stored. The tests come before anything is changed, so a
// rejected character leaves the selection and a running composition alone.
bool CtlEdit::TypeChar(uint32_t styles, wchar_t ch) {
    if (m_readOnly)
        return false;
    if (FreeRoom() < 1)
        return false;
    uint32_t first = SelFirst(), term = SelTerm();
    // The neighbours are those the character will have once the selection is replaced: the one
    // before its start and the one at its end.
    wchar_t  filtered = CtlEditFilterChar(styles, ch, first ? m_text[first - 1] : 0, m_text[term]);
    if (!filtered)
        return false;
    CompleteComposition();
    Insert(&filtered, 1);
    // The new character may change what its neighbours must be. With capitalizing, a space typed
    // after "Hel" in "Hello" gives "Hel lo", which this pass turns into "Hel Lo".
    ApplyFilter(styles, true, false);
    Changed();
    return true;
}

// Returns false when nothing went to the clipboard. Cutting relies on this: it deletes only after
// a successful copy, so password and secret fields refuse both.
bool CtlEdit::Copy(uint32_t styles) {
    if (styles & (CTLEDIT_STYLE_PASSWORD | CTLEDIT_STYLE_SECRET))
        return false;
    TArray<wchar_t> copy;
    if (HintShown()) {
        const wchar_t* hint = m_hint.Decoded();
        copy.Append(hint, CtlTextLength(hint));
    } else {
        copy.Append(m_text.Ptr() + SelFirst(), SelTerm() - SelFirst());
    }
    if (!copy.Count())
        return false;
    copy.Add(0);
    OsClipboardSetText(copy.Ptr());
    return true;
}

bool CtlEdit::Paste(uint32_t styles) {
    int64_t room = FreeRoom();
    if (m_readOnly || (styles & CTLEDIT_STYLE_NO_PASTE) || room < 1)
        return false;
    CompleteComposition();
    TArray<wchar_t> clip;
    // The room is measured before filtering, so characters the filter drops still use it up. With
    // room 3 in a digits field, "a1234" is cut to "a12" and leaves "12".
    OsClipboardGetText((uint32_t)room + 1, &clip);
    uint32_t count = clip.Count() ? CtlTextLength(clip.Ptr()) : 0;
    // Cut to the room again, so that the insertion cannot pass the limit whatever length the
    // clipboard returned.
    count = (uint32_t)std::min<int64_t>(count, room);
    Insert(clip.Ptr(), count);
    ApplyFilter(styles, false, false);
    Changed();
    return true;
}

// Replaces the whole text for the program. It refreshes without calling Changed, so a parent that
// sets the text from its change handler is not notified again by this step.
void CtlEdit::SetText(uint32_t styles, const wchar_t* text) {
    CompleteComposition();
    // Wiped before the array is refilled, because a longer text may move it to a new block and
    // leave the old one behind. WipeSpare then covers what lies above a shorter text.
    if (m_secret)
        MemWipe(m_text.Ptr(), m_text.Bytes());
    m_text.Trim(0);
    m_text.Append(text, CtlTextLength(text) + 1);
    WipeSpare();
    TextReplaced();
    ApplyFilter(styles, false, true);
    Refresh();
}

// The count includes the terminator, so 1 allows no text at all. Longer text is cut at once,
// without a change notification.
void CtlEdit::SetMaxChars(uint32_t count) {
    ASSERT(count >= 1);
    m_maxCharCount = count;
    // Reserve takes the number of elements to add. The count never exceeds the allocation, which
    // is below the limit here, so the subtraction cannot wrap.
    if (m_secret && m_text.AllocCount() < count)
        m_text.Reserve(count - m_text.Count());  // typing up to the limit moves no copy
    if (m_text.Count() > count) {
        m_text.SetCount(count);
        m_text[count - 1] = 0;
        m_cursor = std::min(m_cursor, Length());
        m_term = std::min(m_term, Length());
    }
    Refresh();
}

// m_cursor is the end that moves and m_term the fixed one; the selection lies between them in
// either order. Leaving m_term alone is what extends the selection.
void CtlEdit::MoveCaret(uint32_t cursor, bool extend) {
    m_cursor = std::min(cursor, Length());
    if (!extend)
        m_term = m_cursor;
}

// Steps back over spaces and then over the word before them: from the end of "one two " it gives
// 4. At a word's first character it goes to the word before, which is what Ctrl+Left needs to keep
// moving.
uint32_t CtlEdit::PrevWordStart(uint32_t index) const {
    uint32_t i = std::min(index, Length());
    while (i && IsSpace(m_text[i - 1]))
        --i;
    while (i && !IsSpace(m_text[i - 1]))
        --i;
    return i;
}

// Steps over the rest of the word and then the spaces after it, landing on a word's first
// character or the end: from 0 in "one two" it gives 4.
uint32_t CtlEdit::NextWordStart(uint32_t index) const {
    uint32_t i = std::min(index, Length()), length = Length();
    while (i < length && !IsSpace(m_text[i]))
        ++i;
    while (i < length && IsSpace(m_text[i]))
        ++i;
    return i;
}

// The size is invalidated as well as the content, because FRAME_MSG_MEASURE derives the wanted
// size from the shown text.
void CtlEdit::Refresh() {
    FrameClearContent(m_frameId);
    FrameInvalidateSize(m_frameId);
}

// For changes that come from the user. The parent's handler runs inside this call and may destroy
// the control, so callers do nothing with the record afterwards.
void CtlEdit::Changed() {
    Refresh();
    FrameNotifyParent(m_frameId, CTLEDIT_NOTIFY_CHANGED, 0, 0);
}

// --- Keys and the mouse (single line; the multi-line form adds its own) ------------

bool CtlEdit::KeyDown(uint32_t styles, const FrameKeyMsg* key) {
    // True means the key was used here; the frame procedure then refreshes and reports a moved
    // caret to the input method. Escape, Enter and Tab return false right after telling the
    // parent, so the record is not touched again if the handler destroyed the control.
    bool ctrl = key->modifiers & EVENT_MODIFIER_CTRL, shift = key->modifiers & EVENT_MODIFIER_SHIFT;
    uint32_t first = SelFirst(), term = SelTerm();
    switch (key->key) {
    case KEY_CAPS_LOCK: return false;
    case KEY_ESCAPE: FrameNotifyParent(m_frameId, CTLEDIT_NOTIFY_ESCAPE, 0, 0); return false;
    case KEY_ENTER:
    case KEY_PAD_ENTER: FrameNotifyParent(m_frameId, CTLEDIT_NOTIFY_ENTER, 0, 0); return false;
    case KEY_TAB: FrameNotifyParent(m_frameId, CTLEDIT_NOTIFY_TAB, 0, 0); return false;
    case KEY_BACKSPACE:
    case KEY_DELETE: {
        if (m_readOnly)
            return true;
        // Without a selection the range grows by one character to the left or right. At the start
        // or end of the text it stays empty and nothing is deleted or notified.
        if (first == term) {
            if (key->key == KEY_BACKSPACE && first)
                --first;
            else if (key->key == KEY_DELETE && term < Length())
                ++term;
        }
        if (first == term)
            return true;
        CompleteComposition();
        DeleteRange(first, term);
        // Deleting can bring new neighbours together: without its space, "Hel Lo" becomes "Hello"
        // again under capitalizing. The input method is told even if the filter changes nothing,
        // because the deletion itself changed the text.
        ApplyFilter(styles, true, true);
        Changed();
        return true;
    }
    case KEY_END: MoveCaret(Length(), shift); return true;
    case KEY_HOME: MoveCaret(0, shift); return true;
    case KEY_LEFT:
    case KEY_RIGHT: {
        bool right = key->key == KEY_RIGHT;
        // With Ctrl the caret moves by words. Without Ctrl or Shift a selection collapses to its
        // edge on the side of the arrow instead of moving one further. Otherwise it moves one
        // character, with the test for 0 keeping the unsigned index from wrapping.
        if (ctrl)
            MoveCaret(right ? NextWordStart(m_cursor) : PrevWordStart(m_cursor), shift);
        else if (first != term && !shift)
            MoveCaret(right ? term : first, false);
        else
            MoveCaret(right ? std::min(m_cursor + 1, Length()) : (m_cursor ? m_cursor - 1 : 0), shift);
        return true;
    }
    case KEY_A:
        if (!ctrl)
            return false;
        // The caret goes to the end and the fixed end to 0, so that Shift with an arrow then
        // shrinks the selection from the right.
        m_cursor = Length();
        m_term = 0;
        return true;
    case KEY_C:
        if (ctrl)
            Copy(styles);
        // Without Ctrl the key is reported as unused; the letter itself arrives separately through
        // FRAME_MSG_CHAR.
        return ctrl;
    case KEY_V:
        if (ctrl)
            Paste(styles);
        return ctrl;
    case KEY_X:
        if (!ctrl)
            return false;
        if (!m_readOnly && Copy(styles)) {
            // The range is the one read at the top of this method; copying does not move the
            // selection.
            DeleteRange(first, term);
            ApplyFilter(styles, true, true);
            Changed();
        }
        return true;
    default: return false;
    }
}

// Width of the first count characters, measured in a rectangle so large that it cannot wrap or cut
// them. Drawing and hit testing both use it, which keeps the caret where the click put it.
float CtlEdit::MeasureTo(const wchar_t* text, uint32_t count) {
    if (!count)
        return 0;
    FrameRect big = {0, 0, 1e6f, 1e6f};
    return FrameMeasureText(m_frameId, text, (int32_t)count, big, FRAME_TEXT_SINGLE_LINE, -1, 0).width;
}

// Binary search over the widths of text prefixes, which must not shrink as characters are added.
// It finds the last boundary at or before x and then picks the nearer of that and the next.
uint32_t CtlEdit::NearestBoundary(const wchar_t* text, uint32_t length, float x) {
    uint32_t lo = 0, hi = length;  // the last boundary at or before x lies in [lo, hi]
    while (lo < hi) {
        // Rounded up so that lo = mid always advances; with lo 0 and hi 1 a rounded-down middle
        // would stay 0 and never end.
        uint32_t mid = (lo + hi + 1) / 2;
        if (MeasureTo(text, mid) <= x)
            lo = mid;
        else
            hi = mid - 1;
    }
    // With characters 10 wide and x = 17 the search gives 1; the next boundary is 3 away and this
    // one 7, so the result is 2. A tie, x = 15, stays at 1.
    if (lo < length && MeasureTo(text, lo + 1) - x < x - MeasureTo(text, lo))
        ++lo;
    return lo;
}

uint32_t CtlEdit::CaretFromPoint(FramePoint point) {
    // The text behind a shown hint is empty, so 0 is the one valid index.
    if (HintShown())
        return 0;
    float    x = point.x - m_textOffset;
    FrameRect content = FrameGetContentRect(m_frameId);
    if (x <= 0)
        return 0;
    // A point right of the field means the end of the text, even when scrolled text continues
    // beyond the edge.
    if (point.x > content.right - content.left)
        return Length();
    uint32_t length = 0;
    // The shown text is measured, since the stars of a password have other widths than its
    // characters.
    const wchar_t* text = DisplayText(FrameTestStyles(m_frameId, 0xffffffffu), &length);
    return NearestBoundary(text, length, x);
}

// --- Drawing ---------------------------------------------------------------------------

void CtlEdit::AddPart(uint32_t part, const FrameRect& rect, uint32_t layer) {
    // The y axis points up, so top must not be below bottom. Inverted rectangles are dropped,
    // while zero width passes.
    if (rect.right >= rect.left && rect.top >= rect.bottom)
        FrameAddColorRect(m_frameId, part, 0, rect, layer, nullptr);
}

void CtlEdit::ShownSelection(uint32_t* first, uint32_t* term, bool* caret, uint32_t) const {
    *first = SelFirst();
    *term = SelTerm();
    *caret = !m_readOnly && *first == *term;
    if (!m_composing)
        return;
    // In this mode the range sent with the composition is shown in place of the caret, and Draw
    // puts it on the caret's layer.
    if (m_blinkSelection) {
        *first = m_compFirst;
        *term = m_compTerm;
        *caret = false;
        return;
    }
    // The caret at the first target clause; the selection to the last one's end.
    bool found = false;
    // With clauses 0 to 2 of kind 2, 2 to 4 of kind 1 and 4 to 6 of kind 3, the selection runs
    // from 2 to 6 and the caret stands at 2. If no clause has kind 1 or 3, the ordinary selection
    // and caret set above remain.
    for (const CtlEditClause& clause : m_clauses) {
        if (clause.kind != 1 && clause.kind != 3)
            continue;
        if (!found)
            *first = clause.first;
        *term = clause.term;
        found = true;
    }
    if (found) {
        *caret = !m_readOnly;
        if (*term < *first)
            *term = *first;
    }
}

void CtlEdit::ForEachMark(uint32_t length,
                          const std::function<void(uint32_t, uint32_t, uint32_t)>& mark) const {
    // Highlights are one kind per character, and equal neighbours are joined into one rectangle.
    // Kinds 0, 1, 1, 2 give part 3 for 1 to 3 and part 4 for 3 to 4; kind 0 draws nothing. The
    // list may be shorter or longer than the text.
    for (uint32_t i = 0; i < m_highlights.Count() && i < length;) {
        uint32_t kind = m_highlights[i], j = i + 1;
        while (j < m_highlights.Count() && j < length && m_highlights[j] == kind)
            ++j;
        if (kind)
            mark(kind + 2, i, j);
        i = j;
    }
    if (!m_composing)
        return;
    // Clamped again, because the length limit can cut the text after the clauses were stored.
    for (const CtlEditClause& clause : m_clauses)
        mark(clause.kind + 5, std::min(clause.first, length), std::min(clause.term, length));
}

// The input method's window goes at the composition caret: its rectangle in
// window pixels (y down).
static void PlaceImeWindow(uint32_t frameId, const FrameRect& local) {
    // The local rectangle is relative to the frame's lower left corner with y up. Adding the
    // frame's position and subtracting from the root height turns it over: height 600, frame
    // bottom 100 and local top 20 give 480 at scale 1.
    FrameRect frame = FrameGetRect(frameId);
    float     scale = FrameGetScale();
    float     height = FrameGetRootSize().height;
    // The scale is a divisor below.
    if (scale <= 0)
        return;
    auto px = [scale](float v) { return (int32_t)std::lround(v / scale); };
    ImeSetTextExtent(px(frame.left + local.left), px(height - (frame.bottom + local.top)),
                     px(frame.left + local.right), px(height - (frame.bottom + local.bottom)));
}

// The offset change that brings pos between low and high, in whole scroll steps: pos 250 with high
// 200 is 50 too far and gives -80, pos -10 with low 0 gives 80. Inside the range it is 0.
static float Shift(float pos, float low, float high) {
    if (pos > high)
        return -std::ceil((pos - high) / SCROLL_STEP) * SCROLL_STEP;
    if (pos < low)
        return std::ceil((low - pos) / SCROLL_STEP) * SCROLL_STEP;
    return 0;
}

// Scrolls the line so that the caret is in view, then adds whatever belongs to the layers asked
// for. The scroll offset is kept in the record, because CaretFromPoint needs the same one to place
// a click.
void CtlEdit::Draw(uint32_t styles, const FramePaintMsg* paint) {
    const FrameRect c = CtlEditTextArea(m_frameId);
    float    width = c.right - c.left, lineHeight = FrameGetFontHeight(m_frameId);
    uint32_t length = 0;
    const wchar_t* text = DisplayText(styles, &length);
    uint32_t first, term;
    bool     caret;
    ShownSelection(&first, &term, &caret, styles);
    first = std::min(first, length);
    term = std::min(term, length);
    // The indices refer to the real text, which is empty under a hint, so the caret stands before
    // the hint.
    uint32_t cursor = HintShown() ? 0 : std::min(m_cursor, length);
    uint32_t other = HintShown() ? 0 : std::min(m_term, length);
    float textWidth = MeasureTo(text, length);
    float caretX = MeasureTo(text, cursor), otherX = MeasureTo(text, other);
    float margin = m_candidate ? 1.2f * lineHeight : 0;
    // The caret is brought into view, then the other end of the selection, then the caret again.
    // If the selection is wider than the field both cannot be seen, and the last step lets the
    // caret win.
    m_textOffset += Shift(caretX + m_textOffset, margin, width);
    m_textOffset += Shift(otherX + m_textOffset, margin, width);
    m_textOffset += Shift(caretX + m_textOffset, margin, width);
    // Holds long text against the right edge and short text at the left margin. Width 200 and text
    // 500 allow no offset below -300; with text 50 the lower bound is 150, and the minimum,
    // applied last, brings it back to the margin.
    m_textOffset = std::min(std::max(m_textOffset, width - textWidth), margin);

    float x0 = c.left + m_textOffset;
    // One font height centred in the area, so that marks and caret line up with the vertically
    // centred text.
    float bottom = c.bottom + (c.top - c.bottom - lineHeight) / 2, top = bottom + lineHeight;
    // The paint message names the layers to rebuild as a bit mask; adding to others would
    // duplicate their content.
    if (paint->layers & (1u << CTL_LAYER_TEXT)) {
        const float rect[4] = {x0, c.bottom, x0 + std::max(textWidth, width) + 1, c.top};
        // Sent as a message so that a procedure layered over this one can draw the text its own
        // way. The default in ClassMsg adds it to the text layer.
        FrameSendTextMsg(m_frameId, CTLEDIT_MSG_DRAW_TEXT, text, (int32_t)length, rect,
                         FRAME_TEXT_SINGLE_LINE | FRAME_TEXT_VCENTER, -1, 0, 0, nullptr);
    }
    if (paint->layers & (1u << CTLEDIT_LAYER_HIGHLIGHT)) {
        ForEachMark(length, [&](uint32_t part, uint32_t a, uint32_t b) {
            AddPart(part, {x0 + MeasureTo(text, a), bottom, x0 + MeasureTo(text, b), top}, CTLEDIT_LAYER_HIGHLIGHT);
        });
    }
    uint32_t selLayer = m_composing && m_blinkSelection ? CTLEDIT_LAYER_CARET : CTLEDIT_LAYER_SELECTION;
    if ((paint->layers & (1u << selLayer)) && first < term)
        AddPart(PART_SELECTION, {x0 + MeasureTo(text, first), bottom, x0 + MeasureTo(text, term), top}, selLayer);
    if (paint->layers & (1u << CTLEDIT_LAYER_CARET)) {
        // During a composition the caret stands at the start of the range chosen by
        // ShownSelection, not at m_cursor.
        float x = x0 + MeasureTo(text, m_composing ? first : cursor);
        float half = FrameGetScale();  // two pixels wide
        float left = x - half, right = x + half;
        // A caret at the very edge is moved inwards by one unit so that it is not cut off.
        if (right > c.right) {
            left -= 1;
            right -= 1;
        } else if (left < c.left) {
            left += 1;
            right += 1;
        }
        if (caret && FrameHasKeyFocus(m_frameId))
            AddPart(PART_CARET, {left, bottom, right, top}, CTLEDIT_LAYER_CARET);
        // The input method's window follows the caret here, so it is placed again each time this
        // layer is painted.
        if (m_candidate) {
            float size = std::max(16 * FrameGetFontScale(), lineHeight);
            m_imeCaret = {x, bottom};
            FrameRect part = {x, top - size, x + size, top};
            AddPart(PART_IME_CARET, part, CTLEDIT_LAYER_CARET);
            PlaceImeWindow(m_frameId, part);
        }
    }
}

// --- Input method ---------------------------------------------------------------------

static void TakeComposition(CtlEdit* edit, uint32_t styles, const FrameImeCompositionMsg* msg) {
    // The text up to its terminator and inside the given count.
    uint32_t length = 0;
    // A null text counts as empty and leaves just the terminator.
    while (msg->text && length < msg->textChars && msg->text[length])
        ++length;
    // The message carries the full text and not a change, matching ImeUpdate, which hands over the
    // whole field.
    edit->m_text.Trim(0);
    if (length)
        edit->m_text.Append(msg->text, length);
    edit->m_text.Add(0);
    // The positions come from outside and may lie past the text; each is limited to its length,
    // and each end to at least its start.
    auto clamp = [length](uint32_t v) { return std::min(v, length); };
    edit->m_compFirst = clamp(msg->head[0]);
    edit->m_compTerm = std::max(edit->m_compFirst, clamp(msg->head[1]));
    edit->m_cursor = edit->m_term = clamp(msg->head[2]);
    edit->m_composing = msg->head[3] != 0;
    edit->m_blinkSelection = msg->head[4] != 0;
    edit->m_clauses.Trim(0);
    const uint8_t* runs = (const uint8_t*)msg->runs;
    for (uint32_t i = 0; runs && i < msg->runCount; ++i) {
        uint32_t run[3];
        // Each run is 12 bytes, three 32-bit values for start, end and kind. It is copied out
        // because the data need not be aligned.
        memcpy(run, runs + 12 * i, sizeof(run));
        CtlEditClause clause = {clamp(run[0]), clamp(run[1]), std::min(run[2], 6u)};
        if (clause.term < clause.first)
            clause.term = clause.first;
        edit->m_clauses.Add(clause);
    }
    // With the composition running this enforces just the length limit.
    edit->ApplyFilter(styles, true, false);
}

// Opens the window on first use and passes it the data; later calls reach the same child. Without
// a procedure for it nothing opens, so a control can do without these windows.
static void OpenImeChild(const FrameMsgHdr* hdr, uint32_t code, void* data) {
    uint32_t child = FrameGetChild(hdr->frameId, code);
    if (!child) {
        CtlEditChildProcs procs = ChildProcs(hdr->frameId);
        FrameProc proc = code == CHILD_CANDIDATES ? procs.candidateList : procs.readingWindow;
        if (!proc)
            return;
        child = FrameCreate(hdr->frameId, CHILD_STYLES, code, proc, nullptr, nullptr);
    }
    if (FrameIsValid(child))
        FrameSendMsg(child, FRAME_MSG_EX, data, nullptr);
}

// Ends everything the input method has open for this field. The m_imeOpen test makes a second call
// harmless. The parent is told last, with the state already cleared, and may destroy the control,
// so the caller must check the frame before using the record.
static void CloseIme(CtlEdit* edit) {
    if (!edit->m_imeOpen)
        return;
    if (edit->m_composing)
        ImeCommand(IME_COMPOSITION_ENDED);
    edit->m_composing = false;
    edit->m_clauses.Trim(0);
    if (FrameGetChild(edit->m_frameId, CHILD_CANDIDATES)) {
        // The device is told that the candidates closed only if their window was open.
        DestroyChild(edit->m_frameId, CHILD_CANDIDATES);
        ImeCommand(IME_CANDIDATES_CLOSED);
    }
    DestroyChild(edit->m_frameId, CHILD_READING);
    ImeCommand(IME_DISABLE);
    edit->m_imeOpen = false;
    FrameNotifyParent(edit->m_frameId, CTLEDIT_NOTIFY_CHANGED, 0, 0);
}

// --- Caps-lock indicator of passwords -------------------------------------------------------

static void CapsUpdate(const FrameMsgHdr* hdr) {
    if (!(hdr->styles & CTLEDIT_STYLE_PASSWORD))
        return;
    uint32_t child = FrameGetChild(hdr->frameId, CHILD_CAPS);
    bool     on = FrameIsKeyToggled(KEY_CAPS_LOCK) && FrameHasKeyFocus(hdr->frameId);
    // Created the first time caps lock is on while the field has the focus, and only if a layered
    // procedure supplies a text. Afterwards the same child is faded in and out and never destroyed
    // here.
    if (on && !child) {
        CtlEditCapsText caps = {nullptr, nullptr};
        FrameSendMsg(hdr->frameId, CTLEDIT_MSG_CAPS_TEXT, nullptr, &caps);
        if (!caps.text)
            return;
        child = FrameCreate(hdr->frameId, CHILD_STYLES, CHILD_CAPS, CtlTextProc, &caps.text, nullptr);
        if (!FrameIsValid(child))
            return;
        if (caps.tooltip)
            FrameSetTooltip(child, 0, CtlTextProc, &caps.tooltip, sizeof(caps.tooltip));
        FrameFade(child, 0, 1, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    } else if (child) {
        // Starts from the present opacity, so a fade that is turned round midway does not jump.
        float opacity = FrameGetOpacity(child);
        FrameFade(child, opacity, on ? 1.0f : 0.0f, FADE_SECONDS, FRAME_FADE_FROM_SOURCE);
    }
}

static void CapsFadeOut(const FrameMsgHdr* hdr) {
    if (!(hdr->styles & CTLEDIT_STYLE_PASSWORD))
        return;
    if (uint32_t child = FrameGetChild(hdr->frameId, CHILD_CAPS))
        FrameFade(child, 1, 0, FADE_SECONDS, 0);
}

static void CapsPlace(const FrameMsgHdr* hdr) {
    uint32_t child = FrameGetChild(hdr->frameId, CHILD_CAPS);
    if (!child)
        return;
    FrameSize size = FrameMeasureSize(child, {200, 1000});
    FrameRect content = FrameGetContentRect(hdr->frameId);
    float     h = content.top - content.bottom;
    // Placed outside the field, 16 units to its left, and centred on its height.
    FrameSetRect(child, {-CTLEDIT_INSET - 16 - size.width, (h - size.height) / 2}, size);
}

// --- Focus and mouse ---------------------------------------------------------------------

static void FocusGained(const FrameMsgHdr* hdr, CtlEdit* edit) {
    CapsUpdate(hdr);
    // The flag pairs each begin with one end, whether the focus is lost or the control destroyed.
    if (edit->m_secret && !edit->m_secretInput) {
        edit->m_secretInput = true;
        EventRecordSecretBegin();
    }
    // An editable field selects all its text on focus, so typing replaces it, unless the style
    // keeps the selection.
    if (!edit->m_readOnly && !(hdr->styles & CTLEDIT_STYLE_KEEP_SELECTION)) {
        edit->m_cursor = edit->Length();
        edit->m_term = 0;
    }
    edit->Refresh();
    FrameNotifyParent(hdr->frameId, CTLEDIT_NOTIFY_FOCUS, 0, 0);
    // The parent's handler may have destroyed the control; the record must not be used before this
    // test.
    if (!FrameIsValid(hdr->frameId) || !(hdr->styles & CTLEDIT_STYLE_ENABLE_IME))
        return;
    if (!edit->m_imeOpen) {
        edit->m_imeOpen = true;
        ImeCommand(IME_ENABLE);
    }
    // The text is sent in full, because the input method may still hold that of another field.
    edit->ImeUpdate(hdr->styles, true);
}

static void FocusLost(const FrameMsgHdr* hdr, CtlEdit* edit) {
    CapsFadeOut(hdr);
    if (edit->m_secretInput) {
        edit->m_secretInput = false;
        EventRecordSecretEnd();
    }
    CloseIme(edit);
    // Closing the input method notifies the parent, which may have destroyed the control.
    if (!FrameIsValid(hdr->frameId))
        return;
    if (!(hdr->styles & CTLEDIT_STYLE_KEEP_SELECTION))
        edit->m_term = edit->m_cursor;
    edit->Refresh();
    FrameNotifyParent(hdr->frameId, CTLEDIT_NOTIFY_FOCUS_LOST, 0, 0);
}

static void MouseDown(CtlEdit* edit, const FrameMouseMsg* mouse) {
    if (mouse->button != 0)
        return;
    edit->m_mouse = {mouse->x, mouse->y};
    // A click during a composition ends it and does no more; the caret is not moved with it.
    if (edit->m_composing) {
        edit->CompleteComposition();
        return;
    }
    uint32_t cursor = edit->CaretFromPoint(edit->m_mouse);
    if (mouse->doubleClick) {
        // A double click at 5 in "one two three" sets the fixed end to 4 and the caret to 8, so
        // the space after "two" is selected too.
        edit->m_term = edit->PrevWordStart(cursor);
        edit->m_cursor = edit->NextWordStart(cursor);
    } else {
        edit->MoveCaret(cursor, (mouse->modifiers & EVENT_MODIFIER_SHIFT) != 0);
    }
    edit->Refresh();
}

static void MouseMove(CtlEdit* edit, const FrameMouseMsg* mouse) {
    if (!(mouse->buttonState & FRAME_MOUSE_LEFT) || edit->m_composing)
        return;
    float dx = mouse->x - edit->m_mouse.x, dy = mouse->y - edit->m_mouse.y;
    // Ignores a move that stays on the pressed point. After a double click it would otherwise pull
    // the caret back to that point and shrink the selected word.
    if (dx * dx + dy * dy <= 1.1920929e-7f)
        return;
    edit->MoveCaret(edit->CaretFromPoint({mouse->x, mouse->y}), true);
    edit->Refresh();
}

// --- The procedure -------------------------------------------------------------------------

static void CheckStyles(uint32_t styles) {
    ASSERT(!((styles & CTLEDIT_STYLE_ENABLE_IME) && (styles & CTLEDIT_STYLE_PASSWORD)));
    ASSERT(!((styles & CTLEDIT_STYLE_MULTIWORD) && !(styles & (CTLEDIT_STYLE_ALPHA | CTLEDIT_STYLE_NUMERIC))));
    ASSERT(!((styles & CTLEDIT_STYLE_MULTIWORD) && (styles & CTLEDIT_STYLE_NO_WHITESPACE)));
}

static uint32_t ClassMsg(const FrameMsgHdr* hdr, CtlEdit* edit, void* param, void* result) {
    switch (hdr->msgId) {
    case CTLEDIT_MSG_IS_READ_ONLY:
        ASSERT(result);
        *(uint32_t*)result = edit->m_readOnly ? 1 : 0;
        return 1;
    case CTLEDIT_MSG_GET_TEXT: {
        const CtlEditGetTextParam* get = (const CtlEditGetTextParam*)param;
        ASSERT(get && get->buffer);
        uint32_t length = edit->Length();
        // The filter keeps a separator at the end while the next word may follow. Readers get the
        // text without it, and the length message trims it in the same way.
        if ((hdr->styles & CTLEDIT_STYLE_MULTIWORD) && length && IsSpace(edit->m_text[length - 1]))
            --length;
        if (!get->chars)
            return 1;
        // Longer text is cut to leave room for the terminator; with chars 0 the buffer is not
        // touched.
        length = std::min(length, get->chars - 1);
        memcpy(get->buffer, edit->m_text.Ptr(), length * sizeof(wchar_t));
        get->buffer[length] = 0;
        return 1;
    }
    case CTLEDIT_MSG_GET_TEXT_LENGTH: {
        ASSERT(result);
        uint32_t length = edit->Length();
        if ((hdr->styles & CTLEDIT_STYLE_MULTIWORD) && length && IsSpace(edit->m_text[length - 1]))
            --length;
        *(uint32_t*)result = length;
        return 1;
    }
    case CTLEDIT_MSG_SET_HIGHLIGHTS: {
        const CtlEditHighlights* h = (const CtlEditHighlights*)param;
        uint32_t count = h ? h->count : 0;
        // An unchanged list returns before the refresh, so a parent may send its highlights after
        // every change at no cost in redrawing.
        if (count == edit->m_highlights.Count() &&
            (!count || !memcmp(h->kinds, edit->m_highlights.Ptr(), count * sizeof(uint32_t))))
            return 1;
        edit->m_highlights.Trim(0);
        if (count)
            edit->m_highlights.Append(h->kinds, count);
        edit->Refresh();
        return 1;
    }
    case CTLEDIT_MSG_SET_MAX_CHARS:
        edit->SetMaxChars((uint32_t)(uintptr_t)param);
        return 1;
    case CTLEDIT_MSG_SET_READ_ONLY:
        edit->m_readOnly = (uintptr_t)param != 0;
        // A running composition ends whichever way the setting goes, since its clauses would no
        // longer be updated in a read-only field.
        if (edit->m_composing) {
            ImeCommand(IME_COMPOSITION_ENDED);
            edit->m_composing = false;
            edit->m_clauses.Trim(0);
        }
        edit->Refresh();
        return 1;
    case CTLEDIT_MSG_SET_HINT: {
        const wchar_t* coded = (const wchar_t*)param;
        if (coded && *coded) {
            edit->m_hint.SetCoded(hdr->frameId, coded);
            FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        } else {
            // Pending decoding is cancelled so that a late result does not bring back a hint that
            // was removed.
            FrameTextDecodeCancelAll(hdr->frameId);
            edit->m_hint.text.Trim(0);
            edit->m_hint.decodedStart = -1;
        }
        edit->Refresh();
        return 1;
    }
    case CTLEDIT_MSG_SET_SELECTION: {
        const CtlEditSelection* sel = (const CtlEditSelection*)param;
        ASSERT(sel);
        // The count includes the terminator, so an index equal to the length, the end of the text,
        // is valid.
        ASSERT(sel->cursor < edit->m_text.Count());
        ASSERT(sel->term < edit->m_text.Count());
        edit->m_cursor = sel->cursor;
        edit->m_term = sel->term;
        edit->Refresh();
        edit->ImeUpdate(hdr->styles, false);
        return 1;
    }
    case CTLEDIT_MSG_SET_TEXT:
        ASSERT(param);
        edit->SetText(hdr->styles, (const wchar_t*)param);
        return 1;
    case CTLEDIT_MSG_DRAW_TEXT: {
        const FrameTextMsg* text = (const FrameTextMsg*)param;
        FrameRect rect = {text->rect[0], text->rect[1], text->rect[2], text->rect[3]};
        FrameAddText(hdr->frameId, text->text, text->count, rect, text->layoutFlags, text->style, text->fontFlags,
                     text->color, nullptr, nullptr, CTL_LAYER_TEXT);
        return 1;
    }
    case CTLEDIT_MSG_CAPS_TEXT:
    // Returning 0 without touching the result tells the asker to use its defaults.
    case CTLEDIT_MSG_CHILD_PROCS:
        return 0;
    default:
        return FrameDefProc(hdr, param, result);
    }
}

uint32_t CtlEditProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Null before FRAME_MSG_CREATE, as when the base is asked for, and after FRAME_MSG_DESTROY.
    CtlEdit* edit = hdr->param ? Record(hdr) : nullptr;
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE: {
        FrameGetBaseMsg* base = (FrameGetBaseMsg*)param;
        CheckStyles(*base->styles);
        *base->styles |= CTL_STYLE_TAB_STOP;
        *base->baseProc = CtlDefProc;
        return 0;
    }
    case FRAME_MSG_CREATE:
        ASSERT(!edit);
        if (hdr->styles & CTLEDIT_STYLE_MULTILINE)
            edit = new CtlEditMl(hdr->frameId);
        else
            edit = new CtlEdit(hdr->frameId);
        // Fixed at creation; wiping and secret recording follow this flag and not later style
        // changes.
        edit->m_secret = (hdr->styles & (CTLEDIT_STYLE_PASSWORD | CTLEDIT_STYLE_SECRET)) != 0;
        *hdr->param = (uintptr_t)edit;
        break;
    case FRAME_MSG_CREATED:
        edit->ResetView();
        break;
    case FRAME_MSG_DESTROY:
        if (edit) {
            if (edit->m_composing)
                ImeCommand(IME_COMPOSITION_ENDED);
            delete edit;
            *hdr->param = 0;
        }
        break;
    case FRAME_MSG_ADD_RECT: {
        const FrameAddRectMsg* add = (const FrameAddRectMsg*)param;
        ASSERT(add->kind != 2);
        uint32_t color = PartColor(add->kind);
        FrameRect rect = add->rect;
        // The background is lighter while the field can be typed into, and one unit smaller on
        // each side.
        if (add->kind == PART_BACKGROUND) {
            color = FrameHasKeyFocus(hdr->frameId) && !edit->m_readOnly ? 0xFF555555 : 0xFF464646;
            rect = {rect.left + 1, rect.bottom + 1, rect.right - 1, rect.top - 1};
        }
        if (!color)
            break;
        CtlAddColorQuad(hdr->frameId, rect, color, add->layer, add->model);
        return 1;
    }
    case FRAME_MSG_CHAR:
        if (hdr->styles & CTLEDIT_STYLE_PASSWORD)
            CapsFadeOut(hdr);
        edit->TypeChar(hdr->styles, (wchar_t)(((const FrameKeyMsg*)param)->key & 0xFFFF));
        break;
    case FRAME_MSG_PAINT:
        edit->Draw(hdr->styles, (const FramePaintMsg*)param);
        break;
    case FRAME_MSG_QUERY_RECT:
        if (result) {
            float* insets = (float*)result;
            insets[0] = insets[1] = insets[2] = insets[3] = CTLEDIT_INSET;
        }
        return 1;
    case MSG_IME_LIST_UPDATE:
        // An update does not open the list; without an open one it is ignored.
        if (FrameGetChild(hdr->frameId, CHILD_CANDIDATES))
            OpenImeChild(hdr, CHILD_CANDIDATES, param);
        break;
    case MSG_IME_LIST_CLOSE:
        DestroyChild(hdr->frameId, CHILD_CANDIDATES);
        break;
    case MSG_IME_LIST_OPEN:
        OpenImeChild(hdr, CHILD_CANDIDATES, param);
        break;
    case MSG_IME_STATUS: {
        const FrameImeStatusRelayMsg* status = (const FrameImeStatusRelayMsg*)param;
        edit->m_candidate = status && (status->type || status->status);
        edit->Refresh();
        break;
    }
    case MSG_IME_READING_CLOSE:
        DestroyChild(hdr->frameId, CHILD_READING);
        break;
    case MSG_IME_READING:
        OpenImeChild(hdr, CHILD_READING, param);
        break;
    case MSG_IME_CARET: {
        const FrameImeWordsMsg* words = (const FrameImeWordsMsg*)param;
        uint32_t length = edit->Length();
        edit->m_cursor = edit->m_term = std::min(words->words[0], length);
        // This moves the caret and the range within text already received; the text itself is
        // unchanged.
        edit->m_compFirst = std::min(words->words[1], length);
        edit->m_compTerm = std::max(edit->m_compFirst, std::min(words->words[2], length));
        edit->Refresh();
        break;
    }
    case MSG_IME_COMPOSITION:
        // Drops compositions that arrive after the focus was lost or while the field is read-only.
        if (edit->m_readOnly || !edit->m_imeOpen)
            break;
        TakeComposition(edit, hdr->styles, (const FrameImeCompositionMsg*)param);
        edit->Changed();
        break;
    case FRAME_MSG_KEY_DOWN: {
        const FrameKeyMsg* key = (const FrameKeyMsg*)param;
        if (key->key == KEY_CAPS_LOCK)
            CapsUpdate(hdr);
        // Remembered so that the input method hears of the caret only if the key moved it.
        uint32_t cursor = edit->m_cursor, term = edit->m_term;
        if (edit->KeyDown(hdr->styles, key) && FrameIsValid(hdr->frameId)) {
            // Read again, because the key may have run the parent's handler.
            edit = Record(hdr);
            edit->Refresh();
            if (edit->m_cursor != cursor || edit->m_term != term)
                edit->ImeUpdate(hdr->styles, false);
        }
        break;
    }
    case FRAME_MSG_KEY_FOCUS:
        if ((uint32_t)(uintptr_t)param)
            FocusGained(hdr, edit);
        else
            FocusLost(hdr, edit);
        break;
    case FRAME_MSG_MOUSE_DOWN:
        MouseDown(edit, (const FrameMouseMsg*)param);
        break;
    case FRAME_MSG_MOUSE_MOVE:
        MouseMove(edit, (const FrameMouseMsg*)param);
        break;
    case FRAME_MSG_MOUSE_WHEEL:
        // For the wheel message the button field carries the signed rotation.
        edit->Wheel((int32_t)((const FrameMouseMsg*)param)->button);
        break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* notify = (const FrameNotifyMsg*)param;
        if (notify->childCode == CTLEDIT_CHILD_SCROLL && FrameHasClass(notify->childId, CtlScrollProc))
            edit->ScrollNotify(notify);
        break;
    }
    case FRAME_MSG_SIZE:
        CapsPlace(hdr);
        break;
    case FRAME_MSG_MEASURE: {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
        uint32_t length = 0;
        const wchar_t* text = edit->DisplayText(hdr->styles, &length);
        // Empty text still asks for one line's height. A shown hint is measured like text, as it
        // comes through DisplayText.
        if (length < 1) {
            *measure->wanted = {0, FrameGetFontHeight(hdr->frameId)};
        } else {
            // One line is measured without a width limit; the multi-line form wraps at the width
            // offered.
            uint32_t flags = (hdr->styles & CTLEDIT_STYLE_MULTILINE) ? 0u : (uint32_t)FRAME_TEXT_SINGLE_LINE;
            FrameRect rect = {0, 0, flags ? 1e6f : measure->width, 1e6f};
            *measure->wanted = FrameMeasureText(hdr->frameId, text, (int32_t)length, rect, flags, -1, 0);
        }
        return 0;
    }
    case FRAME_MSG_TEXT_STYLE:
        edit->Refresh();
        break;
    case FRAME_MSG_TEXT_READY:
        if (edit->m_hint.TextReady((const FrameTextReadyMsg*)param))
            edit->Refresh();
        break;
    case FRAME_MSG_LANGUAGE:
        if (edit->m_hint.LanguageChanged(hdr->frameId))
            edit->Refresh();
        break;
    default:
        if (hdr->msgId >= FRAME_MSG_EX && hdr->msgId < FRAME_MSG_UI)
            return ClassMsg(hdr, edit, param, result);
        break;
    }
    return FrameDefProc(hdr, param, result);
}

uint32_t CtlEditIsReadOnly(uint32_t frameId) {
    uint32_t readOnly = 0;
    FrameSendMsg(frameId, CTLEDIT_MSG_IS_READ_ONLY, nullptr, &readOnly);
    return readOnly;
}
void CtlEditGetText(uint32_t frameId, uint32_t chars, wchar_t* buffer) {
    ASSERT(buffer);
    CtlEditGetTextParam get = {chars, buffer};
    // Emptied first, so the caller gets a valid string even if the frame does not answer.
    if (chars)
        buffer[0] = 0;
    FrameSendMsg(frameId, CTLEDIT_MSG_GET_TEXT, &get, nullptr);
}
uint32_t CtlEditGetTextLength(uint32_t frameId) {
    uint32_t length = 0;
    FrameSendMsg(frameId, CTLEDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    return length;
}
// The kinds are copied, so the array need only last through the call. They belong to character
// positions and do not move when text is inserted or deleted, so the caller sends them again after
// a change.
void CtlEditSetHighlights(uint32_t frameId, uint32_t count, const uint32_t* kinds) {
    ASSERT(!count || kinds);
    CtlEditHighlights h = {count, kinds};
    FrameSendMsg(frameId, CTLEDIT_MSG_SET_HIGHLIGHTS, &h, nullptr);
}
// The count includes the terminator: pass 11 to allow 10 characters.
void CtlEditSetMaxChars(uint32_t frameId, uint32_t count) {
    ASSERT(count >= 1);
    FrameSendMsg(frameId, CTLEDIT_MSG_SET_MAX_CHARS, (void*)(uintptr_t)count, nullptr);
}
void CtlEditSetReadOnly(uint32_t frameId, uint32_t readOnly) {
    FrameSendMsg(frameId, CTLEDIT_MSG_SET_READ_ONLY, (void*)(uintptr_t)readOnly, nullptr);
}
void CtlEditSetHint(uint32_t frameId, const wchar_t* codedString) {
    FrameSendMsg(frameId, CTLEDIT_MSG_SET_HINT, (void*)codedString, nullptr);
}
void CtlEditSetSelection(uint32_t frameId, uint32_t cursor, uint32_t term) {
    CtlEditSelection sel = {cursor, term};
    FrameSendMsg(frameId, CTLEDIT_MSG_SET_SELECTION, &sel, nullptr);
}
// The text is copied, filtered and cut to the limit, so reading it back may give something else.
void CtlEditSetText(uint32_t frameId, const wchar_t* text) {
    ASSERT(text);
    FrameSendMsg(frameId, CTLEDIT_MSG_SET_TEXT, (void*)text, nullptr);
}
