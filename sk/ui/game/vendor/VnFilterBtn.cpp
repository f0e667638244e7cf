// The profession and item-type filter buttons. One class template draws
// both; the traits give each its art, its value-to-image table and its
// tooltip. The art sheets hold the images in pairs (normal, pushed).
#include "sk/ui/game/vendor/VnFilterBtn.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/api/GmApi.h"

#include <cwchar>

namespace {

// Draws and runs two kinds of square filter button from one template, which a traits struct fills
// in with the value's art, image number and tip text. The value arrives by VN_FILTER_MSG_SET,
// which stores it, sets the tip and clears the drawn content. Painting then turns the stored value
// into an image number through the table functions and stacks background, check and highlight on
// three layers. All buttons of one kind share one set of image lists, which ClassInit opens and
// ClassTerm closes. The table functions and the item type tip are also callable from outside.
constexpr uint32_t IMAGE_FORMAT = 17, IMAGE_TEX_OP = 7, IMAGE_FLAGS = 18;
constexpr uint32_t SHEET_WIDTH = 256, SHEET_HEIGHT = 128;
constexpr uint32_t LAYER_BACKGROUND = 0, LAYER_CHECK = 1, LAYER_HIGHLIGHT = 2;
constexpr uint32_t TIP_ANCHOR = 8, TIP_PLACEMENT = 1;

constexpr uint32_t TEXT_TYPE_NAME  = 54505;   // one name
constexpr uint32_t TEXT_TYPE_PAIR  = 54506;   // two names
constexpr uint32_t TEXT_MISC_TYPE  = 39906;   // the tip of type 40
constexpr uint32_t TEXT_RUNE_FIRST = 39659, TEXT_RUNE_SECOND = 39661;   // type 12's two names
constexpr uint32_t TYPE_FLAG_FIRST = 0x10000, TYPE_FLAG_SECOND = 0x100000;

// Indexed by profession. Values 0 and 11 (VN_PROFESSION_NONE) share the pair at 20. The numbers
// are even because the pushed image is the next one: profession 3 gives 10, or 11 when pushed. The
// highest pair, 20 and 21, is the last of the 22 images that ProfessionTraits::Open asks for, so a
// new pair means raising that count too.
const uint32_t PROFESSION_IMAGE[VN_PROFESSION_COUNT] = {20, 0, 2, 10, 8, 4, 6, 12, 14, 18, 16, 20};

struct TypeImage {
    uint32_t type, image;
};
// Found by a search on type, so the row order is free, but each image must be the even start of a
// pair. The last row's 22 and its pushed 23 use up the 24 images that ItemTypeTraits::Open
// requests.
const TypeImage ITEM_TYPE_IMAGE[] = {
    {0, 0}, {27, 2}, {2, 4}, {15, 6}, {5, 8}, {26, 10}, {32, 12}, {35, 14}, {36, 16}, {40, 18}, {12, 20}, {22, 22},
};

// The art of one button kind's class, from its first button to shutdown.
struct FilterArt {
    HFrameImageList background, check, highlight;
};

// The sheet is cut into cells of 32 x 32. A 256 x 128 sheet has 8 x 4 = 32 such cells, of which
// the caller says how many are used; a 32 x 32 sheet is a single image.
HFrameImageList ArtList(uint32_t fileId, uint32_t sheetWidth, uint32_t sheetHeight, uint32_t images) {
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(fileId, path);
    const uint32_t imgDims[2] = {VN_FILTER_SIDE, VN_FILTER_SIDE}, artDims[2] = {sheetWidth, sheetHeight};
    return FrameImageListCreateFromArt(IMAGE_FORMAT, IMAGE_TEX_OP, IMAGE_FLAGS, imgDims, artDims, path, images);
}

void ArtOpen(FilterArt* art, uint32_t sheet, uint32_t images, uint32_t check, uint32_t highlight) {
    // The string literals are non-null and so do not affect the test; they only put a name into
    // the assertion. The lists must be null here, since the assignments below would overwrite, and
    // so leak, handles that are still open.
    ASSERT(!art->background && "!sm_backgroundImageList");
    ASSERT(!art->check && "!sm_checkImageList");
    ASSERT(!art->highlight && "!sm_highlightImageList");
    art->background = ArtList(sheet, SHEET_WIDTH, SHEET_HEIGHT, images);
    art->check      = ArtList(check, VN_FILTER_SIDE, VN_FILTER_SIDE, 1);
    art->highlight  = ArtList(highlight, VN_FILTER_SIDE, VN_FILTER_SIDE, 1);
}

void ArtClose(FilterArt* art) {
    HandleCloseSafe(art->background);
    HandleCloseSafe(art->check);
    // The reset that follows drops the closed handles, so that OnPaint's null tests skip them and
    // ArtOpen's asserts hold if the class is opened again.
    HandleCloseSafe(art->highlight);
    *art = FilterArt{};
}

// The tip as its own coded copy: FrameSetTooltip copies the bytes.
void SetTip(uint32_t frameId, const wchar_t* text) {
    // A value without a name yields null, which must not reach wcslen.
    if (!text)
        return;
    // The size is in bytes and includes the terminator: a text of 5 characters passes 6 *
    // sizeof(wchar_t).
    FrameSetTooltip(frameId, 0, UiTipPlainProc, text, (uint32_t)((wcslen(text) + 1) * sizeof(wchar_t)));
    FrameSetTooltipStyle(frameId, TIP_ANCHOR, TIP_PLACEMENT, FramePoint{0, 0});
}

FilterArt s_professionArt, s_itemTypeArt;

struct ProfessionTraits {
    static constexpr uint32_t NONE = VN_PROFESSION_NONE;
    static FilterArt&         Art() { return s_professionArt; }
    static void               Open() { ArtOpen(&s_professionArt, 152638, 22, 152641, 152639); }
    static uint32_t           Image(uint32_t v, bool pushed) { return VnProfessionImage(v, pushed); }
    static const wchar_t*     Tip(uint32_t v) {
        return v < CHAR_PROFESSIONS ? TextEncodeId(ConstCharGetProfessionName(v)) : nullptr;   // 11: no name
    }
};

struct ItemTypeTraits {
    static constexpr uint32_t NONE = VN_ITEM_TYPE_NONE;
    static FilterArt&         Art() { return s_itemTypeArt; }
    static void               Open() { ArtOpen(&s_itemTypeArt, 152635, 24, 152641, 152636); }
    static uint32_t           Image(uint32_t v, bool pushed) { return VnItemTypeImage(v, pushed); }
    static const wchar_t*     Tip(uint32_t v) { return VnItemTypeTipText(v); }
};

template <class Traits>
class CVnFilterBtn : public CUiCtl {
public:
    // The toggle behaviour comes from CtlBtnProc. This class keeps no pushed or checked state of
    // its own and asks for it with CtlBtnIsPushed and CtlBtnGetChecked when it paints.
    static FrameProc BaseProc() { return CtlBtnProc; }
    static void      ClassInit() { Traits::Open(); }
    static void      ClassTerm() { ArtClose(&Traits::Art()); }

