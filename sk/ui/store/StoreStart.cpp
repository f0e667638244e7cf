// The store's start page (promotion banner, two sections of item tiles and
// two texts), the catalogue page's category panel and the item tiles.
#include "sk/ui/store/StorePrivate.h"

#include "base/os/Err.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "base/rtl/MathSmoothDamp.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/store/StoreFile.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cmath>

namespace {

// The promotion banner's children and its notification (param: the banner's number).
enum : uint32_t {
    BANNER_CHILD_BACKGROUND = 0,
    BANNER_CHILD_MORE       = 1,
    BANNER_CHILD_LEFT       = 2,
    BANNER_CHILD_RIGHT      = 3,
    BANNER_CHILD_TITLE      = 4,
    BANNER_CHILD_SUBTITLE   = 5,
};
constexpr uint32_t STOREBANNER_NOTIFY_PRESSED = 6;
// A section header's children.
enum : uint32_t {
    HEADER_CHILD_LINK  = 0,
    HEADER_CHILD_TITLE = 1,
};
// The start page's children.
enum : uint32_t {
    START_CHILD_BANNER = 0,
    START_CHILD_NOTE   = 1,
    START_CHILD_VIEW   = 2,
    START_CHILD_TEXT   = 4,
};

const uint32_t FEATURED_ITEMS[] = {67, 63, 64, 0, 1, 2, 3, 4, 5, 31, 32, 33, 34, 35, 36,
                                   65, 7, 8, 9, 10, 11, 12, 66, 14, 16, 17, 18};
const uint8_t SORT_RANK[STORE_ROWS] = {
    2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0,  10, 99, 99, 99, 99, 99,
    99, 99, 38, 39, 40, 41, 2,  3,  4,  5,  6,  7,  50, 50, 50, 50, 50, 50, 48, 49, 50, 51, 52, 53, 54,
    55, 56, 57, 58, 59, 60, 29, 50, 20, 21, 22, 11, 61, 1,  2,  3,  4,  1,  30, 31, 0,  36, 37, 0,  45,
    46, 0,  32, 33, 0,  40, 41, 42, 0,  43, 44, 0,  23, 24, 25, 38, 39, 0,  47, 48, 0,  34, 35, 0,  0,
};

uint32_t UnlockLow() { return (uint32_t)GcApiGetAccountUnlockFlags(0); }

void SetMarkup(uint32_t text, uint32_t style) {
    if (!text)
        return;
    FrameSetTextStyle(text, (int32_t)style);
    FrameSendMsg(text, CTL_TEXTML_MSG_SET_FORMAT, StoreWord(64), nullptr);
    uint32_t white = 0xFFFFFFFF;
    FrameSendMsg(text, CTL_TEXTML_MSG_SET_LINK_HOVER_COLOR, &white, nullptr);
}

void AddSectionArt(uint32_t frameId, const FramePaintMsg* paint) {
    if (!paint || !(paint->layers & 1))
        return;
    wchar_t path[32];
    UiArtPath(296979, path);
    const float pos[2] = {0, 0}, size[2] = {32, 24};
    FrameAddArt(frameId, paint->frame, path, FrameArtDims{32, 32}, pos, size, 7, 18, 0, nullptr);
}

// Stacks the children top down, each with its flags, spaced by gap.
void Stack(uint32_t frameId, const FrameSizeMsg* size, std::initializer_list<std::pair<uint32_t, uint32_t>> items,
           float margin) {
    FrameRect margins = {0, margin, size->contentWidth, size->contentHeight - margin};
    for (const auto& item : items) {
        if (uint32_t child = FrameGetChild(frameId, item.first))
            StorePlace(child, item.second, &margins, nullptr);
    }
}

}  // namespace

// --- Promotion number and banner row --------------------------------------------------------

// The banner of the start page by the option word and the unlock mask.
uint32_t StorePromotionNumber(const CStoreShopCart& cart, uint32_t unlockLow) {
    struct Rule { uint32_t bits, number; bool withoutUnlock; };
    static const Rule RULES[] = {{4, 1, false},       {8, 4, false},       {0x20, 7, false},   {0x40, 8, false},
                                 {0x40000, 20, false}, {0x100, 10, true},   {0x80, 9, false},   {0x80000, 21, false},
                                 {0x100, 10, false},   {0x200, 11, false},  {0x400, 12, false}, {0x4000, 16, false},
                                 {0x8000, 17, false},  {0x10000, 18, false}, {0x20000, 19, false}};
    for (const Rule& r : RULES) {
        if (cart.HasOption(r.bits) && (!r.withoutUnlock || !(unlockLow & 0x20000)))
            return r.number;
    }
    return 12;
}

