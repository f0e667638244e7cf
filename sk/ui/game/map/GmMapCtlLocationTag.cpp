// The location tag: its label and icon, the icon's image rules and the
// pulse of its unfinished places.
#include "sk/ui/game/map/GmMapCtlLocationTagInt.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Rand.h"
#include "engine/controls/Ctl.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/guild/GuildCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiTip.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/game/map/GmMapHelpers.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr uint32_t KIND_NAME_ONLY = 2;   // an icon kind that takes no clicks
// The pairing works one way in ColourLabel: when the active quest mission is 837, the label of
// mission 17 is coloured as well, but an active 17 does not colour the label of 837.
constexpr uint32_t QUEST_MISSION_TWIN = 17, QUEST_MISSION_TWINNED = 837;
constexpr uint32_t FACTION_FILL_LIST = 14;
constexpr uint32_t STYLES_CHILD = 768, TEXT_STYLE_TRAVEL = 8, TEXT_STYLE_PLAIN = 7;
constexpr uint32_t LABEL_ACTIVE_QUEST = 0xff00ff00;
constexpr uint32_t PLACE_BOTTOM_CENTRED = 259;
constexpr uint32_t ART_CURSOR = 36880;
// Timer codes that double as the phase of the pulse. Each timer starts its own fade and then arms
// the other code.
constexpr uint32_t TIMER_PULSE_UP = 0, TIMER_PULSE_DOWN = 1;
// The first two are opacities, the last two fade lengths. PULSE_LOW is also the opacity a pulsing
// image starts with, so the first upward fade begins without a jump.
constexpr float    PULSE_LOW = 0.2f, PULSE_HIGH = 0.5f, PULSE_UP_SECONDS = 0.2f, PULSE_DOWN_SECONDS = 1.1f;
// Equal to one whole cycle, 0.2 s up plus 1.1 s down, so the random first delay is scaled to the
// length of the pulse. Change it together with the two fade lengths.
constexpr float    PULSE_START_SPREAD = 1.3f;
constexpr uint32_t BLANK_HOVER = 0xffff00ff, BLANK_PLAIN = 0xffb000b0;
constexpr uint32_t EMBLEM_TEXTURE_FLAGS = 80, EMBLEM_MATERIAL_FLAGS = 2066, FILL_MATERIAL_FLAGS = 18;

// --- The image lists ---------------------------------------------------------------------------

