// The gold display and its coins (GmGold.h).
#include "sk/ui/controls/GmGold.h"

#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>

namespace {

constexpr uint32_t TEXT_STYLES        = 0xA8300;
constexpr uint32_t TEXT_FORMAT        = 16;
constexpr uint32_t TEXT_NUMBER        = 4;
constexpr uint32_t TEXT_LABEL         = 31685;
constexpr uint32_t TEXT_TIP_GOLD      = 765;
constexpr uint32_t TEXT_TIP_PLATINUM  = 766;
constexpr uint32_t COIN_DRAG_CARRIED  = 0x1000;
constexpr uint32_t COIN_DRAG_STORED   = 0x2000;
constexpr uint32_t IMAGE_PLATINUM     = 0;
constexpr uint32_t IMAGE_GOLD         = 1;
constexpr uint32_t COIN_LAYER         = 5;
constexpr uint32_t ART_GRAB           = 134684;
constexpr uint32_t ART_DROP_YES       = 9075;
constexpr uint32_t ART_DROP_NO        = 8957;
constexpr uint32_t CURSOR_DROP_NO     = 89820;
constexpr float    ICON_MAX           = 32;
constexpr float    PLATINUM_GAP       = 4;
constexpr float    TEXT_DROP          = 1;
constexpr float    DRAG_SIZE          = 32;

// One image list serves the displays. Each coin duplicates the handle and closes its own copy, so
// ClassTerm releases just this reference.
HFrameImageList s_coins = nullptr;

// Both ClassInit and each display's OnCreate call this. The early return keeps one list alive, and
// a display created while the list is null tries again.
void CoinsAcquire() {
    if (s_coins)
        return;
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    UiArtPath(GM_GOLD_COIN_ART, path);
    // The art is cut into two 32 x 32 cells, so IMAGE_PLATINUM (0) is the left one and IMAGE_GOLD
    // (1) the right.
    const uint32_t imgDims[2] = {32, 32}, artDims[2] = {64, 32};
    s_coins = FrameImageListCreateFromArt(0, 7, 0, imgDims, artDims, path, 2);
}

void SetArtCursor(uint32_t frame, uint32_t art, int32_t hotX, int32_t hotY) {
    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
    UiArtPath(art, path);
    FrameSetCursorImage(frame, path, hotX, hotY);
}

// The gold messages carry the new amount in their second word. A null parameter counts as 0, which
// a following display then shows.
uint32_t AmountOf(const void* param) { return param ? ((const uint32_t*)param)[1] : 0; }

// A coin is either a plain picture or a drag source, decided once in OnCreate by its purse styles.
// A press opens a drag picture and starts the drag, the move messages switch the cursor, and the
// end message closes the picture and tells the parent. m_dragging is true exactly while this coin
// has a picture open.
class GmGoldCoin : public CUiCtl {
public:
    ~GmGoldCoin() override { HandleCloseSafe(m_list); }

