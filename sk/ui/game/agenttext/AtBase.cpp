// The agent text base: the world it reads, start-up and shutdown (the
// background materials, the avoid table and its two sorted lists), finding
// a frame's text, anchoring and placement, the overlap pass over the avoid
// table, and the base controller's background box, hit test, press and hover.
#include "sk/ui/game/agenttext/AtPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "engine/gr/Gr.h"
#include "sk/agentview/AgentView.h"
#include "sk/char/CharCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/game/api/GmApi.h"
#include "sk/ui/msg/UiMsg.h"

namespace {

constexpr uint32_t AVOID_SLOTS = 8;

bool        WorldValid(uint32_t agent) { return AvValidate(agent); }
bool        WorldPosition(uint32_t agent, MathVec3* p) { return AvGetPosition(p, agent); }
// An agent without a height counts as 0 high, so a text above its head hangs just the fixed 12
// units over its position.
float       WorldHeight(uint32_t agent) {
    float h = 0.0f;
    return AvGetHeight(&h, agent) ? h : 0.0f;
}
// The dead state is the status's top bit: any status from 0x80000000 up turns negative in the
// signed cast.
bool        WorldDead(uint32_t agent) { return (int32_t)AvGetCharStatus(agent) < 0; }
uint32_t    WorldAllegiance(uint32_t agent) { return AvValidate(agent) ? AvGetAllegiance(agent) : AV_ALLEGIANCE_UNKNOWN; }
uint32_t    WorldPlayerAgent(uint32_t player) { return CharCliPlayerGetAgent(player); }
// The player's name as literal text (the name label's own form).
CodedString WorldPlayerName(uint32_t player) {
    // A missing or empty name gives null rather than an encoded empty string, so a caller can test
    // for it.
    const wchar_t* name = CharCliPlayerGetNameText(player);
    return name && name[0] ? TextEncode(8, {TextParam(TEXT_PARAM_STR1, name)}) : nullptr;
}
uint32_t    WorldFilterLevel() { return PrefGetFilterLevel(); }

const AtWorld s_gameWorld = {
    WorldValid,      WorldPosition,    WorldHeight,     WorldDead,   WorldAllegiance, WorldPlayerAgent,
    WorldPlayerName, GmViewProjectPoint, GmViewGetSize, AvGetCameraPosition, PrefGetFlag, PrefGetValue,
    WorldFilterLevel,
};
const AtWorld* s_world = &s_gameWorld;

// Agent text's state, from the game view's creation to its destruction.
struct State {
    bool               started;
    HGrMaterial        background[2];   // light (alpha 0x40), dark (0x80)
    TArray<AtText*>    avoiders;
    // Holds pointers because the pass takes one array of node pointers, while the nodes themselves
    // sit inside their texts.
    TArray<AtAvoidNode*> nodes;         // this tick's nodes of the avoiders
    AtAvoidLists       lists;
} s_at;

HGrMaterial ColorMaterial(uint32_t argb) {
    return AtTextureMaterial(GrTextureCreateColorEx(&argb, 0));
}

// The owner is set by AtTextAttach, so a node must have been attached before the pass sees it. A
// false answer makes the pass take the node out of the lists.
bool PlaceNode(AtAvoidNode* node, void*) {
    AtText* text = (AtText*)node->owner;
    return text->Place();
}

}  // namespace

HGrMaterial AtTextureMaterial(HGrTexture texture) {
    if (!texture)
        return nullptr;
    uint32_t    texOp = 0, layerFlags = 0;
    HGrMaterial material =
        GrMaterialCreate(1, &texture, &texOp, &layerFlags, nullptr, nullptr, FRAME_MODEL_MATERIAL_FLAGS, 0);
    // The caller's reference ends here, after the material has been created from the texture; the
    // caller must not close the handle again.
    HandleCloseSafe(texture);
    return material;
}

void AtSetWorldForTest(const AtWorld* world) {
    // The pointer is kept, not the contents: a test's table has to stay alive until null puts the
    // game's own back.
    s_world = world ? world : &s_gameWorld;
}

const AtWorld& AtGetWorld() {
    return *s_world;
}