// Cell layouts of the lists' art: cell size, the point of a cell placed on
// the icon's centre, the art's size and the images in it.
struct LayoutRow {
    uint32_t cell[2];
    // Measured from the cell's origin and allowed to lie outside the cell. With y growing upwards,
    // the -6 of LAYOUT_MARK puts the cell's lower edge 6 units above the icon's centre.
    float    anchor[2];
    uint32_t art[2];
    // Has to agree with the art: a 64x64 sheet of 16x16 cells holds 4 * 4 = 16 images. Properties
    // checks token indices against this number.
    uint32_t images;
};
// The values index LAYOUT_ROWS, so both must keep the same order. LAYOUTS is the row count and
// must stay last.
enum : uint32_t { LAYOUT_PAIR, LAYOUT_COMPACT, LAYOUT_MARK, LAYOUTS };
const LayoutRow LAYOUT_ROWS[LAYOUTS] = {
    {{32, 32}, {16, 16}, {64, 32}, 2},    // an image and its highlighted twin
    {{16, 16}, {8, 8}, {64, 64}, 16},     // the overview's small generic icons
    {{16, 16}, {8, -6}, {32, 16}, 2},     // a progress mark above the icon
};
struct ListRow {
    uint32_t art;
    uint32_t layout;
};
// The lists whose art the content fixes, and art ids of our own for the others.
constexpr uint32_t ART_OWN = 0x1025300;
// Numbers a list by its own position in LIST_ROWS: L(2, ...) gives art id 0x1025302.
constexpr ListRow L(uint32_t index, uint32_t layout) { return {ART_OWN + index, layout}; }
// A row's position is the imageListIndex that image tokens carry, and FACTION_FILL_LIST (14)
// relies on it too, so rows must not be reordered or inserted in the middle. The argument of L()
// repeats the row's position. Too few rows would still compile and leave zeroed rows at the end.
const ListRow LIST_ROWS[LOCATION_IMAGE_LISTS] = {
    {55410, LAYOUT_PAIR},  {79517, LAYOUT_COMPACT}, L(2, LAYOUT_COMPACT), {164508, LAYOUT_PAIR},
    L(4, LAYOUT_PAIR),     L(5, LAYOUT_PAIR),       L(6, LAYOUT_PAIR),    {175139, LAYOUT_PAIR},
    L(8, LAYOUT_PAIR),     L(9, LAYOUT_MARK),       L(10, LAYOUT_MARK),   L(11, LAYOUT_PAIR),
    L(12, LAYOUT_PAIR),    L(13, LAYOUT_PAIR),      {175153, LAYOUT_PAIR}, L(15, LAYOUT_PAIR),
    L(16, LAYOUT_PAIR),    L(17, LAYOUT_PAIR),      L(18, LAYOUT_MARK),   L(19, LAYOUT_MARK),
    L(20, LAYOUT_MARK),    L(21, LAYOUT_PAIR),      L(22, LAYOUT_PAIR),   L(23, LAYOUT_PAIR),
    {265592, LAYOUT_PAIR}, L(25, LAYOUT_PAIR),      L(26, LAYOUT_PAIR),   L(27, LAYOUT_PAIR),
    L(28, LAYOUT_PAIR),    L(29, LAYOUT_PAIR),      L(30, LAYOUT_PAIR),   L(31, LAYOUT_MARK),
    L(32, LAYOUT_MARK),    L(33, LAYOUT_MARK),      L(34, LAYOUT_PAIR),   L(35, LAYOUT_PAIR),
    L(36, LAYOUT_PAIR),    L(37, LAYOUT_PAIR),      L(38, LAYOUT_PAIR),   L(39, LAYOUT_PAIR),
    L(40, LAYOUT_MARK),    L(41, LAYOUT_MARK),      L(42, LAYOUT_MARK),   L(43, LAYOUT_PAIR),
    L(44, LAYOUT_PAIR),    L(45, LAYOUT_PAIR),      L(46, LAYOUT_PAIR),   L(47, LAYOUT_PAIR),
    L(48, LAYOUT_PAIR),    {284001, LAYOUT_PAIR},   {284003, LAYOUT_PAIR}, L(51, LAYOUT_PAIR),
    L(52, LAYOUT_MARK),    L(53, LAYOUT_MARK),      L(54, LAYOUT_MARK),   L(55, LAYOUT_PAIR),
    L(56, LAYOUT_PAIR),    L(57, LAYOUT_PAIR),
};

// The loaded form of a ListRow. It carries its own copy of the layout as floats, so Properties
// needs no further lookup to place an image.
struct ImageList {
    // Owned by the vector entry until FreeLists closes it. Properties tests it for null before
    // asking for a material or texture.
    HFrameImageList list;
    float           anchor[2];
    float           size[2];
    uint32_t        count;
};
// Shared by all icons, which only read it. It must be filled before the first icon is created,
// which the icon's OnCreate asserts.
std::vector<ImageList> sm_locationImageLists;

// Fills the shared vector in the order of LIST_ROWS, so that a token's list index can be used on
// it directly. It expects an empty vector: a second load without FreeLists in between would append
// duplicates.
void LoadLists() {
    ASSERT(!sm_locationImageLists.size());
    for (const ListRow& row : LIST_ROWS) {
        const LayoutRow& layout = LAYOUT_ROWS[row.layout];
        wchar_t          path[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(row.art, 0, path);
        HFrameImageList list = FrameImageListCreateFromArt(0, GR_TEXOP_BLEND, 0, layout.cell, layout.art, path,
                                                           layout.images);
        // The row is added whatever handle came back, because skipping one would shift the index
        // of every later list.
        sm_locationImageLists.push_back({list, {layout.anchor[0], layout.anchor[1]},
                                         {(float)layout.cell[0], (float)layout.cell[1]}, layout.images});
    }
    ASSERT(LOCATION_IMAGE_LISTS == sm_locationImageLists.size());
}

void FreeLists() {
    for (ImageList& list : sm_locationImageLists)
        HandleCloseSafe(list.list);
    // Drops the closed handles and makes the vector empty again, as the next LoadLists requires.
    sm_locationImageLists.clear();
}

// The five colour-adjustment values of a team colour id (1..7): brightness,
// contrast, hue (radians), saturation, value. Ids out of range take 7.
const uint32_t* Row(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    ASSERT(row && "mission");
    return row;
}

// Only the upper end is clamped: id 9 becomes 7 and reads the last row, with hue 5.2. The id must
// be at least 1, because the row index is colorId - 1 in unsigned arithmetic.
void TeamColorAdjustment(uint32_t colorId, float out[5]) {
    static const float TABLE[7][5] = {
        {0, 1, 0.0f, 1, 1},   {0, 1, 2.1f, 1, 1},    {0, 1, 4.2f, 1, 1}, {0, 1, 1.0f, 1, 1},
        {0, 1, 0.0f, 0, 1},   {0, 1, 3.1f, 1, 1},    {0, 1, 5.2f, 1, 1},
    };
    ASSERT(colorId && "colorId");
    const float* row = TABLE[std::min(colorId, 7u) - 1];
    std::copy(row, row + 5, out);
}

}  // namespace

