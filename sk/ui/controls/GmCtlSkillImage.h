// The skill image: one skill's icon inside a frame cell chosen by the
// skill's type, optionally greyed, with up to fifteen effect children laid
// over it (charge fill, recharge clock, duration bar, hot-key label,
// requirement marks, download placeholder, capture animation and plain
// overlays). Every window that shows a skill draws it through this control:
// the skill bar, skill lists and cards, the skill progress bar.
//
// A caller creates a frame with GmCtlSkillImageProc and drives it with the
// class messages below. Every icon texture is loaded through the skill
// icons' shared cache (Controls::SkillImage::AddCacheRef and its siblings),
// which the game frame holds while the in-game interface exists and trims
// to 100 idle textures.
//
// What the caller gives is asserted (our own code): a skill id at or above
// CONST_SKILLS, a key above CONST_KEYS, a null out record. Values that reach
// the control from the server go through GmCtlSkillImageCheckSkill and
// GmCtlSkillImageCheckKey first: an id off the table becomes the empty skill,
// a key off the table no label, each with a log line.
//
// Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>
#include <functional>

// Frame styles the control reads.
enum : uint32_t {
    // The frame cell and the duration bar's colour follow the skill's type.
    GM_CTL_SKILL_IMAGE_STYLE_TYPE_FRAME = 0x1000,
    // Judge the skill's requirements against the agent and the current
    // target, and listen for the game events that change them.
    GM_CTL_SKILL_IMAGE_STYLE_WARN_ON_FAILED_REQUIREMENTS = 0x2000,
};

// Class messages. The skill bar sends four of these numbers under names of
// its own; both meanings are the same message:
//   73 SET_CHARGE          = the bar's adrenaline (charge) message
//   75 OVERLAY0            = the bar's disabled mark
//   82 OVERLAY9            = the bar's pending-use mark
//   86 SET_IDLE_OVERLAY    = the bar's usable (idle) mark
enum : uint32_t {
    GM_CTL_SKILL_IMAGE_MSG_PLAY_CAPTURE     = 70,  // none: a new capture animation each time
    GM_CTL_SKILL_IMAGE_MSG_GET_ICON_MODEL   = 71,  // out GmCtlSkillImageIconModel
    GM_CTL_SKILL_IMAGE_MSG_SET_AGENT        = 72,  // agent id (whose requirements are judged)
    GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE       = 73,  // const GmCtlSkillImageCharge*, null = {0, 0}
    GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE_TIMER = 74,  // const float* seconds (never null)
    GM_CTL_SKILL_IMAGE_MSG_OVERLAY0         = 75,  // boolean
    GM_CTL_SKILL_IMAGE_MSG_SET_DESATURATED  = 76,  // boolean: the icon greyed
    GM_CTL_SKILL_IMAGE_MSG_SET_DURATION     = 77,  // const GmCtlSkillImageTime*, null = zeros
    GM_CTL_SKILL_IMAGE_MSG_SET_NOT_ALLOWED  = 78,  // boolean: the veil
    GM_CTL_SKILL_IMAGE_MSG_OVERLAY5         = 79,  // boolean
    GM_CTL_SKILL_IMAGE_MSG_SET_HOTKEY       = 80,  // key index <= CONST_KEYS; CONST_KEYS = no label
    GM_CTL_SKILL_IMAGE_MSG_OVERLAY8         = 81,  // boolean
    GM_CTL_SKILL_IMAGE_MSG_OVERLAY9         = 82,  // boolean: the animated overlay
    GM_CTL_SKILL_IMAGE_MSG_OVERLAY10        = 83,  // boolean
    GM_CTL_SKILL_IMAGE_MSG_SET_RECHARGE     = 84,  // const GmCtlSkillImageTime*, null = zeros
    GM_CTL_SKILL_IMAGE_MSG_OVERLAY14        = 85,  // boolean
    GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_OVERLAY = 86,  // boolean
    GM_CTL_SKILL_IMAGE_MSG_SET_SKILL        = 87,  // skill id < CONST_SKILLS (0 = no skill)
};
// The skill bar's names of the same messages.
enum : uint32_t {
    GM_CTL_SKILL_IMAGE_MSG_SET_ADRENALINE = GM_CTL_SKILL_IMAGE_MSG_SET_CHARGE,
    GM_CTL_SKILL_IMAGE_MSG_SET_DISABLED   = GM_CTL_SKILL_IMAGE_MSG_OVERLAY0,
    GM_CTL_SKILL_IMAGE_MSG_SET_PENDING    = GM_CTL_SKILL_IMAGE_MSG_OVERLAY9,
    GM_CTL_SKILL_IMAGE_MSG_SET_USABLE     = GM_CTL_SKILL_IMAGE_MSG_SET_IDLE_OVERLAY,
};

