// One row of the credits (CreditsCategoryProc): a heading, a subheading, the
// centred lines of the row's lines text and the role and name pairs of its
// pairs text in two columns, each text's lines split at ";". The texts are
// decoded again whenever the language changes; a shorter text leaves no
// stale line behind.
#include "sk/ui/controls/GmCredits.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cwchar>
#include <string>

namespace {

enum : uint32_t {
    CHILD_HEADING    = 0,
    CHILD_SUBHEADING = 1,
    CHILD_LINES      = 2,           // up to CHILD_PAIRS - 2
    CHILD_PAIRS      = 0x1000003,   // odd: roles (left), even: names (right)
    CHILD_PAIRS_TERM = 0x11000003,
};
// The decode keys are the first child codes of the two blocks.
constexpr uint32_t KEY_LINES = CHILD_LINES, KEY_PAIRS = CHILD_PAIRS;
constexpr uint32_t TEXT_STYLE = 0x300;
constexpr uint32_t LINE_FORMAT = 64;
constexpr uint32_t PLACE_CENTRED = FRAME_PLACE_CONSUME_V | FRAME_PLACE_TOP | FRAME_PLACE_CENTER;
constexpr uint32_t PLACE_ROLE = FRAME_PLACE_CONSUME_V | FRAME_PLACE_TOP | FRAME_PLACE_RIGHT;
constexpr uint32_t PLACE_NAME = FRAME_PLACE_CONSUME_V | FRAME_PLACE_TOP | FRAME_PLACE_LEFT;

// The three text classes: text style and insets {left, bottom, right, top}.
struct TextLook {
    int32_t style;
    float   insets[4];
};
constexpr TextLook HEADING = {9, {0, 16, 0, 64}}, SUBHEADING = {8, {0, 8, 0, 32}}, LINE = {0, {4, 4, 4, 4}};

// One of the three text classes, on the engine's one-line text.
template <const TextLook& LOOK>
class CCreditsText : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }
    static void      GetBase(FrameGetBaseMsg* base) { *base->styles |= CTLTEXT_STYLE_LINE; }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void*, uint32_t*) {
        if (hdr->msgId == FRAME_MSG_CREATED) {
            FrameSetTextStyle(ctl->m_frameId, LOOK.style);
            CtlTextSetFormat(ctl->m_frameId, LINE_FORMAT);
        }
        return false;
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, LOOK.insets[0], LOOK.insets[1], LOOK.insets[2], LOOK.insets[3]);
        Answer(1);
    }
};

uint32_t CreditsHeadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCreditsText<HEADING>>(hdr, param, result);
}
uint32_t CreditsSubheadingProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCreditsText<SUBHEADING>>(hdr, param, result);
}
uint32_t CreditsLineProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCreditsText<LINE>>(hdr, param, result);
}

class CCreditsCategory : public CUiCtlArranged {
public:
    uint32_t m_linesText = CONST_NO_TEXT;
    uint32_t m_pairsText = CONST_NO_TEXT;

    void OnCreate(void* record) override {
        const ConstCreditsDef* def = (const ConstCreditsDef*)CreateParam(record);
        if (!def) {
            ErrAssert("msg.createParam", __FILE__, __LINE__);
            return;
        }
        m_linesText = def->linesText;
        m_pairsText = def->pairsText;
        if (def->headingText != CONST_NO_TEXT)
            FrameCreate(m_frameId, TEXT_STYLE, CHILD_HEADING, CreditsHeadingProc, TextEncodeId(def->headingText), nullptr);
        if (def->subheadingText != CONST_NO_TEXT)
            FrameCreate(m_frameId, TEXT_STYLE, CHILD_SUBHEADING, CreditsSubheadingProc,
                        TextEncodeId(def->subheadingText), nullptr);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        Decode();
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    }

    void OnLanguageChanged(void*) override { Decode(); }