// --- The icon ----------------------------------------------------------------------------------

namespace {

// What it takes to show and place one token. The material stays null when the caller did not ask
// for it or when its source could not be obtained; the anchor and size are filled in either way.
struct ImageProperties {
    HGrMaterial material = nullptr;   // a reference the caller closes
    float       texScale[2] = {1, 1}, texOffset[2] = {0, 0};
    float       anchor[2] = {0, 0}, size[2] = {0, 0};
};

// Shows a mission's icon as a stack of child image frames, one per token. State changes and mouse
// focus lead to Rebuild, which has the token set computed anew and lets ApplyImageSet change only
// the children that differ. Properties turns a token into geometry and material for drawing,
// measuring and layout alike.
class CGmMapCtlLocationTag : public CUiCtl {
public:
    static void ClassInit() { LoadLists(); }
    static void ClassTerm() { FreeLists(); }
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmMapCtlLocationTag* icon = static_cast<CGmMapCtlLocationTag*>(self);
        *answer = 0;
        switch (hdr->msgId) {
        case FRAME_MSG_HIT_CONTENT:
            // Clearing the hit element keeps an icon without clicks from being reported as the
            // thing under the mouse.
            if (param && !icon->TakesClicks())
                *((FrameHitMsg*)param)->element = 0;
            return false;
        case GMMAPTAG_MSG_GET_MISSION:
            ASSERT(icon->m_mission < GM_MAP_MISSIONS && "mission");
            *answer = icon->m_mission;
            return true;
        case GMMAPTAG_MSG_SET_COMPACT: {
            bool compact = (uintptr_t)param != 0;
            // The flag has to be stored before Rebuild, which passes it on to the image set
            // builder. Repeating the current state costs nothing.
            if (compact != icon->m_compact) {
                icon->m_compact = compact;
                icon->Rebuild();
                FrameInvalidatePosition(icon->m_frameId);
            }
            return true;
        }
        case UI_MSG_FRONTIERS_CHANGED:
            if (Row(icon->m_mission)[GM_MAP_DATA_FACTION_THRESHOLD]) {
                // The fill colour and emblem depend on who holds the place, which the tokens do
                // not record. An unchanged token would therefore keep its old material in
                // ApplyImageSet. Dropping all images forces them to be made again. The children
                // must go first, since DestroyImages runs up to the old count.
                icon->DestroyImages(0);
                icon->m_currentImages.SetCount(0);
                icon->Rebuild();
            }
            return true;
        case UI_MSG_MAP_ICONS_CHANGED: icon->Rebuild(); return true;
        case UI_MSG_QUEST_REMOVED:
            // The message points at an id, and only the icon whose unlock entry equals that id
            // reacts. A null pointer is ignored.
            if (param && *(const uint32_t*)param == Row(icon->m_mission)[GM_MAP_DATA_UNLOCK])
                icon->Rebuild();
            return true;
        case UI_MSG_COMPLETION_NOTICE_3:
        case UI_MSG_COMPLETION_NOTICE_4:
            // These notices concern the mission being played, so icons of other missions have
            // nothing to update.
            if (MissionCliGetMission() == icon->m_mission)
                icon->Rebuild();
            return true;
        default: return hdr->msgId >= FRAME_MSG_EX;
        }
    }