// Message 73: current >= required removes the fill.
struct GmCtlSkillImageCharge {
    uint32_t current, required;
};
// Messages 77 and 84: remaining <= 0 removes the bar or the clock.
struct GmCtlSkillImageTime {
    float remaining, total;
};
// Message 71's answer: a new model sharing the icon's (the caller closes
// it) and the unit rectangle it spans.
struct GmCtlSkillImageIconModel {
    HGrModel model;
    float    x0, y0, x1, y1;
};

// The effect children, by child code.
enum : uint32_t {
    GM_CTL_SKILL_IMAGE_CHILD_OVERLAY0     = 0,
    GM_CTL_SKILL_IMAGE_CHILD_CHARGE       = 1,
    GM_CTL_SKILL_IMAGE_CHILD_CAPTURE      = 2,
    GM_CTL_SKILL_IMAGE_CHILD_DURATION     = 3,
    GM_CTL_SKILL_IMAGE_CHILD_NOT_ALLOWED  = 4,
    GM_CTL_SKILL_IMAGE_CHILD_OVERLAY5     = 5,
    GM_CTL_SKILL_IMAGE_CHILD_HOTKEY       = 6,
    GM_CTL_SKILL_IMAGE_CHILD_DOWNLOAD     = 7,
    GM_CTL_SKILL_IMAGE_CHILD_OVERLAY8     = 8,
    GM_CTL_SKILL_IMAGE_CHILD_ANIMATED     = 9,
    GM_CTL_SKILL_IMAGE_CHILD_OVERLAY10    = 10,
    GM_CTL_SKILL_IMAGE_CHILD_IDLE         = 11,
    GM_CTL_SKILL_IMAGE_CHILD_RECHARGE     = 12,
    GM_CTL_SKILL_IMAGE_CHILD_REQUIREMENTS = 13,
    GM_CTL_SKILL_IMAGE_CHILD_OVERLAY14    = 14,
    GM_CTL_SKILL_IMAGE_CHILDREN           = 15,
};

// The art of the control and its effects (archive file ids).
constexpr uint32_t GM_CTL_SKILL_IMAGE_ART_FRAMES     = 265556;  // twelve 56 x 56 cells of 256 x 256
constexpr uint32_t GM_CTL_SKILL_IMAGE_ART_EMPTY_ICON = 265559;
// Skill icons kept idle in the cache after a trim.
constexpr uint32_t GM_CTL_SKILL_IMAGE_CACHE_KEPT = 100;

uint32_t GmCtlSkillImageProc(const FrameMsgHdr* hdr, void* param, void* result);

