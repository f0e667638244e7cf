// The character select offer panel and its tables (see UiChOffer.h).
#include "sk/ui/char/UiChOffer.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/char/UiChDialogs.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/Store.h"

namespace {

// --- The offer table -----------------------------------------------------------------------

constexpr uint32_t OWNED_MAX = 4;
// One way for an offer to qualify: all conditions of a row must hold, and a zero mask, product or
// count means no condition. Alternatives for the same offer are separate rows with the same index.
struct OfferRow {
    uint32_t index;
    // The first two masks need at least one of their bits present. The missing masks need at least
    // one of their bits absent, not all of them.
    uint64_t content, unlock, missingContent, missingUnlock;
    uint32_t product;  // 0: no product needed
    uint32_t ownedCount;
    uint32_t owned[OWNED_MAX];
    uint32_t below;  // every owned product counts less than this
};
constexpr uint64_t U = 0x200000000ull;
// The order is the priority, because CharOfferChoose takes the first row that matches. Rows that
// share an index act as an "or": offer 53 qualifies through unlock bit 0x20000 or through product
// 27, in both cases only while product 32 is not owned.
constexpr OfferRow OFFERS[] = {
    {31, 0, 0, 0x1, 0x3F80, 0, 0, {}, 0},
    {14, 0, 0, 0x4, 0, 0, 0, {}, 0},
    {7, 0, 0, 0x2, 0, 0, 0, {}, 0},
    {17, 0x1, 0, 0, 0x20000, 0, 0, {}, 0},
    {17, 0x2, 0, 0, 0x20000, 0, 0, {}, 0},
    {17, 0x4, 0, 0, 0x20000, 0, 0, {}, 0},
    {87, 0x1, 0, 0, 0, 0, 1, {91}, 2},
    {87, 0x2, 0, 0, 0, 0, 1, {91}, 2},
    {87, 0x4, 0, 0, 0, 0, 1, {91}, 2},
    {61, 0x1, 0, 0, 0, 0, 1, {90}, 2},
    {61, 0x2, 0, 0, 0, 0, 1, {90}, 2},
    {61, 0x4, 0, 0, 0, 0, 1, {90}, 2},
    {58, 0x1, 0, 0, 0, 0, 1, {91}, 2},
    {58, 0x2, 0, 0, 0, 0, 1, {91}, 2},
    {58, 0x4, 0, 0, 0, 0, 1, {91}, 2},
    {62, 0x1, 0, 0, 0, 0, 1, {93}, 1},
    {62, 0x2, 0, 0, 0, 0, 1, {93}, 1},
    {62, 0x4, 0, 0, 0, 0, 1, {93}, 1},
    {19, 0x1, 0, 0, 0, 0, 1, {1}, 5},
    {19, 0x2, 0, 0, 0, 0, 1, {1}, 5},
    {19, 0x4, 0, 0, 0, 0, 1, {1}, 5},
    {56, 0x1, 0, 0, U, 0, 0, {}, 0},
    {56, 0x2, 0, 0, U, 0, 0, {}, 0},
    {56, 0x4, 0, 0, U, 0, 0, {}, 0},
    {49, 0x1, 0, 0, 0, 0, 4, {28, 15, 17, 18}, 1},
    {49, 0x2, 0, 0, 0, 0, 4, {28, 15, 17, 18}, 1},
    {49, 0x4, 0, 0, 0, 0, 4, {28, 15, 17, 18}, 1},
    {50, 0x1, 0, 0, 0, 0, 2, {29, 15}, 1},
    {50, 0, 0, 0, 0, 27, 2, {29, 15}, 1},
    {51, 0x2, 0, 0, 0, 0, 2, {30, 17}, 1},
    {51, 0, 0, 0, 0, 27, 2, {30, 17}, 1},
    {52, 0x4, 0, 0, 0, 0, 2, {31, 18}, 1},
    {52, 0, 0, 0, 0, 27, 2, {31, 18}, 1},
    {53, 0, 0x20000, 0, 0, 0, 1, {32}, 1},
    {53, 0, 0, 0, 0, 27, 1, {32}, 1},
};
// Adding or removing a row means changing this count too.
static_assert(sizeof(OFFERS) / sizeof(OFFERS[0]) == 35, "the offer table's rows");

// Without a counting function, or for a product outside 1 to CHAR_OFFER_PRODUCTS, the count is 0.
// That fails a row that needs the product and passes a row that limits it.
uint32_t Owned(CharOfferProductCount owned, uint32_t product) {
    return owned && product >= 1 && product <= CHAR_OFFER_PRODUCTS ? owned(product) : 0;
}

// True when at least one bit of the mask is absent: 0x3F00 lacks 0x3F80 because bit 0x80 is not
// set. An empty mask is never lacking, which is why Matches tests for a nonzero mask before
// calling this.
bool Lacks(uint64_t have, uint64_t mask) { return (have & mask) != mask; }

bool Matches(const OfferRow& r, uint64_t content, uint64_t unlock, CharOfferProductCount owned) {
    if ((r.content && !(content & r.content)) || (r.unlock && !(unlock & r.unlock)))
        return false;
    if ((r.missingContent && !Lacks(content, r.missingContent)) || (r.missingUnlock && !Lacks(unlock, r.missingUnlock)))
        return false;
    if (r.product && Owned(owned, r.product) < 1)
        return false;
    // A single product at the limit rules the row out. With below 2 an account owning one still
    // matches and one owning two does not.
    for (uint32_t i = 0; i < r.ownedCount; ++i)
        if (Owned(owned, r.owned[i]) >= r.below)
            return false;
    return true;
}

// --- Texts and art -------------------------------------------------------------------------

constexpr uint32_t TEXT_NONE = 1, TEXT_ITEM_TITLE = 81805, TEXT_DEFAULT = 33141;
constexpr uint32_t UNLOCK_PLAYING = 0x20000;

bool InRange(uint32_t index, uint32_t first, uint32_t last) { return index >= first && index <= last; }

// The index the flags put in place of the table's for the picture.
uint32_t PictureIndex(uint32_t flags, uint32_t index) {
    // When several of these flags are set, the first one tested wins.
    if (flags & 0x800)
        return 87;
    if (flags & 0x1000)
        return 68;
    if (flags & 0x2000)
        return 61;
    return index;
}

// Flags whose rule draws its own picture, in rule order, with that picture.
// A row with needsNoPlaying applies only while the account lacks the
// playing unlock.
struct FlagArt {
    uint32_t flag, file;
    bool     needsNoPlaying;
};
// Flag 0x100 appears twice on purpose of order: ahead of 0x80 while the playing unlock is missing,
// behind it otherwise. Flags 0x180 thus give 353692 without the unlock and 368342 with it.
// CharOfferTextsForFlags ranks these flags the same way, so picture and text have to be changed
// together.
constexpr FlagArt FLAG_ART[] = {
    {0x20, 357496, false},   {0x8, 350610, false},    {0x40, 361131, false},    {0x40000, 373559, false},
    {0x100, 353692, true},   {0x80, 368342, false},   {0x80000, 375814, false}, {0x100, 353692, false},
    {0x200, 365006, false},  {0x4000, 369579, false}, {0x8000, 369577, false},  {0x10000, 369573, false},
    {0x20000, 371690, false},
};
constexpr uint32_t SQUARE_FLAGS = 0x20 | 0x8 | 0x40 | 0x40000 | 0x80 | 0x80000 | 0x100 | 0x200 | 0x20000;

// The range is inclusive, and margin is the strip left out on both the left and right of a picture
// 256 wide: 48 leaves 160, 6 leaves 244.
struct IndexArt {
    uint32_t first, last, file, margin;
};
constexpr IndexArt INDEX_ART[] = {
    {7, 7, 344374, 48},     {14, 14, 344376, 48},   {17, 17, 344378, 48},   {19, 19, 344382, 48},
    {31, 31, 344372, 48},   {49, 53, 344380, 48},   {56, 56, 344370, 48},   {58, 58, 350614, 48},
    {61, 61, 350610, 48},   {62, 62, 350612, 48},   {64, 66, 353692, 48},   {68, 69, 354845, 6},
    {71, 72, 357496, 6},    {74, 75, 361131, 6},    {83, 83, 365006, 6},    {87, 87, 369091, 6},
    {90, 91, 371690, 6},
};
// A margin of 20 leaves 216, the width CharOfferSize gives when no offer was chosen.
constexpr uint32_t DEFAULT_ART = 344384, DEFAULT_MARGIN = 20;

}  // namespace