    void OnCreate(void* record) override {
        const GmGoldCoinCreate* create = (const GmGoldCoinCreate*)CreateParam(record);
        // Without a record the list stays null and OnPaint draws nothing.
        if (create) {
            m_image = create->image;
            m_list  = create->list ? (HFrameImageList)HandleDuplicate(create->list) : nullptr;
        }
        // Only the purse bits are kept, so m_styles == 0 means "cannot be dragged" in the rest of
        // the class.
        m_styles = FrameTestStyles(m_frameId, 0xffffffffu) & (COIN_DRAG_CARRIED | COIN_DRAG_STORED);
        if (!m_styles) {
            // A picture-only coin is disabled and registers for no gold messages, since its cursor
            // never depends on a purse.
            FrameEnable(m_frameId, 0);
            return;
        }
        // Both messages are taken whichever purse the coin has; UpdateCursor looks only at the
        // purses named in m_styles.
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_GOLD_STORAGE_CHANGED);
        UpdateCursor();
    }
    void OnDestroy() override {
        // A coin destroyed in mid-drag must close the picture itself, or it would outlive its
        // source.
        if (m_dragging)
            FrameDragFrameClose();
        m_dragging = false;
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (paint && m_list && (paint->layers & (1u << COIN_LAYER)))
            FrameAddImage(m_frameId, paint->frame, m_list, m_image, COIN_LAYER, nullptr);
    }
    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0 || !m_styles)
            return;
        // If both purse bits were set, the carried purse would decide the amount and the drag
        // type.
        const bool     carried = (m_styles & COIN_DRAG_CARRIED) != 0;
        const uint32_t gold = carried ? ItemCliGetGold() : ItemCliGetStorageGold();
        // The purse is asked again at the press, so an empty one starts no drag whatever the
        // cursor shows.
        if (!gold)
            return;
        ASSERT(!m_dragging && "!m_dragModel");
        // The drag shows the coin itself: a coin frame that cannot be dragged.
        const GmGoldCoinCreate picture = {m_image, m_list};
        // The picture is another coin, which takes its own duplicate of m_list in OnCreate. It is
        // opened before the drag starts, and m_dragging is set in between.
        FrameDragFrameCreate(0, GmGoldCoinProc, &picture, FrameSize{DRAG_SIZE, DRAG_SIZE}, FramePoint{0, 0});
        m_dragging = true;
        FrameDragStart(m_frameId, 0, 0, carried ? GM_GOLD_DRAG_CARRIED : GM_GOLD_DRAG_STORED, nullptr, 0);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmGoldCoin* self = static_cast<GmGoldCoin*>(ctl);
        switch (hdr->msgId) {
        case FRAME_MSG_DRAG_END: self->DragEnded((const FrameDragSourceMsg*)param); break;
        case FRAME_MSG_DRAG_MOVE:
            if (const FrameDragSourceMsg* drag = (const FrameDragSourceMsg*)param) {
                if (drag->accept) {
                    SetArtCursor(self->m_frameId, ART_DROP_YES, 0, 0);
                } else {
                    // Refusal sets two cursors, an image and then a cursor file, while acceptance
                    // sets an image alone.
                    SetArtCursor(self->m_frameId, ART_DROP_NO, 0, 0);
                    wchar_t path[FILE_ID_MAX_PATH + 1] = {};
                    UiArtPath(CURSOR_DROP_NO, path);
                    FrameSetCursorFile(self->m_frameId, path);
                }
            }
            break;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
        case UI_MSG_GOLD_STORAGE_CHANGED: self->UpdateCursor(); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t        m_image = IMAGE_GOLD;
    HFrameImageList m_list = nullptr;
    uint32_t        m_styles = 0;
    bool            m_dragging = false;

    // The grab cursor appears only while the purse holds gold; otherwise cursor 0 is set. It runs
    // at creation, on each gold change and after a drag.
    void UpdateCursor() {
        if (GmGoldCoinCanDrag(m_styles))
            SetArtCursor(m_frameId, ART_GRAB, 7, 14);
        else
            FrameSetCursor(m_frameId, 0);
    }

    void DragEnded(const FrameDragSourceMsg* end) {
        // The drag's moves have replaced the cursor, so it is set again from the purse's present
        // state.
        UpdateCursor();
        FrameDragFrameClose();
        ASSERT(m_dragging && "m_dragModel");
        // The flag is cleared before the parent hears of the end. If the parent destroys the coin
        // in response, OnDestroy does not close the picture a second time.
        m_dragging = false;
        FrameNotifyParent(m_frameId, GM_GOLD_NOTIFY_AMOUNT, 0, (uintptr_t)end);
    }
};

// The children are made once in OnCreate and addressed by code from then on. Amounts arrive from a
// purse message or from GM_GOLD_MSG_SET_AMOUNT, and both go through SetAmount, which stores the
// amount, shows or hides the platinum part, writes the numbers and checks affordability. Measure
// and Layout use the same PlatinumShown rule, so size and placement match what is visible.
class GmGold : public CUiCtl {
public:
    static void ClassInit() { CoinsAcquire(); }
    static void ClassTerm() {
        HandleCloseSafe(s_coins);
        s_coins = nullptr;
    }