void AtStartup() {
    ASSERT(!s_at.started && "!s_backgroundMaterial");
    ASSERT(!s_at.avoiders.Count() && "s_avoidCount == 0");
    s_at.started = true;
    s_at.background[0] = ColorMaterial(0x40000000);
    s_at.background[1] = ColorMaterial(0x80000000);
    s_at.avoiders.SetAlloc(AVOID_SLOTS, 0);
    s_at.lists = {};
}

void AtShutdown() {
    // A shutdown without a start, or a second one, does nothing.
    if (!s_at.started)
        return;
    ASSERT(!s_at.avoiders.Count() && "s_avoidCount == 0");
    for (HGrMaterial& m : s_at.background) {
        HandleCloseSafe(m);
        // AtTextDrawBackground tests for null, so after shutdown it draws nothing instead of using
        // a closed handle.
        m = nullptr;
    }
    s_at.avoiders.SetAlloc(0, 0);
    s_at.nodes.SetAlloc(0, 0);
    s_at.lists = {};
    s_at.started = false;
}

uint32_t AtAvoidCount() {
    return s_at.avoiders.Count();
}

void AtAvoidUpdate() {
    // Gathered afresh each tick, so no pointer to a text detached since the last pass remains in
    // the array.
    s_at.nodes.SetCount(0);
    for (AtText* text : s_at.avoiders)
        s_at.nodes.Add(&text->node);
    AtAvoidList* list = AtAvoidPass(&s_at.lists, s_at.nodes.Ptr(), s_at.nodes.Count(), PlaceNode, nullptr);
    // The frames move only after the whole pass, since stacking may still lift a node that has
    // been placed. Texts whose Place failed are not in the list and keep their old rectangle.
    for (AtAvoidNode* node = list->head; node; node = node->next) {
        AtText* text = (AtText*)node->owner;
        AtTextMove(text, text->size);
    }
}

// --- Records --------------------------------------------------------------------------------

AtText* AtTextOf(uint32_t frame) {
    // The frame's own procedure fills this in through AtText::ClassMsg; it stays null for frame 0,
    // for an invalid frame and for one that does not answer the message.
    AtText* text = nullptr;
    if (frame && FrameIsValid(frame))
        FrameSendMsg(frame, AT_MSG_GET_TEXT, &text, nullptr);
    return text;
}

void AtTextAttach(uint32_t frame, AtText* text, bool avoider) {
    text->frame = frame;
    text->avoider = avoider;
    text->node.owner = text;
    // The table holds a bare pointer, so an avoider must go through AtTextDetach before its memory
    // goes.
    if (avoider)
        s_at.avoiders.Add(text);
}

void AtTextDetach(AtText* text) {
    if (text->avoider) {
        // The node is part of the text and may still be linked from the last pass; its neighbours
        // would otherwise point into freed memory.
        AtAvoidUnlink(&text->node);
        for (uint32_t i = 0; i < s_at.avoiders.Count(); ++i) {
            if (s_at.avoiders[i] == text) {
                s_at.avoiders.RemoveAt(i);
                break;
            }
        }
    }
}

// --- Anchors and placement ------------------------------------------------------------------

bool AtText::Place() {
    // The anchor comes first: it decides whether the text shows at all, and AtTextPlaceRect builds
    // the rectangle around it.
    if (!AtTextAnchor(this))
        return false;
    FrameSize box = MeasureBox();
    // The 3 extra units keep stacked texts apart: a box of 100 by 20 takes part in the pass as 103
    // by 23. AtAvoidUpdate later gives the frame this same size.
    size = FrameSize{box.width + 3.0f, box.height + 3.0f};
    AtTextPlaceRect(this, size.width, size.height);
    return true;
}

FrameSize AtText::MeasureBox() {
    return FrameGetDesiredSize(frame);
}

static void SetShown(AtText* text, bool shown) {
    // Runs every tick through AtTextAnchor, so the frame is told only of a change; the field, the
    // flag and the frame's visibility change together.
    if (text->shown == shown)
        return;
    text->shown = shown;
    text->flags = shown ? text->flags & ~AT_FLAG_HIDDEN : text->flags | AT_FLAG_HIDDEN;
    FrameShow(text->frame, shown ? 1u : 0u);
}