// The row a click on the banner shows; STORE_ROW_NONE for none.
uint32_t StoreBannerRow(const CStoreShopCart& cart, uint32_t unlockLow) {
    struct Rule { uint32_t bits, row; bool withoutUnlock; };
    static const Rule RULES[] = {{0x20, 73, false},  {8, 61, false},     {0x40, 76, false},  {0x40000, 95, false},
                                 {0x100, 17, true},  {0x80, 79, false},  {0x80000, 98, false}, {0x200, 83, false},
                                 {0x400, 87, false}, {0x20000, 92, false}};
    for (const Rule& r : RULES) {
        if (cart.HasOption(r.bits) && (!r.withoutUnlock || !(unlockLow & 0x20000)))
            return r.row;
    }
    return STORE_ROW_NONE;
}

namespace {

// --- Banner -------------------------------------------------------------------------------------

struct BannerDef {
    uint32_t title, subtitle, art;
    bool     gold, large;
};
const BannerDef BANNERS[22] = {
    {0, 0, 337049, false, false},         {78769, 78771, 347722, false, false}, {80948, 80949, 341300, false, false},
    {78770, 78772, 0, false, false},      {0, 88095, 352364, false, true},      {0, 88928, 353690, false, false},
    {0, 89037, 354847, false, false},     {0, 90035, 357498, false, false},     {0, 92286, 361133, false, false},
    {0, 92295, 368340, false, false},     {93367, 92304, 353690, false, true},  {0, 93056, 365004, false, false},
    {0, 94066, 369093, false, false},     {0, 94706, 369569, true, false},      {0, 94706, 369567, true, false},
    {0, 94706, 369559, true, false},      {94703, 94699, 369565, true, false},  {94704, 94699, 369563, true, false},
    {94705, 94699, 369561, true, false},  {0, 96305, 371688, false, false},     {0, 97690, 373561, false, false},
    {0, 97841, 375812, false, false},
};

// The banner's "more" button: a text on a framed plate that lights up under
// the mouse; it passes the mouse on to the banner, which takes the click.
constexpr uint32_t MORE_TEXT = 80950, MORE_ART_HOVER = 341296, MORE_ART = 341298;

class StorePromoMore : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t text = FrameCreate(m_frameId, 0, 0, CtlTextProc, nullptr, nullptr);
        if (!FrameIsValid(text))
            return;
        FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
        CtlTextSetCodedText(text, TextEncodeId(MORE_TEXT));
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << 5)))
            return;
        wchar_t path[32];
        UiArtPath(FrameHasMouseFocus(m_frameId) ? MORE_ART_HOVER : MORE_ART, path);
        const FrameRect& r = paint->frame;
        FrameRect grown = {r.left - 9, r.bottom - 12, r.right + 25, r.top + 22};
        FrameAddArtGrid(m_frameId, grown, FrameRect{16.6667f, 12, 34.3333f, 12}, path, FrameArtDims{64, 64}, 7, 18,
                        5, nullptr);
    }
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t text = size ? FrameGetChild(m_frameId, 0) : 0)
            FrameSetRect(text, FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)record;
        if (m && m->wanted) {
            float     font = FrameGetFontHeight(m_frameId);
            uint32_t  text = FrameGetChild(m_frameId, 0);
            FrameSize ts   = text ? FrameMeasureSize(text, FrameSize{m->width, m->height}) : FrameSize{0, 0};
            *m->wanted     = FrameSize{std::fmax(120.0f, ts.width) + font, ts.height + font};
        }
        Answer(0);
    }
};

}  // namespace

uint32_t StorePromoMoreProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePromoMore>(hdr, param, result);
}

