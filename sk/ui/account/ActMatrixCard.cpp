// The matrix-card dialog: the player reads three cells of a printed security
// card and types their values, on a keypad whose digit keys change places
// every time it is laid out.
#include "sk/ui/account/ActMatrixCard.h"
#include "sk/ui/account/ActDialogs.h"

#include "base/rtl/MemOps.h"
#include "base/crypt/Crypt.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiError.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <algorithm>
#include <cstring>

// --- Cells and keypad places -----------------------------------------------------------

bool ActMatrixCellOf(uint32_t n, uint32_t* row, uint32_t* column) {
    if (n >= MATRIX_ROW_COUNT * MATRIX_COLUMN_COUNT)
        return false;
    *row    = n / MATRIX_COLUMN_COUNT + 1;
    *column = n % MATRIX_COLUMN_COUNT + 1;
    return true;
}

namespace {

// Uniform in 0..n-1 from the secure source (rejection keeps it unbiased).
uint32_t SecureBelow(uint32_t n) {
    const uint32_t limit = 0xFFFFFFFFu - (0xFFFFFFFFu % n + 1) % n;
    uint32_t       value;
    do {
        CryptRandomFill(&value, sizeof(value));
    } while (value > limit);
    return value % n;
}

}  // namespace

void ActKeypadShuffle(uint32_t place[ACT_KEYPAD_DIGITS]) {
    for (uint32_t i = 0; i < ACT_KEYPAD_DIGITS; ++i)
        place[i] = i;
    for (uint32_t i = ACT_KEYPAD_DIGITS - 1; i > 0; --i) {
        uint32_t j = SecureBelow(i + 1);
        uint32_t t = place[i];
        place[i]   = place[j];
        place[j]   = t;
    }
}

ActKeypadRect ActKeypadPlaceRect(uint32_t place, float height, float fontHeight) {
    const float d = fontHeight / 2.0f + 32.0f;
    if (place >= ACT_KEYPAD_DIGITS)
        return {d, height - 4.0f * d, d + 32.0f, 32.0f};
    return {d * (float)(place % 3), height - d * (float)(place / 3 + 1), 32.0f, 32.0f};
}

namespace {

enum : uint32_t {
    CELL_PLAIN = 0,
    CELL_LABEL = 1,
    CELL_ASKED = 2,
    TYPES      = 3,
};
enum : uint32_t {
    CELL_MSG_SET_LABEL = 70,  // parameter: the character
    CELL_MSG_SET_ASKED = 71,  // parameter: the character
};
constexpr uint32_t CELL_COLORS[TYPES] = {0, 0x7F0000FF, 0x7F00FF00};

enum : uint32_t {
    CHILD_TITLE   = 0,
    CHILD_CANCEL  = 1,
    CHILD_CONFIRM = 2,
    CHILD_EDIT    = 3,
    CHILD_HINT    = 4,
    CHILD_GRID    = 5,
    CHILD_KEYPAD  = 6,
};
constexpr uint32_t ANSWER_CHARS   = 33;  // the field: 32 characters and the terminator
constexpr uint32_t KEYPAD_MAX     = 31;  // what the keypad types
constexpr uint32_t LOGIN_ERROR_BOX = 7;  // the login screen's box after a failed answer

float FontHeight() {
    HGrFont  font = nullptr;
    float    height = 14.0f;
    uint32_t flags = 0;
    FrameFontGet(0, &font, &height, &flags);
    HandleCloseSafe(font);
    return height;
}

// One grid cell: a one-character text on a colour of its type.
class CMatrixCell : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlTextProc; }

    void OnCreate(void*) override { CtlTextSetFormat(m_frameId, FRAME_TEXT_HCENTER | FRAME_TEXT_VCENTER); }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && (paint->layers & 0x1) && CELL_COLORS[m_type])
            CtlAddColorQuad(m_frameId, paint->frame, CELL_COLORS[m_type], 0, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
        CMatrixCell* cell = static_cast<CMatrixCell*>(ctl);
        switch (hdr->msgId) {
        case CELL_MSG_SET_LABEL: cell->SetText(CELL_LABEL, (uintptr_t)param); return true;
        case CELL_MSG_SET_ASKED: cell->SetText(CELL_ASKED, (uintptr_t)param); return true;
        default: return false;
        }
    }

private:
    uint32_t m_type = CELL_PLAIN;

    void SetText(uint32_t type, uintptr_t ch) {
        ASSERT(type < TYPES);
        m_type = type;
        wchar_t text[2] = {(wchar_t)ch, 0};
        CtlTextSetText(m_frameId, text);
    }
};

uint32_t MatrixCellProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CMatrixCell>(hdr, param, result);
}