// Projects the agent's anchor point and shows or hides the text to match. False means it takes no
// part in this tick's stacking: the agent is gone, its point is off the view, or the text is not
// ready yet.
bool AtTextAnchor(AtText* text) {
    const AtWorld& w = AtGetWorld();
    MathVec3       position;
    if (!w.agentValid(text->agent) || !w.agentPosition(text->agent, &position)) {
        SetShown(text, false);
        return false;
    }
    MathVec3 point = AtAnchorWorldPoint(position, w.agentHeight(text->agent), text->flags);
    float    clip[4], size[2];
    w.viewSize(size);
    MathVec2 anchor;
    if (!w.project(point, clip) || !AtAnchorFromClip(clip, size, &anchor)) {
        SetShown(text, false);
        return false;
    }
    // Stored before the ready test, so a text still being decoded already has a current anchor; on
    // the failures above, the last anchor stays.
    text->anchor = anchor;
    SetShown(text, text->ready);
    return text->ready;
}

void AtTextPlaceRect(AtText* text, float width, float height) {
    float size[2];
    AtGetWorld().viewSize(size);
    text->node.rect = AtPlaceRect(text->anchor, text->offset, width, height, size[0]);
    // The position is the rectangle's lower left corner, y growing upward. Lift moves both, and
    // AtTextMove reads just the position.
    text->node.position = MathVec2{text->node.rect.left, text->node.rect.bottom};
}

void AtTextMove(AtText* text, FrameSize size) {
    FrameSetRect(text->frame, FramePoint{text->node.position.x, text->node.position.y}, size);
}

// Left squared, as AtPlateOpacity and AtFloaterBaseScale expect. Without a valid position the
// result is 0, which AtPlateOpacity turns into full opacity.
float AtCameraDistanceSquared(uint32_t agent) {
    const AtWorld& w = AtGetWorld();
    MathVec3       p;
    if (!w.agentValid(agent) || !w.agentPosition(agent, &p))
        return 0.0f;
    MathVec3 c = w.cameraPosition();
    float    dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    return dx * dx + dy * dy + dz * dz;
}

void AtArtPath(uint32_t fileId, wchar_t* path) {
    EmbedArchiveFileId(fileId, 0, path);
}

// --- The base procedure ---------------------------------------------------------------------

void AtTextDrawBackground(uint32_t frame, const FrameRect& rect, bool dark, uint32_t layer) {
    HGrMaterial material = s_at.background[dark ? 1 : 0];
    if (!material)
        return;
    const float texSize[2] = {1, 1}, texOffset[2] = {0, 0};
    FrameAddMaterialQuad(frame, rect, material, texSize, texOffset, layer, nullptr);
}

void AtText::OnMouseDown(void* record) {
    // Answered before the tests, so a press that is then ignored gets the same answer.
    Answer(0);
    const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
    if (!mouse || mouse->button != 0 || !(flags & AT_FLAG_MOUSE) || !AtGetWorld().agentValid(agent))
        return;
    // The broadcast carries {2, agent} for a single press and {3, agent} for a double click.
    uint32_t select[2] = {mouse->doubleClick ? 3u : 2u, agent};
    FrameBroadcastMsg(UI_MSG_SELECT_AGENT, select, nullptr);
}

void AtText::OnMouseFocus(void* record) {
    Answer(0);
    if ((flags & AT_FLAG_MOUSE) && AtGetWorld().agentValid(agent)) {
        // A null record means that the mouse has left, and agent 0 is sent.
        uint32_t hovered = record ? agent : 0;
        FrameBroadcastMsg(UI_MSG_HOVER_LOCK, &hovered, nullptr);
    }
}

// Handles what all agent texts share. A derived class must look at its own messages first, as the
// bubble does, because ids from FRAME_MSG_EX up without a case here return true.
bool AtText::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t*) {
    AtText* text = static_cast<AtText*>(ctl);
    switch (hdr->msgId) {
    case AT_MSG_GET_TEXT:
        if (param)
            *(AtText**)param = text;
        return true;
    case FRAME_MSG_HIT_FRAME:
    case FRAME_MSG_HIT_CONTENT:
        // A text without the mouse flag takes itself out of the hit result; the false return still
        // lets the message go on.
        if (param && !(text->flags & AT_FLAG_MOUSE))
            *((FrameHitMsg*)param)->element = 0;
        return false;
    default: return hdr->msgId >= FRAME_MSG_EX;
    }
}