    void OnCreate(void* record) override {
        // The mission id is the create parameter's value itself, not something it points to.
        m_mission = (uint32_t)(uintptr_t)CreateParam(record);
        ASSERT(m_mission < GM_MAP_MISSIONS);
        ASSERT(LOCATION_IMAGE_LISTS == sm_locationImageLists.size());
        // Decided once, at creation: later messages rebuild the images but do not revisit the
        // cursor.
        if (GmMapGetMissionAccess(m_mission) & GM_MAP_ACCESS_TRAVEL) {
            wchar_t path[FILE_ID_MAX_PATH];
            EmbedArchiveFileId(ART_CURSOR, 0, path);
            FrameSetCursorImage(m_frameId, path, 0, 0);
        }
        Rebuild();
        for (uint32_t msg : {(uint32_t)UI_MSG_FRONTIERS_CHANGED, (uint32_t)UI_MSG_MAP_ICONS_CHANGED,
                             (uint32_t)UI_MSG_QUEST_REMOVED, (uint32_t)UI_MSG_COMPLETION_NOTICE_3,
                             (uint32_t)UI_MSG_COMPLETION_NOTICE_4})
            FrameRegisterMsg(m_frameId, msg);
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0)
            return;
        FrameNotifyParent(m_frameId, mouse->doubleClick ? GMMAPTAG_NOTIFY_DOUBLE_CLICK : GMMAPTAG_NOTIFY_CLICK, 0, 0);
    }

    // Serves gaining and losing the focus alike, because Rebuild asks Hovered for the current
    // state instead of reading the message.
    void OnMouseFocus(void*) override { Rebuild(); }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (!size)
            return;
        // Puts each image's anchor on the centre of the content area. In a 100x60 area a
        // LAYOUT_PAIR image lands at (50 - 16, 30 - 16) = (34, 14), and a LAYOUT_MARK image at (50
        // - 8, 30 + 6) = (42, 36).
        for (uint32_t i = 0; i < m_currentImages.Count(); ++i) {
            uint32_t child = FrameGetChild(m_frameId, GMMAPTAG_CHILD_IMAGE_FIRST + i);
            if (!child)
                continue;
            ImageProperties p = Properties(m_currentImages[i], false);
            FrameSetRect(child, FramePoint{size->contentWidth / 2 - p.anchor[0], size->contentHeight / 2 - p.anchor[1]},
                         FrameSize{p.size[0], p.size[1]});
        }
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        *measure->wanted = Extent();
        Answer(1);
    }

    // Keeps the pulse going by alternating two timers. Code 0 fades from 0.2 to 0.5 and arms code
    // 1 for 0.2 s later; code 1 fades back and arms code 0 after 1.1 s. Each delay equals the fade
    // just started, so fades do not overlap. The chain runs until ApplyImageSet kills it.
    void OnTimer(const FrameMsgTimer* timer) override {
        if (!timer)
            return;
        bool up = timer->code == TIMER_PULSE_UP;
        for (uint32_t i = 0; i < m_currentImages.Count(); ++i) {
            if (!m_currentImages[i].pulse)
                continue;
            if (uint32_t child = FrameGetChild(m_frameId, GMMAPTAG_CHILD_IMAGE_FIRST + i))
                FrameFade(child, up ? PULSE_LOW : PULSE_HIGH, up ? PULSE_HIGH : PULSE_LOW,
                          up ? PULSE_UP_SECONDS : PULSE_DOWN_SECONDS, FRAME_FADE_FROM_SOURCE);
        }
        FrameSetTimer(m_frameId, up ? TIMER_PULSE_DOWN : TIMER_PULSE_UP, up ? PULSE_UP_SECONDS : PULSE_DOWN_SECONDS);
    }