    void OnCreate(void*) override {
        CoinsAcquire();
        m_styles = FrameTestStyles(m_frameId, 0xffffffffu);
        // The two warnings compare against different sums, and Recolour can apply just one of
        // them.
        if ((m_styles & GM_GOLD_STYLE_AFFORD) && (m_styles & GM_GOLD_STYLE_AFFORD_STORED))
            ErrAssert("!(showAffordability && showAffordabilityWithAccount)", __FILE__, __LINE__);
        FrameSetMouseFlags(m_frameId, 0, 0xffffffffu);
        // Both numbers exist even in the single style, where platinum is merely hidden; only the
        // label depends on the style.
        Text(GM_GOLD_CHILD_PLATINUM, L"Platinum");
        Text(GM_GOLD_CHILD_GOLD, L"Gold");
        if (m_styles & GM_GOLD_STYLE_SINGLE) {
            Text(GM_GOLD_CHILD_LABEL, L"Label");
            FrameSendMsg(Child(GM_GOLD_CHILD_LABEL), CTLTEXT_MSG_SET_CODED_TEXT, (void*)TextEncodeId(TEXT_LABEL),
                         nullptr);
        }
        const bool     drag = !(m_styles & GM_GOLD_STYLE_NO_DRAG);
        // The coin's purse follows the display's: the character's first, then the storage. A
        // display that follows neither, such as one showing a price, gets style 0 and so disabled
        // coins.
        const uint32_t coin = !drag                                  ? 0
                              : (m_styles & GM_GOLD_STYLE_CHARACTER) ? COIN_DRAG_CARRIED
                              : (m_styles & GM_GOLD_STYLE_STORAGE)   ? COIN_DRAG_STORED
                                                                     : 0;
        Coin(GM_GOLD_CHILD_PLATINUM_COIN, IMAGE_PLATINUM, coin, TEXT_TIP_PLATINUM, L"PlatinumCoin");
        Coin(GM_GOLD_CHILD_GOLD_COIN, IMAGE_GOLD, coin, TEXT_TIP_GOLD, L"GoldCoin");
        uint32_t amount = 0;
        if (m_styles & GM_GOLD_STYLE_CHARACTER) {
            FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
            amount = ItemCliGetGold();
        } else if (m_styles & GM_GOLD_STYLE_STORAGE) {
            FrameRegisterMsg(m_frameId, UI_MSG_GOLD_STORAGE_CHANGED);
            amount = ItemCliGetStorageGold();
        }
        // An affordability check needs purse changes even where the shown amount does not follow a
        // purse.
        if (m_styles & (GM_GOLD_STYLE_AFFORD | GM_GOLD_STYLE_AFFORD_STORED))
            FrameRegisterMsg(m_frameId, UI_MSG_GOLD_CHARACTER_CHANGED);
        if (m_styles & GM_GOLD_STYLE_AFFORD_STORED)
            FrameRegisterMsg(m_frameId, UI_MSG_GOLD_STORAGE_CHANGED);
        // This comes last because it writes to the children made above. A display that follows no
        // purse starts at 0 until it is sent an amount.
        SetAmount(amount);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        // Only the two coins' notifications are passed up; param and data go on unchanged.
        if (note && note->notifyId == GM_GOLD_NOTIFY_AMOUNT &&
            (note->childCode == GM_GOLD_CHILD_GOLD_COIN || note->childCode == GM_GOLD_CHILD_PLATINUM_COIN))
            FrameNotifyParent(m_frameId, GM_GOLD_NOTIFY_AMOUNT, note->param, note->data);
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Layout(size->contentWidth, size->contentHeight);
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = Measure(measure->width, measure->height);
    }

    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        GmGold* self = static_cast<GmGold*>(ctl);
        switch (hdr->msgId) {
        // The amount is the parameter word itself, not something it points to, unlike the gold
        // messages below.
        case GM_GOLD_MSG_SET_AMOUNT: self->SetAmount((uint32_t)(uintptr_t)param); break;
        case UI_MSG_GOLD_CHARACTER_CHANGED:
        case UI_MSG_GOLD_STORAGE_CHANGED: {
            // A message for the followed purse replaces the amount; one for the other purse can
            // only change the colour. A price of 500 with an affordability style thus stays 500
            // when the character's gold changes, and is checked again.
            const uint32_t follows =
                hdr->msgId == UI_MSG_GOLD_CHARACTER_CHANGED ? GM_GOLD_STYLE_CHARACTER : GM_GOLD_STYLE_STORAGE;
            if (self->m_styles & follows)
                self->SetAmount(AmountOf(param));
            else
                self->Recolour();
            break;
        }
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_amount = 0;
    uint32_t m_styles = 0;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void Text(uint32_t code, const wchar_t* name) {
        uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextProc, nullptr, name);
        FrameSendMsg(text, CTLTEXT_MSG_SET_FORMAT, (void*)(uintptr_t)TEXT_FORMAT, nullptr);
        CtlTextSetColor(text, GM_GOLD_COLOR);
    }