    void OnTextReady(void* record) override {
        const FrameTextReadyMsg* ready = (const FrameTextReadyMsg*)record;
        if (!ready)
            return;
        const wchar_t* text = ready->text ? ready->text : L"";
        switch (ready->key) {
        case KEY_LINES: FillLines(text, CHILD_LINES, CHILD_PAIRS - 1); break;
        case KEY_PAIRS: FillLines(text, CHILD_PAIRS, CHILD_PAIRS_TERM); break;
        default: ErrAssert("No valid case for switch variable '(int)msg.userParam'", __FILE__, __LINE__); return;
        }
        FrameInvalidateSize(m_frameId);
        FrameInvalidatePosition(m_frameId);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // A text that does not exist is not asked for: its block stays empty.
    void Decode() {
        if (m_linesText != CONST_NO_TEXT)
            FrameTextDecode(m_frameId, TextEncodeId(m_linesText), KEY_LINES);
        if (m_pairsText != CONST_NO_TEXT)
            FrameTextDecode(m_frameId, TextEncodeId(m_pairsText), KEY_PAIRS);
    }

    // The lines of the text into children first, first + 1, ... below term;
    // the ones beyond the text's last line go. A row without lines whose
    // pairs text is a single line shows it centred. Lines past the block's
    // codes (the text comes from the string files) are dropped with a log
    // line.
    void FillLines(const wchar_t* text, uint32_t first, uint32_t term) {
        ASSERT(first < term);
        uint32_t code = first;
        bool     lone = first == CHILD_PAIRS && m_linesText == CONST_NO_TEXT && *text && !wcschr(text, L';');
        if (lone) {
            code = CHILD_LINES;
            term = CHILD_LINES + 1;
        }
        for (const wchar_t* at = text; *at;) {
            const wchar_t* end = wcschr(at, L';');
            size_t         chars = end ? (size_t)(end - at) : wcslen(at);
            if (code >= term) {
                LogMsg(2, "Credits: a text of more than %u lines cut", term - first);
                break;
            }
            SetLine(code++, std::wstring(at, chars));
            at = end ? end + 1 : at + chars;
        }
        for (; code < term; ++code) {
            uint32_t stale = Child(code);
            if (!stale)
                break;
            FrameDestroy(stale);
        }
    }

    void SetLine(uint32_t code, const std::wstring& line) {
        uint32_t child = Child(code);
        if (!child)
            child = FrameCreate(m_frameId, TEXT_STYLE, code, CreditsLineProc, nullptr, nullptr);
        if (child)
            CtlTextSetText(child, line.c_str());
    }

    // The centred part from the top, then the roles right-aligned left of
    // the middle and the names left-aligned right of it. Measuring (wanted
    // not null) adds the centred part's height to the taller column's and
    // takes the wider of the available width and the two columns together.
    void Arrange(float width, float height, FrameSize* wanted) override {
        FrameRect m = {0, 0, width, height};
        FrameSize centred = {0, 0};
        auto      place = [&](uint32_t code, uint32_t flags, FrameRect* margins, FrameSize* used) {
            uint32_t child = Child(code);
            if (!child)
                return false;
            if (wanted)
                FrameMeasureInMargins(child, flags, margins, used, nullptr);
            else
                FramePlaceInMargins(child, flags, margins, nullptr);
            return true;
        };
        place(CHILD_HEADING, PLACE_CENTRED, &m, &centred);
        place(CHILD_SUBHEADING, PLACE_CENTRED, &m, &centred);
        for (uint32_t code = CHILD_LINES; code < CHILD_PAIRS - 1 && place(code, PLACE_CENTRED, &m, &centred); ++code) {
        }
        const float middle = m.left + (width - m.left) / 2;
        FrameRect   left = {m.left, m.bottom, middle, m.top}, right = {middle, m.bottom, width, m.top};
        FrameSize   roles = {0, 0}, names = {0, 0};
        for (uint32_t code = CHILD_PAIRS; code < CHILD_PAIRS_TERM && place(code, PLACE_ROLE, &left, &roles); code += 2) {
        }
        for (uint32_t code = CHILD_PAIRS + 1; code < CHILD_PAIRS_TERM && place(code, PLACE_NAME, &right, &names);
             code += 2) {
        }
        if (!wanted)
            return;
        float columns = roles.width + names.width;
        wanted->width = width > columns ? width : columns;
        wanted->height = centred.height + (roles.height > names.height ? roles.height : names.height);
    }
};

}  // namespace

uint32_t CreditsCategoryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CCreditsCategory>(hdr, param, result);
}