namespace {

class StorePromoBanner : public CUiCtl {
public:
    uint32_t number    = 0;

    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        number            = StoreWordOf(param);
        const BannerDef& d = BANNERS[number < 22 ? number : 12];
        uint32_t         bg = FrameCreate(m_frameId, 0x300, BANNER_CHILD_BACKGROUND, CtlImgProc, nullptr, nullptr);
        if (d.art)
            StoreSetPicture(bg, d.art, 1024, 256, 1, 1);
        for (uint32_t code : {BANNER_CHILD_LEFT, BANNER_CHILD_RIGHT}) {
            uint32_t side = FrameCreate(m_frameId, 0x300, code, CtlImgProc, nullptr, nullptr);
            StoreSetPicture(side, 296965, 64, 64, 1, 1);
            if (side)
                FrameSetLayer(side, -1);
        }
        for (uint32_t code : {BANNER_CHILD_BACKGROUND, BANNER_CHILD_LEFT, BANNER_CHILD_RIGHT}) {
            if (uint32_t child = FrameGetChild(m_frameId, code))
                FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
        }
        if (number == 0)
            return;
        if (number == 2 || number == 3 || number > 21) {
            uint32_t more = FrameCreate(m_frameId, 0, BANNER_CHILD_MORE, StorePromoMoreProc, nullptr, nullptr);
            if (FrameIsValid(more))
                FrameSetLayer(more, 1);
        }
        for (uint32_t code : {BANNER_CHILD_TITLE, BANNER_CHILD_SUBTITLE}) {
            uint32_t text = FrameCreate(m_frameId, 0x4300, code, CtlTextProc, nullptr, nullptr);
            if (!FrameIsValid(text))
                continue;
            FrameSetLayer(text, 1);
            FrameSetMouseFlags(text, 0, 0xFFFFFFFF);
            CtlTextSetFormat(text, 16);
            uint32_t id = code == BANNER_CHILD_TITLE ? d.title : d.subtitle;
            if (id)
                CtlTextSetCodedText(text, TextEncodeId(id));
            CtlTextSetColor(text, code == BANNER_CHILD_SUBTITLE && d.gold ? 0xffffb900 : 0xFFFFFFFF);
            FrameSetTextStyle(text, code == BANNER_CHILD_SUBTITLE && d.large ? 10 : 9);
        }
    }
    void Place(const FrameSizeMsg* size) {
        uint32_t  bg = FrameGetChild(m_frameId, BANNER_CHILD_BACKGROUND);
        FrameSize s  = bg ? FrameMeasureSize(bg, FrameSize{size->contentWidth, size->contentHeight}) : FrameSize{0, 0};
        float     w = s.width, h = s.height, x0 = (size->contentWidth - w) / 2;
        if (bg)
            FrameSetRect(bg, FramePoint{x0, 0}, s);
        if (uint32_t left = FrameGetChild(m_frameId, BANNER_CHILD_LEFT))
            FrameSetRect(left, FramePoint{0, 0}, FrameSize{std::fmax(0.0f, x0), h});
        if (uint32_t right = FrameGetChild(m_frameId, BANNER_CHILD_RIGHT))
            FrameSetRect(right, FramePoint{x0 + w, 0}, FrameSize{std::fmax(0.0f, x0), h});
        if (number == 0)
            return;
        float g = 0.35f * w, e = 0.375f * w - g, f = 0.5f;
        switch (number) {
        case 1: g = 0.375f * w; e = 0.95f * w - g; f = 0.85f; break;
        case 2: case 3: e = 0.05f * w; g = 0.33333f * w - e; f = 0.6f; break;
        case 4: e = 0.4f * w; g = 0.6f * w; f = 0.6f; break;
        case 5: f = 0.37f; break;
        case 6: f = 0.47f; break;
        case 10: g = 0.75f * w; e = 0.59f * w - g; f = 0.45f; break;
        default:
            if (number >= 13 && number <= 18) {
                g = 0.4f * w;
                e = 0.425f * w - g;
                f = 0.47f;
            } else if (number > 21) {
                g = 0;
            }
            break;
        }
        uint32_t sub = FrameGetChild(m_frameId, BANNER_CHILD_SUBTITLE), title = FrameGetChild(m_frameId, BANNER_CHILD_TITLE);
        float    left = x0 + w - g - e, base = f * h, font = FrameGetFontHeight(m_frameId);
        float    columnTop = base;
        if (sub && g > 0) {
            FrameSize ss = FrameMeasureSize(sub, FrameSize{g, 1000});
            FrameSetRect(sub, FramePoint{left, base}, FrameSize{g, ss.height});
            columnTop = base + ss.height;
            if (title) {
                FrameSize ts = FrameMeasureSize(title, FrameSize{g, 1000});
                FrameSetRect(title, FramePoint{left, columnTop + font - 10}, FrameSize{g, ts.height});
                columnTop += font - 10 + ts.height;
            }
        }
        // The more button sits centred over the text column, two lines above its top.
        if (uint32_t more = FrameGetChild(m_frameId, BANNER_CHILD_MORE)) {
            FrameSize ms = FrameMeasureSize(more, FrameSize{size->contentWidth, size->contentHeight});
            FrameSetRect(more, FramePoint{left + (g - ms.width) / 2, columnTop + 2 * font}, ms);
        }
    }
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0) {
            FrameNotifyParent(m_frameId, STOREBANNER_NOTIFY_PRESSED, number, 0);
            StorePlayClick();
        }
    }
    void OnSize(void* param) override {
        Place((const FrameSizeMsg*)param);
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted) {
            float w    = std::fmin(m->width, 1024.0f);
            *m->wanted = FrameSize{m->width, w / 4};
        }
        Answer(0);
    }
};

}  // namespace