    void Coin(uint32_t code, uint32_t image, uint32_t styles, uint32_t tip, const wchar_t* name) {
        // The coin duplicates s_coins in its own OnCreate, so the list must be acquired before
        // coins are made.
        const GmGoldCoinCreate create = {image, s_coins};
        uint32_t               coin = FrameCreate(m_frameId, styles, code, GmGoldCoinProc, &create, name);
        CodedString            text = TextEncodeId(tip);
        // The size is in bytes and includes the terminator: a text of three characters counts as
        // four wchar_t.
        FrameSetTooltip(coin, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    }

    static void Number(uint32_t frame, uint32_t n) {
        FrameSendMsg(frame, CTLTEXT_MSG_SET_CODED_TEXT, (void*)TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, n)}),
                     nullptr);
    }

    // At 999 the platinum part is hidden and at 1000 it appears; the platinum style shows it below
    // that too. The single style overrides both.
    bool PlatinumShown() const {
        return !(m_styles & GM_GOLD_STYLE_SINGLE) && (m_amount >= 1000 || (m_styles & GM_GOLD_STYLE_PLATINUM));
    }

    void SetAmount(uint32_t amount) {
        // Stored first, because PlatinumShown and Recolour read m_amount rather than the argument.
        m_amount = amount;
        const bool single = (m_styles & GM_GOLD_STYLE_SINGLE) != 0;
        const bool platinum = PlatinumShown();
        FrameShow(Child(GM_GOLD_CHILD_PLATINUM), platinum);
        FrameShow(Child(GM_GOLD_CHILD_PLATINUM_COIN), platinum);
        FrameShow(Child(GM_GOLD_CHILD_GOLD), 1);
        FrameShow(Child(GM_GOLD_CHILD_GOLD_COIN), 1);
        // 12345 splits into 12 platinum and 345 gold; in the single style the gold number reads
        // 12345.
        Number(Child(GM_GOLD_CHILD_GOLD), single ? amount : amount % 1000);
        // A hidden platinum number keeps its old text, which is rewritten before it counts again.
        if (platinum)
            Number(Child(GM_GOLD_CHILD_PLATINUM), amount / 1000);
        if (m_styles & (GM_GOLD_STYLE_AFFORD | GM_GOLD_STYLE_AFFORD_STORED))
            Recolour();
    }

    void Recolour() {
        // The sum is 64 bits wide because two 32-bit purses can exceed 32 bits: 3 billion and 3
        // billion would wrap.
        uint64_t available = ItemCliGetGold();
        if (m_styles & GM_GOLD_STYLE_AFFORD_STORED)
            available += ItemCliGetStorageGold();
        else if (!(m_styles & GM_GOLD_STYLE_AFFORD))
            return;
        // An exact match is affordable: with 500 available, 500 keeps the normal colour and 501
        // warns.
        const uint32_t colour = available < m_amount ? GM_GOLD_COLOR_WARN : GM_GOLD_COLOR;
        for (uint32_t code : {GM_GOLD_CHILD_PLATINUM, GM_GOLD_CHILD_GOLD, GM_GOLD_CHILD_LABEL})
            if (uint32_t text = Child(code))
                CtlTextSetColor(text, colour);
    }

    FrameSize TextSize(uint32_t code, float width, float height) const {
        uint32_t text = Child(code);
        // A missing text takes no room, and negative measurements are raised to 0 so that they
        // cannot shrink the row.
        if (!text)
            return FrameSize{0, 0};
        FrameSize size = FrameMeasureSize(text, FrameSize{width, height});
        return FrameSize{std::max(0.0f, size.width), std::max(0.0f, size.height)};
    }

    // The width is the sum of the pieces Layout places, so the two must change together. At height
    // 20 with a gold text 30 wide and a platinum text 12 wide, it is 20 + 30, then 20 + 4 + 12
    // more, 86 in all.
    FrameSize Measure(float width, float height) const {
        // Coins are square, as high as the row but no more than 32.
        const float s = std::min(height, ICON_MAX);
        FrameSize   out = {0, s};
        const FrameSize gold = TextSize(GM_GOLD_CHILD_GOLD, width, height);
        out.width += s + gold.width;
        out.height = std::max(s, gold.height);
        if (m_styles & GM_GOLD_STYLE_SINGLE) {
            const FrameSize label = TextSize(GM_GOLD_CHILD_LABEL, width, height);
            out.width += label.width;
            out.height = std::max(out.height, label.height);
        }
        if (PlatinumShown()) {
            const FrameSize platinum = TextSize(GM_GOLD_CHILD_PLATINUM, width, height);
            out.width += s + PLATINUM_GAP + platinum.width;
            out.height = std::max(out.height, std::max(s, platinum.height));
        }
        return out;
    }

    // From left to right: platinum, its coin, a gap, gold, its coin, the
    // label; at the left edge with style 0x1000, else ending at the right.
    void Layout(float width, float height) {
        const float s = std::min(height, ICON_MAX);
        struct Piece {
            uint32_t code;
            float    width, y, gapAfter;
        };
        // At most five entries are filled: two for platinum, two for gold and one for the label.
        Piece pieces[6];
        uint32_t n = 0;
        if (PlatinumShown()) {
            pieces[n++] = {GM_GOLD_CHILD_PLATINUM, TextSize(GM_GOLD_CHILD_PLATINUM, width, height).width, -TEXT_DROP, 0};
            pieces[n++] = {GM_GOLD_CHILD_PLATINUM_COIN, s, 0, PLATINUM_GAP};
        }
        pieces[n++] = {GM_GOLD_CHILD_GOLD, TextSize(GM_GOLD_CHILD_GOLD, width, height).width, -TEXT_DROP, 0};
        pieces[n++] = {GM_GOLD_CHILD_GOLD_COIN, s, 0, 0};
        if (m_styles & GM_GOLD_STYLE_SINGLE)
            pieces[n++] = {GM_GOLD_CHILD_LABEL, TextSize(GM_GOLD_CHILD_LABEL, width, height).width, -TEXT_DROP, 0};
        float total = 0;
        for (uint32_t i = 0; i < n; ++i)
            total += pieces[i].width + pieces[i].gapAfter;
        // A row ending at the right starts at width - total: in a width of 100, a row of 86 starts
        // at 14. If the texts need more than the width, x turns negative and the row runs out on
        // the left.
        float x = (m_styles & GM_GOLD_STYLE_LEFT) ? 0 : width - total;
        for (uint32_t i = 0; i < n; ++i) {
            // With the widths 12, 20, 30, 20 and the gap of 4, the pieces start at 14, 26, 50 and
            // 80, and the last ends at 100.
            FrameSetRect(Child(pieces[i].code), FramePoint{x, pieces[i].y}, FrameSize{pieces[i].width, s});
            x += pieces[i].width + pieces[i].gapAfter;
        }
    }
};

}  // namespace

bool GmGoldCoinCanDrag(uint32_t coinStyles) {
    // Each purse bit is tested against its own purse, so gold in storage does not make a carried
    // coin draggable. Without purse bits the answer is false.
    return ((coinStyles & COIN_DRAG_CARRIED) && ItemCliGetGold()) ||
           ((coinStyles & COIN_DRAG_STORED) && ItemCliGetStorageGold());
}

uint32_t GmGoldProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmGold>(hdr, param, result);
}

uint32_t GmGoldCoinProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmGoldCoin>(hdr, param, result);
}