    void OnCreate(void*) override { SetTip(m_frameId, Traits::Tip(m_value)); }
    // The button draws itself: no parts and no margins from the base.
    void OnAddRect(void*) override { Answer(0); }
    void OnQueryRect(float*) override { Answer(0); }
    // The highlight is drawn only while the frame has the mouse focus, so the content must be
    // drawn again whenever that focus changes.
    void OnMouseFocus(void*) override { FrameClearContent(m_frameId); }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = FrameSize{(float)VN_FILTER_SIDE, (float)VN_FILTER_SIDE};
        Answer(1);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint)
            return;
        const FilterArt& art  = Traits::Art();
        const FrameRect  rect = FrameGetContentRect(m_frameId);
        // Looked up before the layer tests, so a value without an image can be logged even when
        // only the check or highlight layer is asked for.
        const uint32_t   image = Traits::Image(m_value, CtlBtnIsPushed(m_frameId) != 0);
        // Bit n of layers asks for layer n: a mask of 5 draws the background and the highlight but
        // not the check. VN_FILTER_NO_IMAGE is a marker, not an index, and must not reach
        // FrameAddImage; the other two layers are still drawn for such a value.
        if ((paint->layers & (1u << LAYER_BACKGROUND)) && art.background && image != VN_FILTER_NO_IMAGE)
            FrameAddImage(m_frameId, rect, art.background, image, LAYER_BACKGROUND, nullptr);
        if ((paint->layers & (1u << LAYER_CHECK)) && art.check && CtlBtnGetChecked(m_frameId))
            FrameAddImage(m_frameId, rect, art.check, 0, LAYER_CHECK, nullptr);
        if ((paint->layers & (1u << LAYER_HIGHLIGHT)) && art.highlight && FrameHasMouseFocus(m_frameId))
            FrameAddImage(m_frameId, rect, art.highlight, 0, LAYER_HIGHLIGHT, nullptr);
    }
    // Returns false for a message it does not know and leaves the answer untouched. For the two it
    // handles, the answer is 0 and the value itself travels through result or param.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        CVnFilterBtn* self = static_cast<CVnFilterBtn*>(ctl);
        switch (hdr->msgId) {
        case VN_FILTER_MSG_GET:
            ASSERT(result && "result");
            *(uint32_t*)result = self->m_value;
            break;
        case VN_FILTER_MSG_SET:
            // The number is carried in the pointer itself, not behind it. It is stored unchecked,
            // because the image and tip lookups both accept values outside their tables.
            self->m_value = (uint32_t)(uintptr_t)param;
            SetTip(self->m_frameId, Traits::Tip(self->m_value));
            FrameClearContent(self->m_frameId);
            break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    uint32_t m_value = Traits::NONE;
};

