// What the two forms of the edit control share: the text with its caret and
// selection, the filter, the clipboard, the input method and the drawing of
// parts. The single-line form scrolls its text sideways; the multi-line form
// wraps it into lines shown through a scroll bar.
#pragma once
#include "engine/controls/CtlLabel.h"
#include "engine/controls/CtlShared.h"
#include "base/os/win32/OsInput.h"
#include "engine/event/Event.h"

#include <functional>

// Children and content layers (the text in CTL_LAYER_TEXT).
enum : uint32_t {
    CTLEDIT_CHILD_SCROLL    = 0,
    CTLEDIT_LAYER_HIGHLIGHT = 4,
    CTLEDIT_LAYER_CARET     = 7,
    CTLEDIT_LAYER_SELECTION = 8,
};

// Content insets on every side.
constexpr float CTLEDIT_INSET = 4;
// The text area: the frame's content rectangle (inside the margins that
// frame message 19 gives: the edit's own or a skin's) in content space, where
// the text, its marks and the caret are drawn.
inline FrameRect CtlEditTextArea(uint32_t frameId) {
    FrameRect content = FrameGetContentRect(frameId);
    return {0, 0, content.right - content.left, content.top - content.bottom};
}

struct CtlEditClause {
    uint32_t first, term, kind;
};

// One wrapped line of the display text.
struct CtlEditLine {
    uint32_t start;  // index of its first character
    uint32_t drawn;  // characters drawn
    uint32_t end;    // index of the next line's first character
};

class CtlEdit {
public:
    explicit CtlEdit(uint32_t frameId);
    virtual ~CtlEdit();

    // The form's operations.
    virtual uint32_t CaretFromPoint(FramePoint point);
    virtual void     ResetView() {}
    virtual void     Draw(uint32_t styles, const FramePaintMsg* paint);
    virtual bool     KeyDown(uint32_t styles, const FrameKeyMsg* key);
    virtual void     ScrollNotify(const FrameNotifyMsg*) {}
    virtual void     Wheel(int32_t) {}
    virtual void     TextReplaced() { m_cursor = m_term = Length(); }

    uint32_t Length() const { return m_text.Count() - 1; }
    uint32_t SelFirst() const { return m_cursor < m_term ? m_cursor : m_term; }
    uint32_t SelTerm() const { return m_cursor < m_term ? m_term : m_cursor; }
    // The text shown: the text, the hint while the field is empty, '*' for
    // every character of a password.
    const wchar_t* DisplayText(uint32_t styles, uint32_t* length);
    bool           HintShown() const;

    // Edits. Each leaves the filter and the limit applied.
    bool     TypeChar(uint32_t styles, wchar_t ch);
    void     DeleteRange(uint32_t first, uint32_t term);
    void     Insert(const wchar_t* chars, uint32_t count);
    void     ApplyFilter(uint32_t styles, bool contextOnly, bool notifyIme);
    int64_t  FreeRoom() const;
    bool     Copy(uint32_t styles);
    bool     Paste(uint32_t styles);
    void     SetText(uint32_t styles, const wchar_t* text);
    void     SetMaxChars(uint32_t count);
    void     CompleteComposition();
    void     ImeUpdate(uint32_t styles, bool text);
    void     MoveCaret(uint32_t cursor, bool extend);
    uint32_t PrevWordStart(uint32_t index) const;
    uint32_t NextWordStart(uint32_t index) const;
    void     Refresh();
    void     Changed();

    // Drawing helpers: x of a display index on one line of text.
    float    MeasureTo(const wchar_t* text, uint32_t count);
    // The character boundary of text[0, length) nearest to x (x > 0).
    uint32_t NearestBoundary(const wchar_t* text, uint32_t length, float x);
    void  AddPart(uint32_t part, const FrameRect& rect, uint32_t layer);
    // Each highlight run and, while composing, each clause as {part, first, term}
    // within the display text's length.
    // Zeroes the room behind the text (a password's old characters).
    void  WipeSpare();
    void  ForEachMark(uint32_t length, const std::function<void(uint32_t, uint32_t, uint32_t)>& mark) const;
    // The selection and caret shown, the composition considered.
    void  ShownSelection(uint32_t* first, uint32_t* term, bool* caret, uint32_t styles) const;

    uint32_t                m_frameId;
    uint32_t                m_cursor = 0;
    uint32_t                m_term = 0;
    TArray<CtlEditClause>   m_clauses;
    bool                    m_composing = false;
    bool                    m_imeOpen = false;
    bool                    m_blinkSelection = false;
    uint32_t                m_compFirst = 0, m_compTerm = 0;
    bool                    m_candidate = false;
    FramePoint              m_imeCaret = {0, 0};
    float                   m_textOffset = 0;
    uint32_t                m_maxCharCount = 0xFFFF;
    bool                    m_readOnly = false;
    bool                    m_secret = false;      // a password: its storage is wiped, its typing not recorded
    bool                    m_secretInput = false; // holds an EventRecordSecretBegin
    TArray<wchar_t>         m_text;
    CtlLabel                m_hint;
    TArray<uint32_t>        m_highlights;
    FramePoint              m_mouse = {0, 0};
    TArray<wchar_t>         m_display;  // the password mask
};

class CtlEditMl : public CtlEdit {
public:
    explicit CtlEditMl(uint32_t frameId) : CtlEdit(frameId) {}

    uint32_t CaretFromPoint(FramePoint point) override;
    void     ResetView() override;
    void     Draw(uint32_t styles, const FramePaintMsg* paint) override;
    bool     KeyDown(uint32_t styles, const FrameKeyMsg* key) override;
    void     ScrollNotify(const FrameNotifyMsg* notify) override;
    void     Wheel(int32_t value) override;
    void     TextReplaced() override;

private:
    void     Layout(uint32_t styles);
    uint32_t LineOf(uint32_t index) const;
    uint32_t VisibleLines() const;
    uint32_t IndexAtX(uint32_t line, float x);
    void     ScrollLines(int32_t delta);
    float    TextWidth() const;

    TArray<CtlEditLine> m_lines;
    FrameRect           m_content = {0, 0, 0, 0};
    uint32_t            m_displayed[2] = {0, 0};  // first and term of the visible characters
    int32_t             m_firstLine = -1;         // the first line to show; -1 keeps the view
    uint32_t            m_topLine = 0;            // the first line shown
    float               m_caretX = -1;            // remembered for vertical moves; -1 none
};