uint32_t StorePromoBannerProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePromoBanner>(hdr, param, result);
}

namespace {

// --- Sections of the start page -------------------------------------------------------------------

class StoreSectionHeader : public CUiCtl {
public:
    uint32_t section   = 0;
    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        section        = StoreWordOf(param);
        uint32_t title = FrameCreate(m_frameId, 0x300, HEADER_CHILD_TITLE, CtlTextMlProc,
                                     TextEncodeId(section ? 73495 : 73494), nullptr);
        SetMarkup(title, 8);
        if (title)
            FrameSetMouseFlags(title, 0, 0xFFFFFFFF);
        uint32_t link = FrameCreate(m_frameId, 0x20300, HEADER_CHILD_LINK, CtlTextMlProc, TextEncodeId(73492), nullptr);
        SetMarkup(link, 1);
    }
    void Show() {
        FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(section), nullptr);
        StorePlayClick();
    }
    void OnPaint(void* param) override {
        AddSectionArt(m_frameId, (const FramePaintMsg*)param);
    }
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0)
            Show();
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        if (param && param->childCode == HEADER_CHILD_LINK && param->notifyId == CTL_TEXTML_NOTIFY_LINK)
            Show();
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size    = (const FrameSizeMsg*)param;
        FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
        if (uint32_t title = FrameGetChild(m_frameId, HEADER_CHILD_TITLE))
            StorePlace(title, FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM | FRAME_PLACE_CONSUME_H, &margins, nullptr);
        FrameMarginsShrink(50, FRAME_EDGE_LEFT, &margins);
        if (uint32_t link = FrameGetChild(m_frameId, HEADER_CHILD_LINK))
            StorePlace(link, FRAME_PLACE_LEFT | FRAME_PLACE_BOTTOM, &margins, nullptr);
    }
};

uint32_t StoreSectionHeaderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreSectionHeader>(hdr, param, result);
}