uint32_t CharOfferChoose(uint64_t content, uint64_t unlock, CharOfferProductCount owned) {
    for (const OfferRow& r : OFFERS)
        if (Matches(r, content, unlock, owned))
            return r.index;
    return CHAR_OFFER_NONE;
}

CharOfferTexts CharOfferTextsForIndex(uint32_t index) {
    // These two take their title from a store item, so the index itself is returned as the store
    // row for SetTexts to look up.
    if (index == 7 || index == 14)
        return {TEXT_ITEM_TITLE, TEXT_NONE, index};
    struct Row {
        uint32_t first, last, title, second;
    };
    static const Row ROWS[] = {
        {17, 17, 82399, TEXT_NONE}, {19, 19, 82394, 82397}, {31, 31, 82398, TEXT_NONE}, {49, 53, 82393, 82396},
        {56, 56, 82392, 82395},     {58, 58, 87710, 82396}, {61, 61, 87712, 82396},     {62, 62, 87711, 82396},
        {64, 66, 88927, 88925},     {68, 69, 89043, TEXT_NONE}, {71, 72, 90032, TEXT_NONE}, {87, 87, 82397, 94065},
        {90, 91, 96311, TEXT_NONE}, {93, 94, 97696, TEXT_NONE},
    };
    // Ranges include both ends, and an index that no row covers gets the default title.
    for (const Row& r : ROWS)
        if (InRange(index, r.first, r.last))
            return {r.title, r.second, CHAR_OFFER_NONE};
    return {TEXT_DEFAULT, TEXT_NONE, CHAR_OFFER_NONE};
}

