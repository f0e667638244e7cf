// The skill image: the icon model (a unit quad with the icon's and the frame
// cell's coordinate sets, under one of the two icon materials), the effect
// children and the rules that show them, the requirement marks, and the
// skill icons' texture cache.
//
// The twelve frame cells are 56 x 56 texels of a 256 x 256 atlas, each
// sampled half a texel inside; the icon is sampled from 1/16 to 15/16.
#include "sk/ui/controls/GmCtlSkillImage.h"

#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/const/Const.h"
#include "sk/const/ConstKey.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/GmCtlSkillIconAmatData.h"
#include "sk/ui/controls/GmCtlSkillImageEffect.h"
#include "sk/ui/controls/GmCtlTextureCache.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/GmItem.h"
#include "sk/ui/shared/UiIcon.h"

namespace {

constexpr uint32_t FRAME_CELLS  = 12;
// With ATLAS_TEXELS, turns the texel origins in CELL_ORIGIN into texture coordinates.
constexpr float    CELL_TEXELS  = 56;
constexpr float    ATLAS_TEXELS = 256;
constexpr float    ICON_LOW = 0.0625f, ICON_HIGH = 0.9375f;
// Must describe IconVertex exactly, as QUAD_FVF must describe QuadVertex.
constexpr uint32_t ICON_FVF            = 0x301;  // position, two texture coordinate sets
constexpr uint32_t QUAD_FVF            = 0x101;  // position, one texture coordinate set
constexpr uint32_t ICON_RENDER_LAYER   = 6;
constexpr uint32_t ICON_CONTENT_LAYER  = 5;
constexpr uint32_t FRAMES_LOAD_FLAGS   = 16;
constexpr uint32_t FALLBACK_COLOR      = 0xC0404040;
// The test passes only with 0x8000 set and 0x200 clear; with other values InitClass has the icons
// converted.
constexpr uint32_t CAPS_SHADER_MASK    = 0x8200;
constexpr uint32_t CAPS_SHADER_BITS    = 0x8000;
constexpr uint32_t ICON_CONVERTED_SIDE = 64;
constexpr uint32_t CHILD_STYLES        = 0x80;
constexpr uint32_t HOTKEY_STYLES       = 0x100;
constexpr uint32_t HOTKEY_PLACEMENT    = 9;
constexpr uint32_t SKILL_TYPE_ATTACK_B = 4;
constexpr uint32_t SKILL_TYPE_STANCE   = 6;
constexpr uint32_t SKILL_TYPE_SIGNET   = 8;
constexpr uint32_t SKILL_TYPE_COMBO    = 25;
constexpr uint32_t PROFESSION_TEN      = 10;
// One past the combo marks 0 to 5 that the requirement rule hands out, so it can stand for no
// mark.
constexpr uint32_t NO_COMBO            = 6;
// One past the weapon marks 0 to 8, for the same purpose.
constexpr uint32_t NO_WEAPON           = 9;
// With STATUS_BIT_B, the target status bits that meet the target requirements 0x8 and 0x10.
constexpr uint32_t STATUS_BIT_A        = 0x80;
constexpr uint32_t STATUS_BIT_B        = 0x800;

// u0 and v0 sample the icon, u1 and v1 the frame cell, so that one quad draws both.
struct IconVertex {
    float x, y, z, u0, v0, u1, v1;
};
static_assert(sizeof(IconVertex) == 28, "IconVertex");
struct QuadVertex {
    float x, y, z, u, v;
};
static_assert(sizeof(QuadVertex) == 20, "QuadVertex");
// Expects the corners in the order low x low y, high x low y, low x high y, high x high y. The
// cell geosets and CreateQuadModel share it, so both must list their vertices that way.
const uint16_t QUAD_INDICES[6] = {0, 2, 1, 1, 2, 3};

// Top-left texel of each frame cell.
const float CELL_ORIGIN[FRAME_CELLS][2] = {
    {0, 56},  {56, 56}, {112, 56}, {168, 56}, {0, 112},   {56, 112},
    {112, 0}, {168, 0}, {0, 0},    {56, 0},   {112, 112}, {168, 112},
};

// What each effect child is: its class, its layer among its siblings.
struct ChildKind {
    FrameProc proc;
    int32_t   layer;
};
// Indexed by child code, so the order of the entries must follow the codes. The layers 0 to 14
// each occur once, which leaves no tie in the drawing order.
const ChildKind CHILDREN[GM_CTL_SKILL_IMAGE_CHILDREN] = {
    {GmCtlSkillOverlay0Proc, 8}, {GmCtlSkillChargeProc, 3},       {GmCtlSkillCaptureProc, 14},
    {GmCtlSkillDurationProc, 2}, {GmCtlSkillNotAllowedProc, 11},  {GmCtlSkillOverlay5Proc, 12},
    {GmCtlSkillHotKeyProc, 10},  {GmCtlSkillDownloadProc, 0},     {GmCtlSkillOverlay8Proc, 13},
    {GmCtlSkillAnimatedProc, 6}, {GmCtlSkillOverlay10Proc, 9},    {GmCtlSkillIdleProc, 7},
    {GmCtlSkillRechargeProc, 4}, {GmCtlSkillRequirementsProc, 1}, {GmCtlSkillOverlay14Proc, 5},
};

// Class resources: from the first class init to the class term.
struct {
    // Read only by the desaturated material; the plain one is created with two textures.
    HGrTexture  fallback;
    HGrTexture  frames;
    // Shared by the images that have no skill. EnsureModel takes duplicates and never closes
    // these.
    HGrMaterial empty, emptyDesaturated;
    // One quad per frame cell, shared by the models of all images.
    HGrGeoset   geosets[FRAME_CELLS];
} s_class;

// The skill icons' cache: exists while a reference is held.
CGmCtlTextureCache* s_iconTextureCache;
// Counts the holders of the cache: InitClass takes one reference, and AddCacheRef lets others keep
// the cache alive beyond the class.
uint32_t            s_iconTextureCacheReferenceCount;

// Usable only between the first AddCacheRef and the last ReleaseCacheRef; outside that span it
// asserts.
CGmCtlTextureCache& Cache() {
    if (!s_iconTextureCache)
        ErrAssert("Controls::SkillImage::s_iconTextureCache", __FILE__, __LINE__);
    return *s_iconTextureCache;
}

// Null for skill 0 as well as for ids past the table. The rules below treat null as having no
// skill, so they need no range check of their own.
const ConstSkillData* Row(uint32_t skill) { return skill && skill < CONST_SKILLS ? ConstSkillGetData(skill) : nullptr; }

HGrGeoset MakeCellGeoset(uint32_t cell) {
    const float cx = CELL_ORIGIN[cell][0], cy = CELL_ORIGIN[cell][1];
    // The half texel keeps filtering from picking up the neighbouring cell. For cell 2, with its
    // origin at 112, 56, u runs from 112.5 / 256 to 167.5 / 256.
    const float u0               = cx / ATLAS_TEXELS + 0.5f / ATLAS_TEXELS,
                u1               = (cx + CELL_TEXELS) / ATLAS_TEXELS - 0.5f / ATLAS_TEXELS;
    const float v0               = cy / ATLAS_TEXELS + 0.5f / ATLAS_TEXELS,
                v1               = (cy + CELL_TEXELS) / ATLAS_TEXELS - 0.5f / ATLAS_TEXELS;
    // Low y gets the high v: the model's y axis points up while texture rows run down.
    const IconVertex vertices[4] = {
        {0, 0, 0, ICON_LOW, ICON_HIGH, u0, v1},
        {1, 0, 0, ICON_HIGH, ICON_HIGH, u1, v1},
        {0, 1, 0, ICON_LOW, ICON_LOW, u0, v0},
        {1, 1, 0, ICON_HIGH, ICON_LOW, u1, v0},
    };
    return GrGeosetCreate(4, ICON_FVF, vertices, 6, QUAD_INDICES, 0);
}

// The icon material: the icon, the frame atlas and, greyed, the fallback.
HGrMaterial MakeIconMaterial(HGrTexture icon, bool desaturated) {
    // The plain material passes a count of 2, so the fallback in the third place is left out.
    HGrTexture textures[3] = {icon, s_class.frames, s_class.fallback};
    if (desaturated)
        return GrMaterialCreateFromData(sizeof(GM_CTL_SKILL_ICON_AMAT_DESATURATED), GM_CTL_SKILL_ICON_AMAT_DESATURATED,
                                        3, textures, 0, nullptr, 0);
    return GrMaterialCreateFromData(sizeof(GM_CTL_SKILL_ICON_AMAT), GM_CTL_SKILL_ICON_AMAT, 2, textures, 0, nullptr, 0);
}

// The order matters: the cache must exist before Cache() is called, and both class textures must
// be loaded before MakeIconMaterial reads them from s_class. The assertions catch a second init
// without a TermClass in between.
void InitClass() {
    Controls::SkillImage::AddCacheRef();
    if (s_class.fallback)
        ErrAssert("!sm_desaturationFallbackTexture", __FILE__, __LINE__);
    if (s_class.frames)
        ErrAssert("!sm_framesTexture", __FILE__, __LINE__);
    if (s_class.emptyDesaturated)
        ErrAssert("!sm_emptySkillDesaturatedMaterial", __FILE__, __LINE__);
    if (s_class.empty)
        ErrAssert("!sm_emptySkillMaterial", __FILE__, __LINE__);
    const uint32_t grey = FALLBACK_COLOR;
    s_class.fallback    = GrTextureCreateColor(&grey);
    wchar_t path[FILE_ID_MAX_PATH];
    UiArtPath(GM_CTL_SKILL_IMAGE_ART_FRAMES, path);
    s_class.frames = GrTextureLoad(path, FRAMES_LOAD_FLAGS);
    // Set before the first AddRef, so that the empty icon is loaded under the same conversion as
    // later icons.
    if ((GrDeviceGetMetric(nullptr, GR_METRIC_CAPS) & CAPS_SHADER_MASK) != CAPS_SHADER_BITS) {
        const CGmCtlTextureCache::Conversion dxt = {GR_PIXEL_DXT1, ICON_CONVERTED_SIDE, ICON_CONVERTED_SIDE};
        Cache().SetConversion(&dxt);
    }
    HGrTexture empty = nullptr;
    // Yields two things: a cache reference, which is kept until TermClass, and a texture handle,
    // which is closed as soon as both materials are made.
    Cache().AddRef(GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON, &empty);
    s_class.emptyDesaturated = MakeIconMaterial(empty, true);
    s_class.empty            = MakeIconMaterial(empty, false);
    HandleCloseSafe(empty);
    // Tests before it decrements, so the unsigned counter visits 11 down to 0 and stops without
    // wrapping.
    for (uint32_t cell = FRAME_CELLS; cell-- > 0;) {
        if (s_class.geosets[cell])
            ErrAssert("!sm_iconGeosets[geosetIndex]", __FILE__, __LINE__);
        s_class.geosets[cell] = MakeCellGeoset(cell);
    }
}

void TermClass() {
    HandleCloseSafe(s_class.fallback);
    // Must come before ReleaseCacheRef, which may delete the cache.
    Cache().Release(GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON);
    HandleCloseSafe(s_class.emptyDesaturated);
    HandleCloseSafe(s_class.empty);
    HandleCloseSafe(s_class.frames);
    for (uint32_t cell = FRAME_CELLS; cell-- > 0;) {
        if (!s_class.geosets[cell])
            ErrAssert("sm_iconGeosets[geosetIndex]", __FILE__, __LINE__);
        HandleClose(s_class.geosets[cell]);
    }
    // Nulls the handles just closed; InitClass asserts on any that are still set.
    s_class = {};
    Controls::SkillImage::ReleaseCacheRef();
}

// Turns a child code into its bit in the masks that OverlayRule and GmCtlSkillImageOverlayRule
// exchange.
uint32_t ChildBit(uint32_t code) { return 1u << code; }

// Messages change the state and the effect children, and painting builds the model when it is
// needed. Two rules decide what shows: RequirementRule judges the skill against agent and target
// and feeds the marks child, and OverlayRule then settles which of the competing overlays are
// visible.
class GmCtlSkillImage : public CUiCtl {
public:
    bool        m_desaturated = false;
    // Null means not built yet or out of date; the next EnsureModel fills it in. It is this
    // object's own handle, even for the shared empty icon.
    HGrMaterial m_material    = nullptr;
    HGrModel    m_model       = nullptr;
    uint32_t    m_skill       = 0;
    // Nonzero exactly while this image holds a cache reference for that file, so each change must
    // pair a Release with an AddRef.
    uint32_t    m_iconFileId  = 0;
    // Whether the idle overlay is wanted. OverlayRule may still hold it back while another overlay
    // is up.
    bool        m_idle        = false;
    // The agent that the requirements are judged for. With 0, no target or weapon requirement is
    // judged.
    uint32_t    m_agent       = 0;