class StoreStartSection : public CUiCtl {
public:
    uint32_t section   = 0;
    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        section = StoreWordOf(param);
        FrameCreate(m_frameId, 0x300, 0, StoreSectionHeaderProc, param, nullptr);
        FrameCreate(m_frameId, 0x300, 1, CtlFrameListProc, nullptr, nullptr);
        Fill();
    }
    void Fill() {
        uint32_t        list = FrameGetChild(m_frameId, 1);
        CStoreShopCart* cart = StoreCart();
        if (!list || !cart)
            return;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        const uint32_t variant = StoreAccountVariant();
        static const uint32_t SECTION1[6][7] = {
            {0x800, 87, 49, 50, 51, 52, 53},     {0x1000, 70, 79, 98, 100, 100, 100}, {0x2000, 19, 61, 87, 89, 58, 49},
            {0x4000, 59, 58, 87, 89, 61, 19},    {0x10000, 19, 87, 88, 89, 61, 58},   {0, 61, 58, 49, 87, 89, 19}};
        const uint32_t* begin = nullptr;
        uint32_t        count = 0, styles = 0;
        if (section == 0) {
            begin  = FEATURED_ITEMS;
            count  = sizeof(FEATURED_ITEMS) / sizeof(FEATURED_ITEMS[0]);
            styles = 0x6300;
        } else if (section == 1) {
            for (const auto& rows : SECTION1) {
                if (!rows[0] || cart->HasOption(rows[0])) {
                    begin = rows + 1;
                    break;
                }
            }
            count  = 6;
            styles = 0x2300;
        } else {
            ErrAssert("itemCurrent && itemTerm", __FILE__, __LINE__);
        }
        for (uint32_t i = 0; begin && i < count; ++i) {
            uint32_t row = begin[i];
            if (row >= STORE_ROWS || !StoreRowFits(row, variant) || !cart->IsOffered(row))
                continue;
            CtlFrameListItem item = {styles, row, StoreItemTileProc, StoreWord(row)};
            CtlFrameListAddItem(list, item);
        }
    }
    void OnSize(void* param) override {
        Stack(m_frameId, (const FrameSizeMsg*)param,
              {{0, FRAME_PLACE_TOP | FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_CONSUME_V},
               {1, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V}},
              0);
    }
};

uint32_t StoreStartSectionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreStartSection>(hdr, param, result);
}

class StoreSectionNote : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t text = FrameCreate(m_frameId, 0x301, 0, CtlTextMlProc, TextEncodeId(73493), nullptr);
        SetMarkup(text, 9);
    }
    void OnPaint(void* param) override {
        AddSectionArt(m_frameId, (const FramePaintMsg*)param);
    }
    void OnSize(void* param) override {
        if (uint32_t text = FrameGetChild(m_frameId, 0)) {
            const FrameSizeMsg* size = (const FrameSizeMsg*)param;
            float               f    = FrameGetFontHeight(m_frameId);
            FrameRect           m    = {f, f, size->contentWidth - f, size->contentHeight - f};
            StorePlace(text, FRAME_PLACE_FILL_WIDTH | FRAME_PLACE_FILL_HEIGHT, &m, nullptr);
        }
    }
};

uint32_t StoreSectionNoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreSectionNote>(hdr, param, result);
}

// --- The start page -------------------------------------------------------------------------------

class StoreStartPage : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t text = FrameCreate(m_frameId, 0x300, START_CHILD_TEXT, CtlTextMlProc, TextEncodeId(73491), nullptr);
        SetMarkup(text, 9);
        FrameCreate(m_frameId, 0x300, START_CHILD_NOTE, StoreSectionNoteProc, nullptr, nullptr);
        CStoreShopCart* cart   = StoreCart();
        uint32_t        number = cart ? StorePromotionNumber(*cart, UnlockLow()) : 12;
        FrameCreate(m_frameId, 0x300, START_CHILD_BANNER, StorePromoBannerProc, StoreWord(number), nullptr);
        CtlViewChild page = {0x300, CtlFrameListProc, nullptr};
        uint32_t     view = FrameCreate(m_frameId, 0x20300, START_CHILD_VIEW, UiCtlViewProc, &page, nullptr);
        if (uint32_t list = view ? CtlViewGetPage(view) : 0) {
            for (uint32_t section = 0; section < 2; ++section) {
                CtlFrameListItem item = {0x300, section, StoreStartSectionProc, StoreWord(section)};
                CtlFrameListAddItem(list, item);
            }
        }
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n    = (const FrameNotifyMsg*)param;
        CStoreShopCart*       cart = StoreCart();
        if (!n || n->childCode != START_CHILD_BANNER || n->notifyId != STOREBANNER_NOTIFY_PRESSED || !cart)
            return;
        uint32_t row = StoreBannerRow(*cart, UnlockLow());
        if (row >= STORE_ROWS)
            return;
        FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(StoreRowCategory(row)), nullptr);
        FrameBroadcastMsg(STORE_MSG_SHOW_ITEM, StoreWord(row), nullptr);
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        float               h    = FrameGetFontHeight(m_frameId) / 2;
        FrameRect           m    = {0, h, size->contentWidth, size->contentHeight - h};
        for (auto item : {std::pair<uint32_t, uint32_t>{START_CHILD_TEXT, 276}, {START_CHILD_NOTE, 304},
                          {START_CHILD_BANNER, 274}}) {
            if (uint32_t child = FrameGetChild(m_frameId, item.first))
                StorePlace(child, item.second, &m, nullptr);
        }
        FrameMarginsShrink(3, FRAME_EDGE_TOP, &m);
        if (uint32_t view = FrameGetChild(m_frameId, START_CHILD_VIEW))
            StorePlace(view, 96, &m, nullptr);
    }
};