private:
    // In compact mode only missions flagged as successor or port list stay clickable; otherwise
    // the icon kind alone decides.
    bool TakesClicks() const {
        if (GmMissionGetMapIconKind(m_mission) == KIND_NAME_ONLY)
            return false;
        return !m_compact || (Row(m_mission)[GM_MAP_DATA_FLAGS] & (GM_MAP_FLAG_SUCCESSOR | GM_MAP_FLAG_PORT_LIST));
    }

    bool Hovered() const {
        uint32_t focus = FrameGetMouseFocus();
        // The focus may rest on one of the child images, so a focused frame whose direct parent is
        // this icon counts too.
        return focus && (focus == m_frameId || FrameGetParent(focus) == m_frameId);
    }

    static bool HasPulse(const TArray<GmMapImageToken>& set) {
        return std::any_of(set.begin(), set.end(), [](const GmMapImageToken& t) { return t.pulse != 0; });
    }

    // The smallest size, symmetrical about the centre, that holds all images, since OnSize puts
    // anchors on the centre. Each axis takes twice the farthest reach. A LAYOUT_MARK image reaches
    // 16 + 6 = 22 upwards and so needs a height of 44; together with a LAYOUT_PAIR image the icon
    // measures 32x44. An empty set gives 0x0.
    FrameSize Extent() const {
        float w = 0, h = 0;
        for (const GmMapImageToken& t : m_currentImages) {
            ImageProperties p = Properties(t, false);
            w = std::max(w, 2 * std::max(std::fabs(p.anchor[0]), std::fabs(p.size[0] - p.anchor[0])));
            h = std::max(h, 2 * std::max(std::fabs(p.anchor[1]), std::fabs(p.size[1] - p.anchor[1])));
        }
        return {w, h};
    }

    // The one way to refresh the icon. It can be called at any time after m_mission is set, as
    // equal tokens leave their children untouched.
    void Rebuild() {
        TArray<GmMapImageToken> set;
        GmMapCtlLocationTagBuildImageSet(m_mission, m_compact, Hovered(), &set);
        ApplyImageSet(set);
    }

    // Destroys the children from the given index on but leaves m_currentImages as it is. The
    // caller must shorten the array afterwards, or it would name frames that no longer exist.
    void DestroyImages(uint32_t from) {
        for (uint32_t i = from; i < m_currentImages.Count(); ++i) {
            uint32_t imageFrameId = FrameGetChild(m_frameId, GMMAPTAG_CHILD_IMAGE_FIRST + i);
            ASSERT(imageFrameId);
            FrameDestroy(imageFrameId);
        }
    }

    // Moves the children from the current set to the new one with the least work. Going from {A,
    // B, C} to {A, D}, it leaves child 0 alone, gives child 1 the image of D and destroys child 2.
    // On return m_currentImages equals imageSet.
    void ApplyImageSet(const TArray<GmMapImageToken>& imageSet) {
        ASSERT(imageSet.Count() <= (GMMAPTAG_CHILD_IMAGE_TERM - GMMAPTAG_CHILD_IMAGE_FIRST));
        // The old extent and pulse state must be taken here, before the loops below overwrite
        // m_currentImages.
        const FrameSize before = Extent();
        const bool      hadPulse = HasPulse(m_currentImages);
        uint32_t        common = std::min(imageSet.Count(), m_currentImages.Count());
        for (uint32_t i = 0; i < common; ++i) {
            if (imageSet[i] != m_currentImages[i]) {
                m_currentImages[i] = imageSet[i];
                ApplyImage(FrameGetChild(m_frameId, GMMAPTAG_CHILD_IMAGE_FIRST + i), imageSet[i]);
            }
        }
        for (uint32_t i = common; i < imageSet.Count(); ++i) {
            uint32_t code = GMMAPTAG_CHILD_IMAGE_FIRST + i;
            // A leftover frame under this code would mean that the children and m_currentImages
            // have come apart.
            ASSERT(!FrameGetChild(m_frameId, code));
            uint32_t image = FrameCreate(m_frameId, STYLES_CHILD, code, CtlImgProc, nullptr, L"ImgIcon");
            // Layers follow the order of the tokens, so the builder's order decides how the images
            // stack.
            FrameSetLayer(image, i);
            ApplyImage(image, imageSet[i]);
            m_currentImages.Add(imageSet[i]);
        }
        ASSERT(m_currentImages.Count() >= imageSet.Count());
        // Must come before SetCount, because the surplus children are found through the old,
        // longer count.
        DestroyImages(imageSet.Count());
        m_currentImages.SetCount(imageSet.Count());
        bool hasPulse = HasPulse(m_currentImages);
        if (!hadPulse && hasPulse) {
            // A random phase, so that places pulsing together do not blink together.
            FrameSetTimer(m_frameId, TIMER_PULSE_UP, RandGetFloat() * PULSE_START_SPREAD);
        } else if (hadPulse && !hasPulse) {
            // Either phase may be the one pending, so both codes are killed.
            FrameKillTimer(m_frameId, TIMER_PULSE_UP);
            FrameKillTimer(m_frameId, TIMER_PULSE_DOWN);
        }
        // A new size is requested only when the extent really moved. The tolerance of 0.01 keeps
        // rounding noise from causing a layout pass.
        FrameSize after = Extent();
        if (std::fabs(after.width - before.width) > 0.01f || std::fabs(after.height - before.height) > 0.01f)
            FrameInvalidateSize(m_frameId);
    }

    void ApplyImage(uint32_t image, const GmMapImageToken& token) {
        if (!image)
            return;
        ImageProperties p = Properties(token, true);
        CtlImgImage     img{};
        img.material     = p.material;
        img.texScale[0]  = p.texScale[0];
        img.texScale[1]  = p.texScale[1];
        img.texOffset[0] = p.texOffset[0];
        img.texOffset[1] = p.texOffset[1];
        img.artSize[0]   = p.size[0];
        img.artSize[1]   = p.size[1];
        FrameSendMsg(image, CTLIMG_MSG_SET_IMAGE, &img, nullptr);
        CtlImgTextureTransforms transforms = {0, nullptr};
        FrameSendMsg(image, CTLIMG_MSG_SET_TEXTURE_TRANSFORMS, &transforms, nullptr);
        // Properties handed over a reference, and it is released only after the message carrying
        // the material has been sent.
        HandleCloseSafe(p.material);
        FrameSetOpacity(image, token.pulse ? PULSE_LOW : 1.0f);
    }

    // With withMaterial false it yields geometry only, so Extent and OnSize load nothing and have
    // no handle to close. With true, the caller owns p.material.
    ImageProperties Properties(const GmMapImageToken& token, bool withMaterial) const {
        ImageProperties p;
        switch (token.imageTokenType) {
        case IMAGE_TOKEN_TYPE_LIST: {
            ASSERT(token.imageListIndex < LOCATION_IMAGE_LISTS);
            const ImageList& list = sm_locationImageLists[token.imageListIndex];
            // The index must fit the layout of its list: a LAYOUT_PAIR list takes only 0 and 1,
            // while LAYOUT_COMPACT goes up to 15.
            ASSERT(token.imageIndex < list.count);
            std::copy(list.anchor, list.anchor + 2, p.anchor);
            std::copy(list.size, list.size + 2, p.size);
            if (withMaterial && list.list)
                p.material = FrameImageListGetMaterial(list.list, token.imageIndex, p.texScale, p.texOffset);
            break;
        }
        case IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_BACKGROUND: {
            const ImageList& list = sm_locationImageLists[FACTION_FILL_LIST];
            std::copy(list.anchor, list.anchor + 2, p.anchor);
            std::copy(list.size, list.size + 2, p.size);
            if (withMaterial && list.list) {
                // Unlike the plain list case, an index past the end is clamped here: with two
                // images, index 5 uses image 1.
                HGrTexture texture = FrameImageListGetTexture(list.list, std::min(token.imageIndex, list.count - 1));
                if (texture) {
                    float adjust[5];
                    // The colour comes from the faction holding the mission at this moment, which
                    // is why UI_MSG_FRONTIERS_CHANGED has to rebuild the material.
                    TeamColorAdjustment(GmMapFactionToColor(GmMapGetMissionFaction(m_mission)), adjust);
                    GrTextureAdjustColor(texture, adjust[0], adjust[1], adjust[2], adjust[3], adjust[4]);
                    const uint32_t op = GR_TEXOP_BLEND;
                    p.material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, FILL_MATERIAL_FLAGS, 0);
                    // The texture reference is ours and is closed once the material has been
                    // created from it.
                    HandleClose(texture);
                }
            }
            break;
        }
        case IMAGE_TOKEN_TYPE_CHAPTER2_FACTION_FILL_EMBLEM: {
            // Half of the 24 unit size, so the emblem sits centred on the icon.
            p.anchor[0] = p.anchor[1] = 12;
            p.size[0] = p.size[1] = 24;
            GuildTownController controller{};
            // Without a controlling guild the material stays null, yet the emblem's 24x24 still
            // counts in Extent.
            if (withMaterial && GuildCliGetTownController(m_mission, &controller)) {
                wchar_t path[FILE_ID_MAX_PATH];
                EmbedArchiveFileId(ConstGuildGetEmblem(controller.emblem), 0, path);
                HGrTexture texture = GrTextureLoad(path, EMBLEM_TEXTURE_FLAGS);
                if (texture) {
                    GrTextureRemoveLevel(texture, 0);
                    GrTextureUnpack(texture, 0);
                    // Image 1 is the brighter variant, 0.9 against 0.7. The fourth value is the
                    // saturation, and 0 takes the colour out of the emblem.
                    GrTextureAdjustColor(texture, token.imageIndex == 1 ? 0.9f : 0.7f, 1, 0, 0, 1);
                    const uint32_t op = GR_TEXOP_BLEND;
                    p.material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, EMBLEM_MATERIAL_FLAGS,
                                                  0);
                    HandleClose(texture);
                }
            }
            break;
        }
        case IMAGE_TOKEN_TYPE_BLANK: {
            p.anchor[0] = p.anchor[1] = 32;
            p.size[0] = p.size[1] = 64;
            if (withMaterial) {
                // Image 1 selects the hover colour, a brighter magenta than the plain one. No art
                // is needed, as the material is a flat colour.
                const uint32_t color = token.imageIndex == 1 ? BLANK_HOVER : BLANK_PLAIN;
                p.material = GrMaterialCreateColor(&color, 0, 0);
            }
            break;
        }
        default: ASSERT(!"No valid case for switch variable 'imageToken.imageTokenType'");
        }
        return p;
    }