// Tests the flags in priority order and reports whether one of them decided the texts. On false
// *texts is not written, so the caller must use the texts of the index instead.
bool CharOfferTextsForFlags(uint32_t flags, uint64_t unlock, CharOfferTexts* texts) {
    ASSERT(texts);
    auto set = [&](uint32_t title, uint32_t second) {
        *texts = {title, second, CHAR_OFFER_NONE};
        return true;
    };
    if (flags & 0x4)
        return set(78771, 78769);
    // When both flags of such a pair are set, the one named in the conditional decides: 0x20 here,
    // 0x40 and 0x80 in the pairs below.
    if (flags & (0x20 | 0x8))
        return set(flags & 0x20 ? 90032 : 88095, TEXT_NONE);
    if (flags & (0x40 | 0x40000))
        return set(flags & 0x40 ? 92292 : 97696, TEXT_NONE);
    // Flag 0x100 is tested here only for accounts without the playing unlock; the others reach it
    // after 0x80 and 0x80000.
    if ((flags & 0x100) && !(unlock & UNLOCK_PLAYING))
        return set(92305, TEXT_NONE);
    if (flags & (0x80 | 0x80000))
        return set(flags & 0x80 ? 92301 : 97847, TEXT_NONE);
    if (flags & 0x100)
        return set(92305, TEXT_NONE);
    if (flags & 0x200)
        return set(93070, TEXT_NONE);
    if (flags & 0x800)
        return set(94065, 88094);
    if (flags & 0x1000)
        return set(TEXT_NONE, 88094);
    if (flags & 0x2000)
        return set(88093, 88094);
    if (flags & (0x4000 | 0x8000 | 0x10000))
        return set(94707, 94706);
    if (flags & 0x20000)
        return set(96311, TEXT_NONE);
    return false;
}

CharOfferArt CharOfferArtFor(uint32_t flags, uint64_t unlock, uint32_t index) {
    if (flags & 0x4)
        return {347724, 512, 512, 512 - 263, 0, 263, 392};
    for (const FlagArt& a : FLAG_ART)
        if ((flags & a.flag) && !(a.needsNoPlaying && (unlock & UNLOCK_PLAYING)))
            return {a.file, 256, 256, 6, 0, 244, 256};
    uint32_t picture = PictureIndex(flags, index);
    uint32_t file = DEFAULT_ART, margin = DEFAULT_MARGIN;
    // The ranges do not overlap, so at most one row sets file and margin, and without a match the
    // defaults stay.
    for (const IndexArt& a : INDEX_ART)
        if (InRange(picture, a.first, a.last)) {
            file   = a.file;
            margin = a.margin;
        }
    // For offer 56 the margin of 48 gives x = 48 and a width of 256 - 96 = 160.
    return {file, 256, 256, (float)margin, 0, (float)(256 - 2 * margin), 256};
}

FrameSize CharOfferSize(uint32_t flags, uint32_t index) {
    if (flags & 0x4)
        return {263, 392};
    if (flags & SQUARE_FLAGS)
        return {244, 256};
    // Uses the substituted index, as the picture does: flag 0x1000 turns any index into 68 and so
    // gives the 244 wide panel.
    uint32_t picture = PictureIndex(flags, index);
    for (uint32_t wide : {68u, 69u, 71u, 72u, 87u, 90u, 91u})
        if (picture == wide)
            return {244, 256};
    return picture == CHAR_OFFER_NONE ? FrameSize{216, 256} : FrameSize{160, 256};
}