// The skill drag (operation 8): {skill, agent, hot key}, the hot key
// GM_SK_DRAG_NO_HOT_KEY (CHAR_SKILL_HOTKEYS) when the skill comes from
// outside a bar (a skill card or a skill list's entry).
constexpr uint32_t MOUSE_OP_DRAG_SKILL   = 8;
constexpr uint32_t GM_SK_DRAG_NO_HOT_KEY = 8;
struct GmSkDragRecord {
    uint32_t skillId, agentId, hotKeyIndex;
};
static_assert(sizeof(GmSkDragRecord) == 12, "the skill drag record");
// A skill card or entry asks its parent whether a press drags it
// (allowNotify, with a uint32_t the parent sets non-zero) and how large the
// dragged image is (sizeNotify, with *size, side by side until the parent
// changes it). False when refused, or when the frame is gone after either
// question.
bool GmCtlSkillImageAskDrag(uint32_t frameId, uint32_t allowNotify, uint32_t sizeNotify, float side, FrameSize* size);
// Shows the skill on the image (GM_CTL_SKILL_IMAGE_MSG_SET_SKILL).
void GmCtlSkillImageShowSkill(uint32_t image, uint32_t skill);
// Starts the skill drag of the record from the frame with the mouse button:
// the dragged frame is a skill image of the size, centred on the mouse,
// which setUp prepares before the drag starts.
void GmCtlSkillImageStartDrag(uint32_t frameId, uint32_t button, FrameSize size, const GmSkDragRecord& record,
                              const std::function<void(uint32_t image)>& setUp);

namespace Controls {
namespace SkillImage {
// The skill icons' cache: the first reference creates it, the last destroys
// it (every icon reference must be released by then).
void AddCacheRef();
void ReleaseCacheRef();
// Frees idle icon textures until GM_CTL_SKILL_IMAGE_CACHE_KEPT remain.
void TrimCache();
// Loads the icons into the cache without a reference (they stay until
// trimmed); count ids at fileIds, none 0.
void PreloadIcons(uint32_t count, const uint32_t* fileIds);
// A quad over rect {x0, y0, x1, y1} in render layer 6 with one texture
// coordinate set from origin (u, v + h) at (x0, y0) to (u + w, v) at (x1, y1);
// the caller owns the model.
HGrModel CreateQuadModel(const float rect[4], HGrMaterial material, const float texOrigin[2], const float texSize[2]);
// The cache's record count and a file's references (tests).
uint32_t CacheCountForTest();
uint32_t CacheReferencesForTest(uint32_t fileId);
}  // namespace SkillImage
}  // namespace Controls

// Server values on their way to the control: a skill id off the table is 0
// (the empty skill), a key off the key table CONST_KEYS (no label); each
// refusal logs one line.
uint32_t GmCtlSkillImageCheckSkill(uint32_t skill);
uint32_t GmCtlSkillImageCheckKey(uint32_t key);

// The rules of the control, shared with its tests.
// The frame cell (0..11) of a skill under the frame's styles.
uint32_t GmCtlSkillImageFrameCell(uint32_t skill, uint32_t styles);
// The duration bar's colour (ARGB) of a skill under the frame's styles.
uint32_t GmCtlSkillImageTypeColor(uint32_t skill, uint32_t styles);
// The overlay rule over the children that exist (bit per child code):
// which of them show (same bits), and whether the idle overlay is wanted.
// failedMark: the requirement indicator shows its failed mark.
struct GmCtlSkillImageOverlays {
    uint32_t shown;
    bool     idle;
};
GmCtlSkillImageOverlays GmCtlSkillImageOverlayRule(uint32_t children, bool failedMark, bool idleWanted);

// The requirement rule's inputs and its marks.
struct GmCtlSkillImageJudged {
    uint32_t skill, styles;
    uint32_t agent, controlledAgent;
    bool     targetValid;  // the current target passes AvValidate
    uint32_t targetAllegiance, targetCharCode, targetStatus;
    bool     observing;       // the player observes the match
    uint32_t weaponItemType;  // the item type in the agent's slot 0 (0 none)
};
struct GmCtlSkillImageMarks {
    uint32_t providedComboLink;  // 0..5, 6 none
    uint32_t requiredComboLink;  // 0..4, 6 none
    uint32_t weaponType;         // 0..8, 9 none
    uint32_t failed;             // 0 or 1
};
GmCtlSkillImageMarks GmCtlSkillImageRequirementRule(const GmCtlSkillImageJudged& judged);