// --- Item tiles --------------------------------------------------------------------------------------

class StoreItemTile : public CUiCtl {
public:
    uint32_t row       = STORE_ROW_NONE;
    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        row = StoreWordOf(param);
        if (row >= STORE_ROWS)
            return;
        FrameCreate(m_frameId, 0x4300, 1, CtlTextProc, TextEncodeId(StoreRow(row)[STORE_ROW_NAME]), nullptr);
        if (uint32_t name = FrameGetChild(m_frameId, 1))
            FrameSetTextStyle(name, 1);
        if (!FrameTestStyles(m_frameId, 0x2000)) {
            uint32_t mark = FrameCreate(m_frameId, 0x300, 3, CtlImgProc, nullptr, nullptr);
            StoreSetPicture(mark, 200559, 16, 16, 1, 1);
        }
        uint32_t picture = FrameCreate(m_frameId, 0x300, 0, CtlImgProc, nullptr, L"ImgItem");
        if (FrameIsValid(picture)) {
            FrameSubclass(picture, StoreHoverGlowProc, 0);
            FrameSetMouseFlags(picture, 16, 0);
        }
        FrameSetMouseFlags(m_frameId, 1, 0);
        FrameRegisterMsg(m_frameId, STORE_MSG_FILE_READY);
        FrameRegisterMsg(m_frameId, STORE_MSG_SHOW_ITEM);
        uint32_t file = StoreRow(row)[STORE_ROW_FILES];
        if (StoreFileRequestClose(file))
            SetPicture(file);
    }
    void SetPicture(uint32_t file) {
        if (row >= STORE_ROWS || file != StoreRow(row)[STORE_ROW_FILES] || !file)
            return;
        uint32_t layout = StoreRow(row)[STORE_ROW_LAYOUT];
        float    w = 256, h = 256;
        if (row == 54)
            w = h = 230;
        else if ((row >= 37 && row <= 42) || layout == 1 || layout == 3)
            w = 185;
        StoreSetPicture(FrameGetChild(m_frameId, 0), file, w, h, w / 256, h / 256);
    }
    void Select(uint32_t shown) {
        if (FrameTestStyles(m_frameId, 0x2000))
            return;
        uint32_t frame = FrameGetChild(m_frameId, 2);
        if (shown == row && !frame) {
            frame = FrameCreate(m_frameId, 0x1380, 2, UiCtlPanelProc, nullptr, nullptr);
            if (frame)
                FrameSetLayer(frame, 1);
        } else if (shown != row && frame) {
            FrameDestroy(frame);
        }
        FrameClearContent(m_frameId);
    }
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0 && row < STORE_ROWS) {
            FrameBroadcastMsg(STORE_MSG_SHOW_PAGE, StoreWord(StoreRowCategory(row)), nullptr);
            FrameBroadcastMsg(STORE_MSG_SHOW_ITEM, StoreWord(row), nullptr);
            StorePlayClick();
        }
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        float               h    = FrameGetFontHeight(m_frameId) / 2;
        FrameRect           m    = {0, 0, size->contentWidth, size->contentHeight};
        FrameMarginsParams  p    = {};
        p.inputMask              = FRAME_MARGINS_FIXED_HEIGHT;
        p.height                 = FrameTestStyles(m_frameId, 0x4000) ? 200.0f : 128.0f;
        if (FrameTestStyles(m_frameId, 0x2000)) {
            if (uint32_t pic = FrameGetChild(m_frameId, 0))
                StorePlace(pic, FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V, &m, &p);
            if (uint32_t name = FrameGetChild(m_frameId, 1))
                StorePlace(name, FRAME_PLACE_TOP | FRAME_PLACE_CENTER, &m, nullptr);
        } else {
            for (uint32_t code : {3u, 0u, 1u}) {
                uint32_t child = FrameGetChild(m_frameId, code);
                if (!child)
                    continue;
                StorePlace(child, FRAME_PLACE_LEFT | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_H, &m,
                                    code == 0 ? &p : nullptr);
                FrameMarginsShrink(h, FRAME_EDGE_LEFT, &m);
            }
        }
        if (uint32_t sel = FrameGetChild(m_frameId, 2))
            FrameSetRect(sel, FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted) {
            float pic  = FrameTestStyles(m_frameId, 0x4000) ? 200.0f : 128.0f;
            *m->wanted = FrameSize{std::fmax(pic, 160.0f), pic + FrameGetFontHeight(m_frameId) * 2};
        }
        Answer(0);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StoreItemTile*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        switch (hdr->msgId) {
        case 70:
            if (result)
                *(uint32_t*)result = row;
            *answer = 0;
            return true;
        case 71:
        case STORE_MSG_SHOW_ITEM: Select(StoreWordOf(param)); *answer = 0; return true;
        case STORE_MSG_FILE_READY: SetPicture(StoreWordOf(param)); *answer = 0; return true;
        default: break;
        }
        return false;
    }
};