    static void ClassInit() { InitClass(); }
    static void ClassTerm() { TermClass(); }

    void OnCreate(void*) override {
        RequirementRule();
        // Images without the warning style do not listen to game events, and OnGameEvent asserts
        // that style. The two conditions must stay the same.
        if (Warns())
            for (uint32_t msg : {UI_MSG_CHAR_STATUS_CHANGED, UI_MSG_CHAR_COMBO_CHANGED, UI_MSG_AGENT_SELECTION_CHANGED,
                                 UI_MSG_INVENTORY_ITEM_ADDED, UI_MSG_INVENTORY_ITEM_REMOVED})
                FrameRegisterMsg(m_frameId, msg);
    }

    void OnDestroy() override {
        CloseModel();
        // Gives back the reference taken in SetSkill; otherwise the cache would count this icon as
        // used for good.
        if (m_iconFileId)
            Cache().Release(m_iconFileId);
        m_iconFileId = 0;
    }

    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Only a request for content layer 5, mask 0x20, is served here.
        if (!paint || !(paint->layers & (1u << ICON_CONTENT_LAYER)))
            return;
        EnsureModel();
        // The model can be missing, for instance while the icon's texture is not available.
        // Nothing is drawn then, and the next paint tries again.
        if (m_model) {
            GmCtlSkillPlaceUnitModel(m_model, paint->frame);
            FrameAddModels(m_frameId, 1, &m_model, ICON_CONTENT_LAYER);
        }
        // When the icon's file is not there, a download child is started with the file id as its
        // create parameter. The Child test keeps repeated paints from adding a second one.
        if (m_iconFileId && !FileExists(nullptr, m_iconFileId, 0) && !Child(GM_CTL_SKILL_IMAGE_CHILD_DOWNLOAD))
            MakeChild(GM_CTL_SKILL_IMAGE_CHILD_DOWNLOAD, (const void*)(uintptr_t)m_iconFileId);
    }