public:
    // Starts out of range, so that use before OnCreate trips the range asserts.
    uint32_t                m_mission = GM_MAP_MISSIONS;
    // Entry i describes the child frame GMMAPTAG_CHILD_IMAGE_FIRST + i. Both must be added and
    // removed together, as layout, timer and updates find the children by this index.
    TArray<GmMapImageToken> m_currentImages;
    bool                    m_compact = false;
};

// --- The tag -----------------------------------------------------------------------------------

class CGmMapLocationTagFrame : public CUiCtl {
public:
    // Messages for the whole tag arrive here and are handed to the part concerned. Activating and
    // clearing a quest share one path, because ColourLabel reads the current active quest instead
    // of the message.
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmMapLocationTagFrame* tag = static_cast<CGmMapLocationTagFrame*>(self);
        *answer = 0;
        switch (hdr->msgId) {
        case GMMAPTAG_MSG_GET_MISSION:
            ASSERT(tag->m_mission < GM_MAP_MISSIONS && "mission");
            *answer = tag->m_mission;
            return true;
        case GMMAPTAG_MSG_SET_COMPACT: tag->SetCompact((uintptr_t)param); return true;
        case UI_MSG_MAP_ICONS_CHANGED: tag->UpdateIcon(); return true;
        case UI_MSG_QUEST_ACTIVE_CLEARED:
        case UI_MSG_QUEST_ACTIVATED: tag->ColourLabel(); return true;
        default: return hdr->msgId >= FRAME_MSG_EX;
        }
    }

    void OnCreate(void* record) override {
        m_mission = (uint32_t)(uintptr_t)CreateParam(record);
        ASSERT(m_mission < GM_MAP_MISSIONS);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        uint64_t access = GmMapGetMissionAccess(m_mission);
        // The label is created only here, so a name that becomes accessible later does not add
        // one. The icon, in contrast, is reconsidered on each UI_MSG_MAP_ICONS_CHANGED.
        if (access & GM_MAP_ACCESS_NAME) {
            uint32_t label = FrameCreate(m_frameId, STYLES_CHILD, GMMAPTAG_CHILD_LABEL, CtlTextProc,
                                         TextEncodeId(Row(m_mission)[GM_MAP_DATA_NAME]), L"TxtName");
            FrameSetLayer(label, 1);
            FrameSetTextStyle(label, (access & GM_MAP_ACCESS_ICON) ? TEXT_STYLE_TRAVEL : TEXT_STYLE_PLAIN);
        }
        UpdateIcon();
        ColourLabel();
        FrameRegisterMsg(m_frameId, UI_MSG_MAP_ICONS_CHANGED);
        FrameRegisterMsg(m_frameId, UI_MSG_QUEST_ACTIVATED);
        FrameRegisterMsg(m_frameId, UI_MSG_QUEST_ACTIVE_CLEARED);
    }

    // Passes the icon's clicks on to the tag's own parent under the same id, so the parent hears
    // of them from the tag. Other notifications end here.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != GMMAPTAG_CHILD_ICON)
            return;
        if (n->notifyId == GMMAPTAG_NOTIFY_CLICK || n->notifyId == GMMAPTAG_NOTIFY_DOUBLE_CLICK)
            FrameNotifyParent(m_frameId, n->notifyId, 0, 0);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        // An empty or inverted frame leaves no room to place the children in. The test on top and
        // bottom shows that y grows upwards.
        if (!size || size->frame.right <= size->frame.left || size->frame.top <= size->frame.bottom)
            return;
        // A copy, because placing takes the margins by address and the message record must stay
        // unchanged. The label is placed before the icon.
        FrameRect margins = size->frame;
        for (uint32_t code : {GMMAPTAG_CHILD_LABEL, GMMAPTAG_CHILD_ICON}) {
            if (uint32_t child = FrameGetChild(m_frameId, code))
                FramePlaceInMargins(child, PLACE_BOTTOM_CENTRED, &margins, nullptr);
        }
    }

    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (!measure || !measure->wanted)
            return;
        const FrameSize available = {measure->width, measure->height};
        uint32_t  icon = FrameGetChild(m_frameId, GMMAPTAG_CHILD_ICON), label = FrameGetChild(m_frameId, GMMAPTAG_CHILD_LABEL);
        // The label's height counts twice when there is an icon, once below and once above it, so
        // an icon resting on the label has its middle at the tag's middle. A 32x32 icon with a
        // 60x12 label gives 60x56. Without an icon the label's size is used, and with neither the
        // result is 0x0.
        FrameSize i = icon ? FrameMeasureSize(icon, available) : FrameSize{0, 0};
        FrameSize l = label ? FrameMeasureSize(label, available) : FrameSize{0, 0};
        *measure->wanted = icon ? FrameSize{std::max(i.width, l.width), i.height + 2 * l.height} : l;
        Answer(1);
    }