// --- The category panel -------------------------------------------------------------------------------

uint32_t SortByRank(uint32_t itemA, uint32_t itemB) {
    uint32_t a = STORE_ROW_NONE, b = STORE_ROW_NONE;
    FrameSendMsg(itemA, 70, nullptr, &a);
    FrameSendMsg(itemB, 70, nullptr, &b);
    uint32_t ra = a < STORE_ROWS ? SORT_RANK[a] : 99, rb = b < STORE_ROWS ? SORT_RANK[b] : 99;
    return rb < ra ? 1 : 0;
}

class StorePageHeader : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t picture = FrameCreate(m_frameId, 0x300, 1, CtlImgProc, nullptr, nullptr);
        StoreSetPicture(picture, 200559, 16, 16, 1, 1);
        uint32_t text = FrameCreate(m_frameId, 0x300, 0, CtlTextProc, nullptr, nullptr);
        if (text) {
            FrameSetTextStyle(text, 8);
            FrameSetOpacity(text, 0);
        }
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        FrameRect           m    = {0, 0, size->contentWidth, size->contentHeight};
        if (uint32_t text = FrameGetChild(m_frameId, 0))
            StorePlace(text, 276, &m, nullptr);
        FrameMarginsShrink(FrameGetFontHeight(m_frameId) / 2, FRAME_EDGE_TOP, &m);
        if (uint32_t picture = FrameGetChild(m_frameId, 1))
            StorePlace(picture, 304, &m, nullptr);
    }
    static bool ClassMsg(CUiCtl*, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        case 70: {
            uint32_t category = StoreWordOf(param);
            uint32_t text     = FrameGetChild(hdr->frameId, 0);
            if (!text) {
                *answer = 0;
                return true;
            }
            if (category > 1) {
                FrameFade(text, 1, 0, 0.125f, 0);
            } else {
                CtlTextSetCodedText(text, TextEncodeId(category ? 32944 : 32943));
                FrameFade(text, 0, 1, 0.125f, 0);
            }
            *answer = 0;
            return true;
        }
        default: break;
        }
        return false;
    }
};

uint32_t StorePageHeaderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePageHeader>(hdr, param, result);
}

class CStoreCategoryPageCtl : public CUiCtl {
public:
    MathSmoothDamp1State m_slide    = {0.125f, 0, 0, 0};
    uint32_t             m_category = 2;
    uint32_t             m_selected = STORE_ROW_NONE;