    void OnNotify(const FrameNotifyMsg* note) override {
        if (note->childCode == GM_CTL_SKILL_IMAGE_CHILD_RECHARGE &&
            note->notifyId == GM_CTL_SKILL_RECHARGE_NOTIFY_DONE) {
            // The child is destroyed before the rule runs, because OverlayRule looks at which
            // children exist and could otherwise count a finished recharge.
            FrameDestroy(note->childId);
            OverlayRule();
        }
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        uint32_t            key  = Child(GM_CTL_SKILL_IMAGE_CHILD_HOTKEY);
        // The hot key label is the only child placed by hand; without one there is nothing to do.
        if (!size || !key)
            return;
        FrameRect          margins = {0, 0, size->contentWidth, size->contentHeight};
        FrameMarginsParams params  = {};
        FramePlaceInMargins(key, HOTKEY_PLACEMENT, &margins, &params);
    }

    // Returns whether the message was handled, with an answer of 0. The cast holds because
    // GmCtlSkillImageProc creates this class and no other.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        *answer = 0;
        return static_cast<GmCtlSkillImage*>(ctl)->Message(hdr->msgId, param, result);
    }

private:
    bool Warns() const { return FrameTestStyles(m_frameId, GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS) != 0; }
    // Both style bits in one word, in the form the free rule functions expect.
    uint32_t Styles() const {
        return FrameTestStyles(
            m_frameId, GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME | GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS);
    }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    // Does not look for an existing child; callers that want a single one use EnsureChild or test
    // Child first. The new child gets its mouse flags and its layer before it is returned. Returns
    // 0 on failure.
    uint32_t MakeChild(uint32_t code, const void* createParam = nullptr) {
        const uint32_t styles = code == GM_CTL_SKILL_IMAGE_CHILD_HOTKEY ? HOTKEY_STYLES : CHILD_STYLES;
        uint32_t       child  = FrameCreate(m_frameId, styles, code, CHILDREN[code].proc, createParam, nullptr);
        if (child) {
            FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
            FrameSetLayer(child, CHILDREN[code].layer);
        }
        return child;
    }
    uint32_t EnsureChild(uint32_t code) {
        uint32_t child = Child(code);
        return child ? child : MakeChild(code);
    }
    void DropChild(uint32_t code) {
        if (uint32_t child = Child(code))
            FrameDestroy(child);
    }
    // The parameter is a flag here: any value but null makes sure the child exists, null removes
    // it.
    void Toggle(uint32_t code, const void* param) {
        if (param)
            EnsureChild(code);
        else
            DropChild(code);
    }

    void CloseModel() {
        HandleCloseSafe(m_model);
        HandleCloseSafe(m_material);
        m_model    = nullptr;
        m_material = nullptr;
    }
    // Called when the skill or the greying changes. The old model also has to leave the content
    // layer, so that OnPaint adds a rebuilt one.
    void Invalidate() {
        CloseModel();
        FrameClearContentLayers(m_frameId, 1u << ICON_CONTENT_LAYER);
    }

    // Works in two stages, material and then model, and skips what already exists. A failure
    // leaves the member null, so a later call starts again from there.
    void EnsureModel() {
        if (!m_material) {
            if (m_skill) {
                if (!m_iconFileId)
                    ErrAssert("m_skillIconFileId", __FILE__, __LINE__);
                HGrTexture icon = nullptr;
                // The handle received is closed once the material is made; the cache reference
                // from SetSkill is separate and stays.
                Cache().GetTexture(m_iconFileId, &icon);
                m_material = icon ? MakeIconMaterial(icon, m_desaturated) : nullptr;
                HandleCloseSafe(icon);
            } else {
                HGrMaterial empty = m_desaturated ? s_class.emptyDesaturated : s_class.empty;
                // Duplicated so that CloseModel can close m_material in the same way in both cases
                // without closing the class's handle.
                m_material        = empty ? (HGrMaterial)HandleDuplicate(empty) : nullptr;
            }
        }
        if (!m_model && m_material) {
            // Skill and styles select the frame through the cell, so no texture changes between a
            // plain and an elite frame.
            HGrGeoset geoset = s_class.geosets[GmCtlSkillImageFrameCell(m_skill, Styles())];
            m_model          = GrModelCreate(1, &geoset, &m_material);
            if (m_model)
                GrModelSetRenderLayer(m_model, ICON_RENDER_LAYER);
        }
    }

    uint32_t TypeColor() const { return GmCtlSkillImageTypeColor(m_skill, Styles()); }

    // Many messages carry their value in the pointer itself, such as a flag, a skill id or a key;
    // the others point to a record. Returns false for messages it does not know.
    bool Message(uint32_t msgId, void* param, void* result) {
        const bool on = param != nullptr;
        switch (msgId) {
        // Calls MakeChild directly and never drops the child, since the effect destroys its own
        // frame at the end of its run.
        case GM_CTL_SKILL_IMAGE_MSG_PLAY_CAPTURE: MakeChild(GM_CTL_SKILL_IMAGE_CHILD_CAPTURE); return true;
        case GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL: GetIconModel((GmCtlSkillImageIconModel*)result); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_AGENT:
            if ((uint32_t)(uintptr_t)param != m_agent) {
                m_agent = (uint32_t)(uintptr_t)param;
                RequirementRule();
            }
            return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE: SetCharge((const GmCtlSkillImageCharge*)param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE_TIMER:
            if (!param)
                ErrAssert("param", __FILE__, __LINE__);
            // Without a charge child the timer is ignored, so the charge itself must be set first.
            if (uint32_t charge = Child(GM_CTL_SKILL_IMAGE_CHILD_CHARGE))
                FrameSendMsg(charge, GM_CTL_SKILL_CHARGE_MSG_SET_TIMER, param, nullptr);
            return true;
        case GM_CTL_SKILL_IMAGE_MSG_OVERLAY0: Toggle(GM_CTL_SKILL_IMAGE_CHILD_OVERLAY0, param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED:
            if (on != m_desaturated) {
                m_desaturated = on;
                Invalidate();
            }
            return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_DURATION: SetDuration((const GmCtlSkillImageTime*)param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED:
            // NOT_ALLOWED and ANIMATED take part in the overlay rule, so OverlayRule follows their
            // toggle. The numbered overlays 0, 5, 8, 10 and 14 do not and stand alone.
            Toggle(GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED, param);
            OverlayRule();
            return true;
        case GM_CTL_SKILL_IMAGE_MSG_OVERLAY5: Toggle(GM_CTL_SKILL_IMAGE_CHILD_OVERLAY5, param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_HOTKEY: SetHotKey((uint32_t)(uintptr_t)param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_OVERLAY8: Toggle(GM_CTL_SKILL_IMAGE_CHILD_OVERLAY8, param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_OVERLAY9:
            Toggle(GM_CTL_SKILL_IMAGE_CHILD_ANIMATED, param);
            OverlayRule();
            return true;
        case GM_CTL_SKILL_IMAGE_MSG_OVERLAY10: Toggle(GM_CTL_SKILL_IMAGE_CHILD_OVERLAY10, param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE: SetRecharge((const GmCtlSkillImageTime*)param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_OVERLAY14: Toggle(GM_CTL_SKILL_IMAGE_CHILD_OVERLAY14, param); return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_OVERLAY:
            if (on != m_idle) {
                m_idle = on;
                OverlayRule();
            }
            return true;
        case GM_CTL_SKILL_IMAGE_MSG_SET_SKILL: SetSkill((uint32_t)(uintptr_t)param); return true;
        case UI_MSG_CHAR_STATUS_CHANGED:
        case UI_MSG_CHAR_COMBO_CHANGED:
        case UI_MSG_AGENT_SELECTION_CHANGED:
        case UI_MSG_INVENTORY_ITEM_ADDED:
        case UI_MSG_INVENTORY_ITEM_REMOVED: OnGameEvent(msgId, (const uint32_t*)param); return true;
        default: return false;
        }
    }

    void OnGameEvent(uint32_t msgId, const uint32_t* words) {
        if (!Warns())
            ErrAssert("FrameTestStyles(m_frameId, GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS)", __FILE__,
                      __LINE__);
        switch (msgId) {
        case UI_MSG_CHAR_STATUS_CHANGED:
            // A status change matters only on the current target, as RequirementRule reads no
            // other agent's status.
            if (words && words[0] && words[0] == AvGetTargetAgent())
                RequirementRule();
            return;
        case UI_MSG_INVENTORY_ITEM_ADDED:
        case UI_MSG_INVENTORY_ITEM_REMOVED:
            // Reacts only to slot 0 of the judged agent's own inventory, the slot whose item
            // RequirementRule compares with the weapon requirement.
            if (words && m_agent && words[0] == GmItemGetAgentInventory(m_agent) && words[2] == 0)
                RequirementRule();
            return;
        // Combo and selection changes are judged again without a filter.
        default: RequirementRule(); return;
        }
    }

    void GetIconModel(GmCtlSkillImageIconModel* out) {
        if (!out)
            ErrAssert("iconModel", __FILE__, __LINE__);
        EnsureModel();
        // The receiver gets a handle of its own and must close it. It may be null if the model
        // could not be built.
        out->model = m_model ? (HGrModel)HandleDuplicate(m_model) : nullptr;
        // The rectangle of the unit quad, which lets the receiver scale the model to its own size.
        out->x0 = out->y0 = 0;
        out->x1 = out->y1 = 1;
    }

    void SetCharge(const GmCtlSkillImageCharge* charge) {
        const GmCtlSkillImageCharge value = charge ? *charge : GmCtlSkillImageCharge{0, 0};
        // Null counts as 0 of 0 and ends up here, as does a full charge. Beyond this point
        // required is at least 1, so the division below is sound.
        if (value.current >= value.required) {
            DropChild(GM_CTL_SKILL_IMAGE_CHILD_CHARGE);
            OverlayRule();
            return;
        }
        uint32_t child = Child(GM_CTL_SKILL_IMAGE_CHILD_CHARGE);
        if (!child) {
            child = MakeChild(GM_CTL_SKILL_IMAGE_CHILD_CHARGE);
            // Needed only when the child comes or goes; a new fill alone cannot change which
            // overlays show.
            OverlayRule();
        }
        // A charge of 2 out of 5 gives 0.4.
        float fill = (float)value.current / (float)value.required;
        if (child)
            FrameSendMsg(child, GM_CTL_SKILL_CHARGE_MSG_SET_FILL, &fill, nullptr);
    }

    void SetDuration(const GmCtlSkillImageTime* time) {
        GmCtlSkillImageTime value = time ? *time : GmCtlSkillImageTime{0, 0};
        // Written as a negation so that a remaining time that is not a number also removes the
        // child.
        if (!(value.remaining > 0)) {
            DropChild(GM_CTL_SKILL_IMAGE_CHILD_DURATION);
            return;
        }
        uint32_t child = Child(GM_CTL_SKILL_IMAGE_CHILD_DURATION);
        if (!child) {
            child          = MakeChild(GM_CTL_SKILL_IMAGE_CHILD_DURATION);
            // The colour is sent once, at creation; SetSkill sends it again when the skill changes
            // under a running bar.
            uint32_t color = TypeColor();
            if (child)
                FrameSendMsg(child, GM_CTL_SKILL_DURATION_MSG_SET_COLOR, &color, nullptr);
        }
        if (child)
            FrameSendMsg(child, GM_CTL_SKILL_DURATION_MSG_SET_TIME, &value, nullptr);
    }

    void SetHotKey(uint32_t key) {
        if (key > CONST_KEYS)
            ErrAssert("key <= KEYS", __FILE__, __LINE__);
        // CONST_KEYS is one past the last key and means no label, which is why the check above
        // allows it.
        if (key == CONST_KEYS) {
            DropChild(GM_CTL_SKILL_IMAGE_CHILD_HOTKEY);
            return;
        }
        uint32_t child = Child(GM_CTL_SKILL_IMAGE_CHILD_HOTKEY);
        if (!child) {
            child = MakeChild(GM_CTL_SKILL_IMAGE_CHILD_HOTKEY);
            // Asks for a new size pass, since OnSize is what puts the new label in its place.
            FrameInvalidateSize(m_frameId);
        }
        if (child)
            FrameSendMsg(child, GM_CTL_SKILL_HOTKEY_MSG_SET_KEY, (void*)(uintptr_t)key, nullptr);
    }

    void SetRecharge(const GmCtlSkillImageTime* time) {
        GmCtlSkillImageTime value = time ? *time : GmCtlSkillImageTime{0, 0};
        if (!(value.remaining > 0)) {
            DropChild(GM_CTL_SKILL_IMAGE_CHILD_RECHARGE);
            // With the recharge gone, an animated or idle overlay that it held back may show
            // again.
            OverlayRule();
            return;
        }
        uint32_t child = Child(GM_CTL_SKILL_IMAGE_CHILD_RECHARGE);
        if (!child) {
            child = MakeChild(GM_CTL_SKILL_IMAGE_CHILD_RECHARGE);
            OverlayRule();
        }
        if (child)
            FrameSendMsg(child, GM_CTL_SKILL_RECHARGE_MSG_SET_TIME, &value, nullptr);
    }

    // Swaps the skill and everything derived from it: model, download child, cache reference, bar
    // colour and marks. Ids off the table assert, so values from outside go through
    // GmCtlSkillImageCheckSkill first.
    void SetSkill(uint32_t skill) {
        if (skill >= CONST_SKILLS)
            ErrAssert("skillId < SKILLS", __FILE__, __LINE__);
        if (skill == m_skill)
            return;
        m_skill = skill;
        Invalidate();
        // A download child belongs to the previous icon's file; OnPaint starts a new one if the
        // new file is missing too.
        DropChild(GM_CTL_SKILL_IMAGE_CHILD_DOWNLOAD);
        if (m_iconFileId)
            Cache().Release(m_iconFileId);
        m_iconFileId = 0;
        // Skill 0 holds no icon and no reference; EnsureModel then uses the empty material.
        if (skill) {
            m_iconFileId = UiSkillGetIconFileId(skill);
            if (!m_iconFileId)
                ErrAssert("m_skillIconFileId", __FILE__, __LINE__);
            Cache().AddRef(m_iconFileId);
        }
        if (uint32_t bar = Child(GM_CTL_SKILL_IMAGE_CHILD_DURATION)) {
            uint32_t color = TypeColor();
            FrameSendMsg(bar, GM_CTL_SKILL_DURATION_MSG_SET_COLOR, &color, nullptr);
        }
        // Runs last because it reads m_skill, and it may call OverlayRule in turn.
        RequirementRule();
    }

    // Collects which of the four competing children exist, lets GmCtlSkillImageOverlayRule decide,
    // and applies the result. Must run after each change to these children, to the marks or to
    // m_idle.
    void OverlayRule() {
        uint32_t children = 0;
        for (uint32_t code : {GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE,
                              GM_CTL_SKILL_IMAGE_CHILD_ANIMATED, GM_CTL_SKILL_IMAGE_CHILD_CHARGE})
            if (Child(code))
                children |= ChildBit(code);
        // Stays 0 when there is no marks child, which counts as nothing failed.
        uint32_t failed = 0;
        if (uint32_t marks = Child(GM_CTL_SKILL_IMAGE_CHILD_REQUIREMENTS))
            FrameSendMsg(marks, GM_CTL_SKILL_REQUIREMENTS_MSG_GET_FAILED, nullptr, &failed);
        GmCtlSkillImageOverlays rule = GmCtlSkillImageOverlayRule(children, failed != 0, m_idle);
        // Losers are hidden rather than destroyed, so a recharge under a not-allowed overlay still
        // exists and can reappear. The idle child below is created and destroyed instead.
        for (uint32_t code : {GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED, GM_CTL_SKILL_IMAGE_CHILD_RECHARGE,
                              GM_CTL_SKILL_IMAGE_CHILD_ANIMATED, GM_CTL_SKILL_IMAGE_CHILD_CHARGE})
            if (children & ChildBit(code))
                FrameShow(Child(code), (rule.shown & ChildBit(code)) != 0);
        if (rule.idle)
            EnsureChild(GM_CTL_SKILL_IMAGE_CHILD_IDLE);
        else
            DropChild(GM_CTL_SKILL_IMAGE_CHILD_IDLE);
    }

    // Gathers the game state into one record for GmCtlSkillImageRequirementRule, which itself asks
    // the game nothing, and passes the marks on to the child.
    void RequirementRule() {
        GmCtlSkillImageJudged judged = {};
        judged.skill                 = m_skill;
        judged.styles                = Styles();
        judged.agent                 = m_agent;
        judged.controlledAgent       = CharCliAgentGetControlled();
        const uint32_t target        = AvGetTargetAgent();
        // The target is validated before it is queried; for an invalid one the fields stay zero.
        judged.targetValid           = target && AvValidate(target);
        if (judged.targetValid) {
            judged.targetAllegiance = AvGetAllegiance(target);
            judged.targetCharCode   = AvGetCharCode(target);
            judged.targetStatus     = AvGetCharStatus(target);
        }
        judged.observing = MissionCliIsObserving();
        // Otherwise the weapon type stays 0, which WeaponBit maps to no weapon. The rule does not
        // fail an observer for that.
        if (m_agent && !judged.observing) {
            ItemCliData data;
            uint32_t    item      = ItemCliInventoryGetEquipped(GmItemGetAgentInventory(m_agent), 0);
            judged.weaponItemType = item && ItemCliGetData(item, &data) ? data.type : 0;
        }
        GmCtlSkillImageMarks marks = GmCtlSkillImageRequirementRule(judged);
        // With no mark left the child is removed altogether, and OverlayRule runs because a failed
        // mark may have been holding back the idle overlay.
        if (marks.providedComboLink == NO_COMBO && marks.requiredComboLink == NO_COMBO &&
            marks.weaponType == NO_WEAPON) {
            if (uint32_t child = Child(GM_CTL_SKILL_IMAGE_CHILD_REQUIREMENTS)) {
                FrameDestroy(child);
                OverlayRule();
            }
            return;
        }
        uint32_t child   = EnsureChild(GM_CTL_SKILL_IMAGE_CHILD_REQUIREMENTS);
        // Filled in by the child; the overlays are judged again only when it reports a change.
        uint32_t changed = 0;
        if (child)
            FrameSendMsg(child, GM_CTL_SKILL_REQUIREMENTS_MSG_SET_MARKS, &marks, &changed);
        if (changed)
            OverlayRule();
    }
};

// The weapon bit of an item type in slot 0.
uint32_t WeaponBit(uint32_t itemType) {
    // An item type outside this list gives 0 and so meets no weapon requirement; 22 and 26 count
    // as the same weapon.
    switch (itemType) {
    case 2: return 0x1;
    case 5: return 0x2;
    case 22:
    case 26: return 0x4;
    case 32: return 0x8;
    case 15: return 0x10;
    case 35: return 0x20;
    case 36: return 0x40;
    case 27: return 0x80;
    default: return 0;
    }
}

uint32_t WeaponType(uint32_t mask) {
    // The two groups are tested first, because a complete group also contains single bits that the
    // table below would match.
    if ((mask & SKILL_WEAPON_MELEE) == SKILL_WEAPON_MELEE)
        return 4;
    if ((mask & SKILL_WEAPON_RANGED) == SKILL_WEAPON_RANGED)
        return 5;
    // The first match wins. If no group is complete, a mask of 0x10 gives mark 3. A mask without
    // any of these bits gives NO_WEAPON, and the rule then judges no weapon failure.
    static const uint32_t BITS[7] = {0x1, 0x2, 0x8, 0x10, 0x20, 0x40, 0x80}, TYPES[7] = {0, 1, 2, 3, 6, 7, 8};
    for (uint32_t k = 0; k < 7; ++k)
        if (mask & BITS[k])
            return TYPES[k];
    return NO_WEAPON;
}

// The mark of a target requirement: its first bit in the order 0x2, 0x4,
// 0x1, 0x8, 0x10.
uint32_t ComboKind(uint32_t bits) {
    // For bits 0x1 and 0x4 together, 0x4 comes first in this order and gives mark 2.
    static const uint32_t BITS[5] = {0x2, 0x4, 0x1, 0x8, 0x10}, KINDS[5] = {1, 2, 0, 3, 4};
    for (uint32_t k = 0; k < 5; ++k)
        if (bits & BITS[k])
            return KINDS[k];
    return NO_COMBO;
}

}  // namespace

// --- The cache ---------------------------------------------------------------------

void Controls::SkillImage::AddCacheRef() {
    // The first reference creates the cache and later ones only count. Each call needs its own
    // ReleaseCacheRef.
    if (!s_iconTextureCacheReferenceCount) {
        if (s_iconTextureCache)
            ErrAssert("!Controls::SkillImage::s_iconTextureCache", __FILE__, __LINE__);
        s_iconTextureCache = new CGmCtlTextureCache;
    }
    ++s_iconTextureCacheReferenceCount;
}

void Controls::SkillImage::ReleaseCacheRef() {
    if (!s_iconTextureCacheReferenceCount)
        ErrAssert("Controls::SkillImage::s_iconTextureCacheReferenceCount", __FILE__, __LINE__);
    // The cache is deleted with the last reference, so a holder must release its icons before it
    // lets go.
    if (--s_iconTextureCacheReferenceCount)
        return;
    if (!s_iconTextureCache)
        ErrAssert("Controls::SkillImage::s_iconTextureCache", __FILE__, __LINE__);
    delete s_iconTextureCache;
    // Cleared so that Cache() asserts instead of returning a deleted object, and so that
    // AddCacheRef can start afresh.
    s_iconTextureCache = nullptr;
}

void Controls::SkillImage::TrimCache() { Cache().Trim(GM_CTL_SKILL_IMAGE_CACHE_KEPT); }

// The cache must already exist, even for a count of 0. A null list is accepted only with that
// count.
void Controls::SkillImage::PreloadIcons(uint32_t count, const uint32_t* fileIds) {
    CGmCtlTextureCache& cache = Cache();
    if (count && !fileIds)
        ErrAssert("iconFileIdFirst", __FILE__, __LINE__);
    for (uint32_t k = 0; k < count; ++k)
        cache.Preload(fileIds[k]);
}

// The rectangle is given as x0, y0, x1, y1 and the texture area as origin and size. The caller
// owns the model, and keeps its material handle, which is not closed here.
HGrModel Controls::SkillImage::CreateQuadModel(const float rect[4], HGrMaterial material, const float texOrigin[2],
                                               const float texSize[2]) {
    if (!material)
        ErrAssert("material", __FILE__, __LINE__);
    const float      u = texOrigin[0], v = texOrigin[1], w = texSize[0], h = texSize[1];
    // Follows the corner order of QUAD_INDICES. The low y edge takes v + h, so the image stands
    // upright.
    const QuadVertex vertices[4] = {
        {rect[0], rect[1], 0, u, v + h},
        {rect[2], rect[1], 0, u + w, v + h},
        {rect[0], rect[3], 0, u, v},
        {rect[2], rect[3], 0, u + w, v},
    };
    HGrGeoset geoset = GrGeosetCreate(4, QUAD_FVF, vertices, 6, QUAD_INDICES, 0);
    HGrModel  model  = geoset ? GrModelCreate(1, &geoset, &material) : nullptr;
    if (model)
        GrModelSetRenderLayer(model, ICON_RENDER_LAYER);
    HandleCloseSafe(geoset);
    return model;
}

// Returns 0 when there is no cache, where Cache() would assert.
uint32_t Controls::SkillImage::CacheCountForTest() { return s_iconTextureCache ? s_iconTextureCache->Count() : 0; }

uint32_t Controls::SkillImage::CacheReferencesForTest(uint32_t fileId) {
    return s_iconTextureCache ? s_iconTextureCache->ReferenceCount(fileId) : 0;
}

// --- Server values -----------------------------------------------------------------

uint32_t GmCtlSkillImageCheckSkill(uint32_t skill) {
    // Turns an id off the table into 0, the empty icon, and logs it, so that SetSkill does not
    // assert on it.
    if (skill < CONST_SKILLS)
        return skill;
    LogMsg(2, "Skill image: skill %u is not in the skill table; showing no skill", skill);
    return 0;
}

uint32_t GmCtlSkillImageCheckKey(uint32_t key) {
    // CONST_KEYS itself passes, since it is the valid way to ask for no label.
    if (key <= CONST_KEYS)
        return key;
    LogMsg(2, "Skill image: key %u is not in the key table; showing no label", key);
    return CONST_KEYS;
}

// --- Rules ------------------------------------------------------------------------

uint32_t GmCtlSkillImageFrameCell(uint32_t skill, uint32_t styles) {
    // Cells come in pairs, even for a plain skill and the next odd one for an elite. An elite
    // signet gets cell 1 and an elite stance of profession 10 gets cell 11, the last one. Without
    // the type frame style it is 8 or 9.
    const ConstSkillData* row = Row(skill);
    if (!row)
        return 8;
    uint32_t cell = 8;
    if (styles & GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME) {
        switch (row->type) {
        case SKILL_TYPE_SIGNET: cell = 0; break;
        case SKILL_TYPE_STANCE: cell = row->profession == PROFESSION_TEN ? 10 : 2; break;
        case SKILL_TYPE_ATTACK_B: cell = 4; break;
        default: cell = 6; break;
        }
    }
    return (row->flags & SKILLFLAG_ELITE) ? cell + 1 : cell;
}

uint32_t GmCtlSkillImageTypeColor(uint32_t skill, uint32_t styles) {
    // Splits the types the same way as GmCtlSkillImageFrameCell, so a change to one needs the same
    // change in the other. Without a skill the colour is opaque white.
    const ConstSkillData* row = Row(skill);
    if (!row)
        return 0xFFFFFFFF;
    if (!(styles & GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME))
        return 0xFFC3C1BB;
    switch (row->type) {
    case SKILL_TYPE_ATTACK_B: return 0xFFE93DB5;
    case SKILL_TYPE_STANCE: return row->profession == PROFESSION_TEN ? 0xFFBE9F49 : 0xFFA8D438;
    case SKILL_TYPE_SIGNET: return 0xFFDFB13E;
    default: return 0xFF4E9C49;
    }
}

GmCtlSkillImageOverlays GmCtlSkillImageOverlayRule(uint32_t children, bool failedMark, bool idleWanted) {
    // m records what has been shown so far: 2 not allowed, 8 recharge, 4 animated, 1 charge, 0x10
    // a failed mark. The first three exclude each other, in that order.
    uint32_t m = 0, shown = 0;
    if (children & ChildBit(GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED)) {
        shown |= ChildBit(GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED);
        m = 2;
    }
    if ((children & ChildBit(GM_CTL_SKILL_IMAGE_CHILD_RECHARGE)) && !m) {
        shown |= ChildBit(GM_CTL_SKILL_IMAGE_CHILD_RECHARGE);
        m = 8;
    }
    if ((children & ChildBit(GM_CTL_SKILL_IMAGE_CHILD_ANIMATED)) && !m) {
        shown |= ChildBit(GM_CTL_SKILL_IMAGE_CHILD_ANIMATED);
        m = 4;
    }
    // The charge may share the icon with a recharge but with nothing else. Recharge and charge
    // give 8 & ~8 = 0, so both show; after not allowed, 2 & ~8 is 2 and the charge stays hidden.
    if ((children & ChildBit(GM_CTL_SKILL_IMAGE_CHILD_CHARGE)) && !(m & ~8u)) {
        shown |= ChildBit(GM_CTL_SKILL_IMAGE_CHILD_CHARGE);
        m |= 1;
    }
    // Set after the overlays are chosen, so a failed mark hides none of them and holds back the
    // idle overlay alone.
    if (failedMark)
        m |= 0x10;
    return {shown, idleWanted && !m};
}

GmCtlSkillImageMarks GmCtlSkillImageRequirementRule(const GmCtlSkillImageJudged& j) {
    // Starts without marks. With no skill it also ends without them, as every later step needs a
    // row.
    const ConstSkillData* row   = Row(j.skill);
    GmCtlSkillImageMarks  marks = {NO_COMBO, NO_COMBO, NO_WEAPON, 0};
    if (row) {
        switch (row->comboKind) {
        case 1: marks.providedComboLink = 1; break;
        case 2: marks.providedComboLink = 2; break;
        case 3: marks.providedComboLink = 0; break;
        // A skill without a combo kind of its own is marked by its type instead, or not at all.
        default:
            marks.providedComboLink = row->type == SKILL_TYPE_ATTACK_B ? 4
                                      : row->type == SKILL_TYPE_STANCE ? 3
                                      : row->type == SKILL_TYPE_COMBO  ? 5
                                                                       : NO_COMBO;
        }
    }
    // The target requirement, judged only for the controlled agent.
    uint32_t       comboFailed = 0;
    const uint32_t t           = row ? row->targetRequirement & SKILL_TARGET_BITS : 0;
    if (j.agent && j.agent == j.controlledAgent && row && t) {
        uint32_t s = 0;
        // For a missing target or another allegiance s stays 0, so every requirement bit counts as
        // unmet.
        if (j.targetValid && (j.targetAllegiance == 2 || j.targetAllegiance == 3)) {
            if (j.targetCharCode == 3)
                s |= 0x1 & t;
            if (j.targetCharCode == 1)
                s |= 0x2 & t;
            if (j.targetCharCode == 2)
                s |= 0x4 & t;
            // Not masked with t, which does no harm: t & ~s looks only at bits that t has.
            if (j.targetStatus & STATUS_BIT_A)
                s |= 0x8;
            if (j.targetStatus & STATUS_BIT_B)
                s |= 0x10;
        }
        marks.requiredComboLink = ComboKind(t);
        // Every required bit must be met. With t = 0x9 and a target of code 3 without status bit
        // 0x80, s is 0x1, 0x8 remains and the requirement fails.
        comboFailed             = (t & ~s) ? 1 : 0;
    }
    // The weapon requirement; an observer's never fails.
    uint32_t       weaponFailed = 0;
    const uint32_t w            = row ? row->weaponRequirement : 0;
    if (j.agent && row && w) {
        marks.weaponType = WeaponType(w);
        // One matching bit is enough here: a requirement of 0x3 is met by item type 2, whose bit
        // is 0x1.
        if (marks.weaponType != NO_WEAPON && !j.observing)
            weaponFailed = (w & WeaponBit(j.weaponItemType)) ? 0 : 1;
    }
    // Under the warning style a mark stands for a failure, so requirements that are met lose
    // theirs. Without it the combo requirement stays visible as information, the weapon mark is
    // dropped and nothing counts as failed. The provided combo link is kept either way.
    if (j.styles & GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS) {
        if (!comboFailed)
            marks.requiredComboLink = NO_COMBO;
        if (!weaponFailed)
            marks.weaponType = NO_WEAPON;
        marks.failed = comboFailed | weaponFailed;
    } else {
        marks.weaponType = NO_WEAPON;
        marks.failed     = 0;
    }
    return marks;
}

uint32_t GmCtlSkillImageProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmCtlSkillImage>(hdr, param, result);
}

static_assert(GM_SK_DRAG_NO_HOT_KEY == CHAR_SKILL_HOTKEYS, "a drag from outside a bar names no hot key");

bool GmCtlSkillImageAskDrag(uint32_t frameId, uint32_t allowNotify, uint32_t sizeNotify, float side, FrameSize* size) {
    // Starts at 0, so a parent that does not answer refuses the drag.
    uint32_t allowed = 0;
    FrameNotifyParent(frameId, allowNotify, 0, (uintptr_t)&allowed);
    // The parent's handler may have destroyed the frame, so it is checked again after each
    // notification before it is used.
    if (!allowed || !FrameIsValid(frameId))
        return false;
    *size = {side, side};
    // The size is filled with the square default first, and the parent receives a pointer to it
    // and may change it.
    FrameNotifyParent(frameId, sizeNotify, 0, (uintptr_t)size);
    return FrameIsValid(frameId);
}

// The id travels in the pointer value. SetSkill asserts on ids off the table, so they must be
// checked beforehand.
void GmCtlSkillImageShowSkill(uint32_t image, uint32_t skill) {
    FrameSendMsg(image, GM_CTL_SKILL_IMAGE_MSG_SET_SKILL, (void*)(uintptr_t)skill, nullptr);
}

void GmCtlSkillImageStartDrag(uint32_t frameId, uint32_t button, FrameSize size, const GmSkDragRecord& record,
                              const std::function<void(uint32_t image)>& setUp) {
    // The hold point is the centre of the image: a size of 56 x 56 gives 28, 28.
    uint32_t drag =
        FrameDragFrameCreate(0, GmCtlSkillImageProc, nullptr, size, FramePoint{size.width / 2, size.height / 2});
    // The image is set up before the drag starts. If it could not be created, setUp is skipped and
    // the drag starts all the same.
    if (drag)
        setUp(drag);
    FrameDragStart(frameId, button, 0, MOUSE_OP_DRAG_SKILL, &record, sizeof(record));
}