namespace {

// --- The panel -----------------------------------------------------------------------------

constexpr uint32_t CHILD_BUTTON = 0, CHILD_TITLE = 1, CHILD_SECOND = 2;
constexpr uint32_t BUTTON_STYLES = 0x220100, TEXT_STYLES = 0x4300, BUTTON_LABEL = 60;
constexpr uint32_t TEXT_FORMAT = 8, COLOR_WHITE = 0xFFFFFFFF, STYLE_TITLE = 9, STYLE_SECOND = 7;
// FLAGS_UNSET marks a panel that has not been sent its flags; until then it paints no art and
// applies neither its own size nor its own layout.
constexpr uint32_t ART_LAYER = 7, ART_FLAGS = 18, ART_BLEND = 7, FLAGS_UNSET = 0xFFFFFFFF;
constexpr uint32_t PLACE_FROM_BOTTOM = FRAME_PLACE_BOTTOM | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V;  // 259
constexpr uint32_t PLACE_FROM_TOP    = FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V;     // 274
constexpr float    EDGE = 15, WIDE_LEFT = 20, WIDE_RIGHT = 15, WIDE_TOP = 110;

// The offers whose texts stand at the top of the panel.
bool TextsOnTop(uint32_t flags, uint32_t index, bool flagRule) {
    // The tall offer is tested first because it also has a flag text, which would otherwise send
    // its texts to the bottom.
    if (flags & 0x4)
        return true;
    if (flagRule)
        return false;
    return index == 7 || index == 14 || index == 17 || index == 19 || index == 31 || InRange(index, 49, 53) ||
           index == 56;
}

// Works in two stages: creation chooses the offer index from the account and builds the children,
// then the flags message settles texts, art, size and layout. The index is not chosen again
// afterwards, so later flags act on the same offer.
class COfferPanel : public CUiCtl {
public:
    void OnCreate(void*) override {
        m_index = CharOfferChoose(GcApiGetAccountContentFlags(0), GcApiGetAccountUnlockFlags(0), GcApiGetProductCount);
        FrameCreate(m_frameId, BUTTON_STYLES, CHILD_BUTTON, UiCtlBtnProc, TextEncodeId(BUTTON_LABEL), nullptr);
        for (uint32_t code : {CHILD_TITLE, CHILD_SECOND}) {
            uint32_t text = FrameCreate(m_frameId, TEXT_STYLES, code, CtlTextProc, nullptr, nullptr);
            CtlTextSetFormat(text, TEXT_FORMAT);
            CtlTextSetColor(text, COLOR_WHITE);
        }
        // Offer 87 exchanges the two text styles, so its second line gets the title style.
        const bool swapped = m_index == 87;
        FrameSetTextStyle(Child(CHILD_TITLE), swapped ? STYLE_SECOND : STYLE_TITLE);
        FrameSetTextStyle(Child(CHILD_SECOND), swapped ? STYLE_TITLE : STYLE_SECOND);
        SetTexts(CharOfferTextsForIndex(m_index));
    }
    // A press on the panel itself whose record starts with 0 sends the parent the same
    // notification as the button, so the parent handles one kind of click.
    void OnMouseDown(void* record) override {
        if (record && *(const uint32_t*)record == 0)
            FrameNotifyParent(m_frameId, CTLBTN_NOTIFY_CLICKED, 0, 0);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (n && n->childCode == CHILD_BUTTON && n->notifyId == CTLBTN_NOTIFY_CLICKED)
            FrameNotifyParent(m_frameId, CTLBTN_NOTIFY_CLICKED, 0, 0);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Layers come as a bit mask; the art belongs to layer 7, so it is drawn only when bit 0x80
        // is set.
        if (!paint || m_flags == FLAGS_UNSET || !(paint->layers & (1u << ART_LAYER)))
            return;
        CharOfferArt art = CharOfferArtFor(m_flags, GcApiGetAccountUnlockFlags(0), m_index);
        wchar_t      path[FILE_ID_MAX_PATH];
        UiArtPath(art.file, path);
        const float pos[2] = {art.x, art.y}, size[2] = {art.width, art.height};
        FrameAddArt(m_frameId, paint->frame, path, FrameArtDims{(uint32_t)art.artWidth, (uint32_t)art.artHeight}, pos,
                    size, ART_BLEND, ART_FLAGS, ART_LAYER, nullptr);
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        // The inherited handling runs first and its size stands while the flags are unset. Called
        // later, it could overwrite the size set here.
        PassOn();
        if (measure && measure->wanted && m_flags != FLAGS_UNSET)
            *measure->wanted = CharOfferSize(m_flags, m_index);
    }
    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (size && m_flags != FLAGS_UNSET)
            Arrange(size->contentWidth, size->contentHeight);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        if (hdr->msgId != CHAR_OFFER_MSG_SET_FLAGS)
            return false;
        // The flags travel in the pointer parameter itself and must not be dereferenced.
        static_cast<COfferPanel*>(ctl)->SetFlags((uint32_t)(uintptr_t)param);
        *answer = 1;
        return true;
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    void     SetTexts(const CharOfferTexts& texts) {
        // For an item title, CHAR_OFFER_NONE in itemRow means there is no store row; any other
        // value is used as an index into the store table.
        if (texts.itemRow != CHAR_OFFER_NONE)
            CtlTextSetCodedText(Child(CHILD_TITLE),
                                TextEncode(texts.title, {TextParam(TEXT_PARAM_CODED1,
                                                                   TextEncodeId(ConstStoreGetItem(texts.itemRow)[STORE_ROW_NAME]))}));
        else
            CtlTextSetCodedText(Child(CHILD_TITLE), TextEncodeId(texts.title));
        CtlTextSetCodedText(Child(CHILD_SECOND), TextEncodeId(texts.second));
    }
    void SetFlags(uint32_t flags) {
        m_flags = flags;
        CharOfferTexts texts;
        // The result is kept because Arrange needs to know whether the texts came from a flag or
        // from the index.
        m_flagRule = CharOfferTextsForFlags(flags, GcApiGetAccountUnlockFlags(0), &texts);
        SetTexts(m_flagRule ? texts : CharOfferTextsForIndex(m_index));
        // Art and size both depend on the flags, so the old drawing is dropped and a new
        // measurement requested. The message may be sent again to a panel that already has flags.
        FrameClearContent(m_frameId);
        FrameInvalidateSize(m_frameId);
    }
    void Arrange(float width, float height) {
        FrameRect margins = {EDGE, 0, width - EDGE, height};
        const bool top = TextsOnTop(m_flags, m_index, m_flagRule);
        if (m_flags & 0x4) {
            // The rectangle is given as left, bottom, right, top. At 263 by 392 the margins go
            // from 15, 0, 248, 392 to 35, 0, 233, 282, which keeps the contents clear of the upper
            // 110 units.
            margins = {margins.left + WIDE_LEFT, margins.bottom, margins.right - WIDE_RIGHT, margins.top - WIDE_TOP};
        } else if (!top) {
            margins.bottom += EDGE;
            if (m_flags & 0x100)
                margins.top -= EDGE;
        }
        // The button goes first because each placement uses up vertical space in margins; texts
        // placed from the bottom then stand above it.
        FramePlaceInMargins(Child(CHILD_BUTTON), PLACE_FROM_BOTTOM, &margins, nullptr);
        margins.bottom += FrameGetFontHeight(m_frameId) / 2;
        // The title goes first only in layouts that fill from the top, where first means
        // uppermost. Filling from the bottom, the second text is placed first and so ends up below
        // the title.
        const bool titleFirst = (m_flags & 0x4) || (!m_flagRule && InRange(m_index, 49, 53));
        const uint32_t order[2] = {titleFirst ? CHILD_TITLE : CHILD_SECOND, titleFirst ? CHILD_SECOND : CHILD_TITLE};
        for (uint32_t code : order)
            FramePlaceInMargins(Child(code), top ? PLACE_FROM_TOP : PLACE_FROM_BOTTOM, &margins, nullptr);
    }

    uint32_t m_index    = CHAR_OFFER_NONE;
    uint32_t m_flags    = FLAGS_UNSET;
    bool     m_flagRule = false;
};

}  // namespace

uint32_t OfferPanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<COfferPanel>(hdr, param, result);
}

void CharSelectOfferOpen(uint32_t parent, uint32_t childCode, uint32_t offerValue) {
    uint32_t panel = FrameGetChild(parent, childCode);
    if (!panel)
        panel = FrameCreate(parent, 0, childCode, OfferPanelProc, nullptr, L"Purchase");
    // Sent to a new and an existing panel alike, so opening again updates the panel in place. The
    // check skips the message when creation gave no valid frame.
    if (FrameIsValid(panel))
        FrameSendMsg(panel, CHAR_OFFER_MSG_SET_FLAGS, (void*)(uintptr_t)offerValue, nullptr);
}