    uint32_t View() const { return FrameGetChild(m_frameId, 0); }
    uint32_t List() const { return View() ? CtlViewGetPage(View()) : 0; }
    uint32_t Header() const {
        uint32_t header = 0;
        if (View())
            FrameSendMsg(View(), CTL_VIEW_MSG_GET_HEADER, nullptr, &header);
        return header;
    }
    void OnCreate(void*) override {
        uint32_t page = 2;
        FrameBroadcastMsg(STORE_MSG_GET_PAGE, nullptr, &page);
        m_category = page;
        CtlViewChild listPage = {0x300, CtlFrameListProc, nullptr};
        uint32_t     view     = FrameCreate(m_frameId, 0x20300, 0, UiCtlViewProc, &listPage, nullptr);
        if (view) {
            CtlViewChild header = {0x300, StorePageHeaderProc, nullptr};
            FrameSendMsg(view, CTL_VIEW_MSG_CREATE_HEADER, &header, nullptr);
            if (uint32_t list = List())
                CtlFrameListSetSortFunc(list, SortByRank);
        }
        for (uint32_t msg : {(uint32_t)FRAME_MSG_RENDER, (uint32_t)UI_MSG_ACCOUNT_ACCESS_CHANGED, (uint32_t)STORE_MSG_ITEM_ADDED,
                             (uint32_t)STORE_MSG_PAGE_CHANGED, (uint32_t)STORE_MSG_SHOW_ITEM,
                             (uint32_t)STORE_MSG_ITEM_REMOVED, (uint32_t)STORE_MSG_ITEM_COUNT,
                             (uint32_t)STORE_MSG_ITEMS_RETARGETED})
            FrameRegisterMsg(m_frameId, msg);
    }
    void Fill() {
        uint32_t        list = List();
        CStoreShopCart* cart = StoreCart();
        if (m_category > 1 || !list || !cart || m_category >= ConstStoreGetCategoryCount())
            return;
        FrameSendMsg(list, CTL_FRAMELIST_MSG_CLEAR, nullptr, nullptr);
        const ConstStoreCategory* range = ConstStoreGetCategory(m_category);
        for (uint32_t k = range->first; k <= range->last; ++k) {
            uint32_t row = ConstStoreGetItem(k)[STORE_ROW_ID];
            if (row >= STORE_ROWS || !cart->IsOffered(row))
                continue;
            CtlFrameListItem item = {0x300, row, StoreItemTileProc, StoreWord(row)};
            CtlFrameListAddItem(list, item);
        }
        if (uint32_t header = Header())
            FrameSendMsg(header, 70, StoreWord(m_category), nullptr);
    }
    void OnRender(void* record) override {
        MathSmoothDamp1(&m_slide, record ? *(const float*)record : 0);
        if (m_slide.target == 0 && m_slide.value < 0.01f) {
            m_slide.target = 1;
            Fill();
            for (uint32_t code = 0; code < STORE_ROWS; ++code) {
                if (uint32_t item = List() ? CtlFrameListGetItemFrameId(List(), code) : 0)
                    FrameSendMsg(item, 71, StoreWord(m_selected), nullptr);
            }
        }
        FrameSize size = {0, 0};
        FrameGetPlacement(m_frameId, nullptr, &size, nullptr, nullptr);
        if (uint32_t view = View())
            FrameMoveTo(view, FramePoint{10, m_slide.value * size.height - size.height});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CStoreCategoryPageCtl* self = static_cast<CStoreCategoryPageCtl*>(ctl);
        *answer                     = 0;
        switch (hdr->msgId) {
        case UI_MSG_ACCOUNT_ACCESS_CHANGED:
        case STORE_MSG_ITEM_ADDED:
        case STORE_MSG_ITEM_REMOVED:
        case STORE_MSG_ITEM_COUNT:
        case STORE_MSG_ITEMS_RETARGETED: self->Fill(); return true;
        case STORE_MSG_PAGE_CHANGED: {
            uint32_t category = StoreWordOf(param);
            if (category != self->m_category) {
                self->m_category = category;
                if (self->m_slide.target != 0) {
                    self->m_slide.target = 0;
                    if (uint32_t header = self->Header())
                        FrameSendMsg(header, 70, StoreWord(2), nullptr);
                }
            }
            return true;
        }
        case STORE_MSG_SHOW_ITEM: self->m_selected = StoreWordOf(param); return true;
        default: return false;
        }
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t view = View())
            FrameSetSize(view, FrameSize{size->contentWidth, size->contentHeight});
    }
};

}  // namespace

uint32_t StoreStartPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreStartPage>(hdr, param, result);
}

uint32_t StoreItemTileProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StoreItemTile>(hdr, param, result);
}

uint32_t StoreCategoryPageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CStoreCategoryPageCtl>(hdr, param, result);
}