// One flag for each kind, set for the rest of the run. After a first unknown value is logged, a
// different unknown value is not, which keeps repeated painting from flooding the log.
bool s_loggedProfession, s_loggedItemType;

}  // namespace

uint32_t VnProfessionImage(uint32_t profession, bool pushed) {
    if (profession >= VN_PROFESSION_COUNT) {
        if (!s_loggedProfession)
            LogMsg(2, "Vendor: profession %u has no filter image", profession);
        s_loggedProfession = true;
        return VN_FILTER_NO_IMAGE;
    }
    // Profession 4 gives 8, or 9 when pushed.
    return PROFESSION_IMAGE[profession] + (pushed ? 1 : 0);
}

uint32_t VnItemTypeImage(uint32_t itemType, bool pushed) {
    for (const TypeImage& row : ITEM_TYPE_IMAGE)
        if (row.type == itemType)
            return row.image + (pushed ? 1 : 0);
    if (!s_loggedItemType)
        LogMsg(2, "Vendor: item type %u has no filter image", itemType);
    s_loggedItemType = true;
    return VN_FILTER_NO_IMAGE;
}

const wchar_t* VnItemTypeTipText(uint32_t itemType) {
    if (itemType >= VN_ITEM_TYPE_NONE)
        return nullptr;
    // Wraps one text id in the one-name text. The "no text" id becomes null, which lets the code
    // below tell a missing name from a present one.
    auto named = [](uint32_t id) -> const wchar_t* {
        return id == GM_ITEM_NO_TEXT ? nullptr : TextEncode(TEXT_TYPE_NAME, {TextParam(TEXT_PARAM_CODED1, TextEncodeId(id))});
    };
    if (itemType == 40)
        return named(TEXT_MISC_TYPE);
    const wchar_t *first = nullptr, *second = nullptr;
    // Type 12 takes its two names from fixed text ids instead of asking GmItemGetTypeTextId.
    if (itemType == 12) {
        first  = named(TEXT_RUNE_FIRST);
        second = named(TEXT_RUNE_SECOND);
    } else {
        uint32_t a = GmItemGetTypeTextId(itemType, TYPE_FLAG_FIRST), b = GmItemGetTypeTextId(itemType, TYPE_FLAG_SECOND);
        // Type 0 shows its two names in the opposite order: the one for TYPE_FLAG_SECOND comes
        // first.
        if (itemType == 0) {
            const uint32_t t = a;
            a = b;
            b = t;
        }
        first  = named(a);
        second = named(b);
    }
    // The pair text needs both names. With only one, that name is the whole tip, and with neither
    // the result is null.
    if (first && second)
        return TextEncode(TEXT_TYPE_PAIR, {TextParam(TEXT_PARAM_CODED1, first), TextParam(TEXT_PARAM_CODED1 + 1, second)});
    return first ? first : second;
}

uint32_t VnProfessionButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnFilterBtn<ProfessionTraits>>(hdr, param, result);
}

uint32_t VnUnlockItemTypeButtonProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CVnFilterBtn<ItemTypeTraits>>(hdr, param, result);
}