// Cells fill the list row by row from the top, a tenth of its size each.
void ArrangeGrid(const uint32_t* items, uint32_t count, const FrameSizeMsg* size) {
    const float w = size->contentWidth / 10.0f, h = size->contentHeight / 10.0f;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = FrameGetChildCode(items[i]);
        float    x    = w * (float)(code % 10);
        float    y    = size->contentHeight - h * (float)(code / 10 + 1);
        FrameSetRect(items[i], FramePoint{x, y}, FrameSize{w, h});
    }
}

// The keypad: ten digit keys and a clear key; notifies 6 with a digit and 7
// for clear.
class CKeypad : public CUiCtl {
public:
    void OnCreate(void*) override {
        for (uint32_t digit = 0; digit < ACT_KEYPAD_DIGITS; ++digit) {
            wchar_t label[2] = {(wchar_t)(L'0' + digit), 0};
            uint32_t key     = FrameCreate(m_frameId, 0, digit, UiCtlBtnProc, nullptr, nullptr);
            CtlBtnSetText(key, label);
        }
        FrameCreate(m_frameId, 0, ACT_KEYPAD_CLEAR, UiCtlBtnProc, TextEncodeId(61655), nullptr);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        uint32_t            place[ACT_KEYPAD_DIGITS];
        ActKeypadShuffle(place);
        float font = FontHeight();
        for (uint32_t digit = 0; digit <= ACT_KEYPAD_DIGITS; ++digit) {
            ActKeypadRect r = ActKeypadPlaceRect(digit < ACT_KEYPAD_DIGITS ? place[digit] : ACT_KEYPAD_CLEAR,
                                                 size->contentHeight, font);
            FrameSetRect(FrameGetChild(m_frameId, digit), FramePoint{r.x, r.y}, FrameSize{r.width, r.height});
        }
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        float                  font    = FontHeight();
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{font + 96.0f, 1.5f * font + 128.0f};
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            if (n->childCode < ACT_KEYPAD_DIGITS)
                FrameNotifyParent(m_frameId, ACT_KEYPAD_NOTIFY_DIGIT, n->childCode, 0);
            else if (n->childCode == ACT_KEYPAD_CLEAR)
                FrameNotifyParent(m_frameId, ACT_KEYPAD_NOTIFY_CLEAR, 0, 0);
        }
    }
};

uint32_t KeypadProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CKeypad>(hdr, param, result);
}

class CMatrixCard : public CUiCtl {
public:
    void OnCreate(void* record) override { Setup(CreateParam(record)); }
    void OnSize(void* record) override {
        if (record)
            Layout((const FrameSizeMsg*)record);
    }
    void OnNotify(const FrameNotifyMsg* n) override;

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Setup(const void* createParam) {
        FrameCreate(m_frameId, 0x100, CHILD_TITLE, CtlTextProc, TextEncodeId(58760), nullptr);
        FrameSetTextStyle(Child(CHILD_TITLE), 7);
        FrameCreate(m_frameId, 0x20100, CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(24), nullptr);
        FrameCreate(m_frameId, 0x20100 | FRAME_STYLE_DISABLED, CHILD_CONFIRM, UiCtlBtnProc, TextEncodeId(31),
                    nullptr);
        uint32_t edit = FrameCreate(m_frameId, 0x1000100, CHILD_EDIT, UiCtlEditFieldProc, nullptr, nullptr);
        CtlEditSetReadOnly(edit, 1);
        CtlEditSetMaxChars(edit, ANSWER_CHARS);
        FrameCreate(m_frameId, 0x100, CHILD_HINT, CtlTextProc, TextEncodeId(58761), nullptr);
        uint32_t grid = FrameCreate(m_frameId, 0x300, CHILD_GRID, CtlFrameListProc, nullptr, nullptr);
        FrameSendMsg(grid, CTL_FRAMELIST_MSG_SET_ARRANGE_FUNC, (void*)&ArrangeGrid, nullptr);
        for (uint32_t code = 0; code < 100; ++code)
            CtlFrameListAddItem(grid, CtlFrameListItem{0, code, MatrixCellProc, nullptr});
        FrameCreate(m_frameId, 0x300, CHILD_KEYPAD, KeypadProc, nullptr, nullptr);
        for (uint32_t i = 1; i <= MATRIX_COLUMN_COUNT; ++i)
            FrameSendMsg(CtlFrameListGetItemFrameId(grid, i), CELL_MSG_SET_LABEL, (void*)(uintptr_t)(L'A' + i - 1),
                         nullptr);
        for (uint32_t i = 1; i <= MATRIX_ROW_COUNT; ++i)
            FrameSendMsg(CtlFrameListGetItemFrameId(grid, i * 10), CELL_MSG_SET_LABEL,
                         (void*)(uintptr_t)(L'0' + i), nullptr);
        MarkChallenge(grid, (const uint32_t*)createParam);
    }