private:
    // Accepts 0 and 1 only. Compact hides the label without destroying it, so switching back just
    // shows it again, and the icon gets the same value to rebuild its images.
    void SetCompact(uintptr_t value) {
        switch (value) {
        case 0:
        case 1:
            if (uint32_t label = FrameGetChild(m_frameId, GMMAPTAG_CHILD_LABEL))
                FrameShow(label, value ? 0 : 1);
            break;
        default: ASSERT(!"No valid case for switch variable 'msg'");
        }
        if (uint32_t icon = FrameGetChild(m_frameId, GMMAPTAG_CHILD_ICON))
            FrameSendMsg(icon, GMMAPTAG_MSG_SET_COMPACT, (void*)value, nullptr);
    }

    // Brings the icon frame in line with the current access and can be repeated freely: an icon
    // that is still wanted is kept, one no longer wanted is destroyed.
    void UpdateIcon() {
        uint64_t        access = GmMapGetMissionAccess(m_mission);
        const uint32_t* row = Row(m_mission);
        // Besides plain icon access, a name-only region flagged for a second icon shows one while
        // the party is in its alternative mode.
        bool wanted = (access & GM_MAP_ACCESS_ICON) ||
                      (row[GM_MAP_DATA_REGION_TYPE] == GM_MAP_REGION_NAME_ONLY &&
                       (row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_SECOND_ICON) && PartyCliIsAltMode());
        uint32_t icon = FrameGetChild(m_frameId, GMMAPTAG_CHILD_ICON);
        if (wanted && !icon) {
            icon = FrameCreate(m_frameId, STYLES_CHILD, GMMAPTAG_CHILD_ICON, GmMapCtlLocationIconProc,
                               (const void*)(uintptr_t)m_mission, L"Icon");
            FrameSetLayer(icon, 0);
            // True when icon access comes without name access. Such a tag has no label, so the
            // name is offered as a tooltip instead.
            if ((access & (GM_MAP_ACCESS_ICON | GM_MAP_ACCESS_NAME)) == GM_MAP_ACCESS_ICON) {
                const wchar_t* name = TextEncodeId(row[GM_MAP_DATA_NAME]);
                size_t         words = 0;
                while (name[words])
                    ++words;
                // The size is in bytes and includes the terminating zero: a name of 3 units takes
                // (3 + 1) * sizeof(wchar_t), which is 8 bytes where wchar_t has 2.
                FrameSetTooltip(icon, 0, UiTipPlainProc, name, (uint32_t)((words + 1) * sizeof(wchar_t)));
            }
        } else if (!wanted && icon) {
            FrameDestroy(icon);
        }
    }

    // Does nothing for a tag without a label, so it can be called whatever the access. An inactive
    // mission passes colour 0, which replaces the green set earlier.
    void ColourLabel() {
        uint32_t label = FrameGetChild(m_frameId, GMMAPTAG_CHILD_LABEL);
        if (!label)
            return;
        uint32_t quest = GmMapGetActiveQuestMission();
        bool     active = quest == m_mission || (m_mission == QUEST_MISSION_TWIN && quest == QUEST_MISSION_TWINNED);
        CtlTextSetColor(label, active ? LABEL_ACTIVE_QUEST : 0);
    }

    uint32_t m_mission = GM_MAP_MISSIONS;
};

}  // namespace

uint32_t GmMapCtlLocationTagProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMapLocationTagFrame>(hdr, param, result);
}

// UpdateIcon creates the icon child with this procedure and passes the mission id as the create
// parameter, which the icon's OnCreate reads back.
uint32_t GmMapCtlLocationIconProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMapCtlLocationTag>(hdr, param, result);
}