    // The three asked cells, numbered "1" to "3" in challenge order. A
    // challenge the card cannot hold logs the account out through the login
    // screen's box for a failed answer.
    void MarkChallenge(uint32_t grid, const uint32_t* challenge) {
        uint32_t rows[3], columns[3];
        bool     valid = challenge != nullptr;
        for (uint32_t k = 0; valid && k < 3; ++k)
            valid = ActMatrixCellOf(challenge[k], &rows[k], &columns[k]);
        if (!valid) {
            LogMsg(2, "MatrixCard: challenge outside the card");
            FrameEnable(m_frameId, 0);
            UiErrorRecord record = {};
            record.code          = 7;
            UiErrorBoxCreate(FrameGetParent(m_frameId), LOGIN_ERROR_BOX, GCAPI_EVENT_AUTH_CODE, record);
            return;
        }
        for (uint32_t k = 0; k < 3; ++k)
            FrameSendMsg(CtlFrameListGetItemFrameId(grid, rows[k] * 10 + columns[k]), CELL_MSG_SET_ASKED,
                         (void*)(uintptr_t)(L'1' + k), nullptr);
    }

    void UpdateConfirm() { FrameEnable(Child(CHILD_CONFIRM), CtlEditGetTextLength(Child(CHILD_EDIT)) ? 1 : 0); }

    void AddDigit(uint32_t digit) {
        uint32_t edit = Child(CHILD_EDIT);
        wchar_t  text[ANSWER_CHARS + 1];
        CtlEditGetText(edit, ANSWER_CHARS, text);
        size_t length = wcslen(text);
        if (digit < 10 && length + 1 <= KEYPAD_MAX) {
            text[length]     = (wchar_t)(L'0' + digit);
            text[length + 1] = 0;
            CtlEditSetText(edit, text);
        }
        MemWipe(text, sizeof(text));
        UpdateConfirm();
    }

    void Confirm() {
        uint32_t edit = Child(CHILD_EDIT);
        wchar_t  answer[ANSWER_CHARS];
        CtlEditGetText(edit, ANSWER_CHARS, answer);
        FrameNotifyParent(m_frameId, ACTMATRIXCARD_NOTIFY_ANSWERED, (uintptr_t)answer, 0);
        MemWipe(answer, sizeof(answer));
        if (FrameIsValid(edit)) {
            CtlEditSetText(edit, L"");
            UpdateConfirm();
        }
    }

    // From the bottom: the buttons (as high as their framed labels need),
    // the answer, the hint, then the card with the keypad beside it; the
    // title on top.
    void Layout(const FrameSizeMsg* size) {
        const float w = size->contentWidth, h = size->contentHeight, line = FontHeight() + 8.0f;
        const float buttons = std::max(line, FrameGetDesiredSize(Child(CHILD_CONFIRM)).height) + 4.0f;
        const float card = buttons + 2.0f * line, gridSize = std::max(h - line - card, 0.0f);
        FrameSetRect(Child(CHILD_TITLE), FramePoint{0, h - line}, FrameSize{w, line});
        FrameSetRect(Child(CHILD_GRID), FramePoint{0, card}, FrameSize{gridSize, gridSize});
        FrameSize keypad = FrameGetDesiredSize(Child(CHILD_KEYPAD));
        FrameSetRect(Child(CHILD_KEYPAD), FramePoint{w - keypad.width, card}, keypad);
        FrameSetRect(Child(CHILD_HINT), FramePoint{0, buttons + line}, FrameSize{w, line});
        FrameSetRect(Child(CHILD_EDIT), FramePoint{0, buttons}, FrameSize{w, line});
        FrameSetRect(Child(CHILD_CONFIRM), FramePoint{w - 244.0f, 0}, FrameSize{120.0f, buttons - 4.0f});
        FrameSetRect(Child(CHILD_CANCEL), FramePoint{w - 120.0f, 0}, FrameSize{120.0f, buttons - 4.0f});
    }
};

void CMatrixCard::OnNotify(const FrameNotifyMsg* n) {
    if (!n)
        return;
    switch (n->childCode) {
    case CHILD_KEYPAD:
        if (n->notifyId == ACT_KEYPAD_NOTIFY_DIGIT) {
            AddDigit((uint32_t)n->param);
        } else if (n->notifyId == ACT_KEYPAD_NOTIFY_CLEAR) {
            CtlEditSetText(Child(CHILD_EDIT), L"");
            UpdateConfirm();
        }
        break;
    case CHILD_EDIT:
        if (n->notifyId == CTLEDIT_NOTIFY_CHANGED)
            UpdateConfirm();
        break;
    case CHILD_CONFIRM:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            Confirm();
        break;
    case CHILD_CANCEL:
        if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, ACTMATRIXCARD_NOTIFY_CANCELLED, 0, 0);
        break;
    default:
        break;
    }
}

}  // namespace

uint32_t ActMatrixCardProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CMatrixCard>(hdr, param, result);
}
