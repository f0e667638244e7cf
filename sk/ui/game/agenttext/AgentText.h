// Agent text: the small frames the game view keeps over characters and
// objects: name plates, party markers, speech bubbles and rising texts and
// numbers. Each is a child of the game view whose child code names its kind
// and key (AT_CODE_*; keys are below 0x1000000); each follows its agent's
// projected anchor every tick. Plates, markers and bubbles take part in the
// overlap pass that stacks colliding texts upward (AtAvoidUpdate, once per
// update of the game view); rising texts step sideways once when created.
//
// The game view starts agent text when it is created and stops it when it
// goes, hands it the agent-text UI messages (AtViewOnUiMsg) and runs the
// overlap pass after its camera moved. Game thread.
#pragma once
#include "base/rtl/Math.h"
#include "engine/frame/Frame.h"
#include "engine/text/Text.h"
#include "sk/ui/msg/UiMsgSpeech.h"

#include <cstdint>

enum : uint32_t {
    AT_CODE_FLOATER = 0x1000000,
    AT_CODE_BUBBLE  = 0x2000000,
    AT_CODE_NAME    = 0x3000000,
    AT_CODE_PARTY   = 0x4000000,
    AT_KEY_LIMIT    = 0x1000000,
};

// UI_MSG_AGENT_NAME_SHOW, UI_MSG_AGENT_NAME_UPDATE and UI_MSG_AGENT_NAME_SET:
// the name plate's record (the agent view's name-tag message).
struct AtNameMsg {
    uint32_t    agent;
    uint32_t    background;   // non-zero: the background box
    uint32_t    mouse;        // non-zero: the plate reacts to the mouse
    CodedString name;         // required
    int32_t     layer;        // -2 or above: the dark background
    uint32_t    nameColor;    // link highlight colour, used when its top byte is set
    uint32_t    nameStyle;
    uint32_t    nameFormat;   // 0x10 is always added
    CodedString desc;         // null or empty: no second line
    uint32_t    descColor;
    uint32_t    descStyle;
};

// UI_MSG_AGENT_FLOAT_SHOW: a plain rising text.
struct AtFloatMsg {
    uint32_t    agent, kind;
    CodedString text;
    uint32_t    color;        // its top byte is the alpha
    uint32_t    textStyle;
    uint32_t    fast;         // non-zero: the fast profile
};

// UI_MSG_AGENT_NUMBER_SHOW: a rising number drawn from the digit sheets.
struct AtNumberMsg {
    uint32_t    agent, kind;
    CodedString skillName;    // shown with skill mode 2
    uint32_t    unused0;
    uint32_t    textStyle;
    uint32_t    unused1;
    uint32_t    skillId;
    uint32_t    skillMode;    // 1 the skill's icon, 2 its name
    uint32_t    sourceAgent;
    int32_t     number;
};

// UI_MSG_AGENT_CAPTION_SHOW: a text rising over the agent in its colour
// (the agent view's caption record).
struct AtCaptionMsg {
    uint32_t    agent, kind;
    CodedString text;
    uint32_t    color;
    uint32_t    textStyle;
    uint32_t    unused[3];
    uint32_t    sourceAgent;
};

// UI_MSG_MONOLOG_SHOW: a speech bubble over the agent.
using AtMonologMsg = UiMsgMonolog;

// The party marker's create parameter: the marker hangs over the player's
// agent; a number below 2 shows the player's name, else an icon and the
// number, in the colour.
struct AtPartyMsg {
    uint32_t playerId, number, color;
};

// What agent text reads of the world; the game's own by default. A test may
// give its own (null restores the game's).
struct AtWorld {
    bool (*agentValid)(uint32_t agent);
    bool (*agentPosition)(uint32_t agent, MathVec3* position);
    float (*agentHeight)(uint32_t agent);
    bool (*agentDead)(uint32_t agent);
    uint32_t (*agentAllegiance)(uint32_t agent);
    uint32_t (*playerAgent)(uint32_t playerId);
    CodedString (*playerName)(uint32_t playerId);
    // The point through the camera's view and projection: {x, y, z, w}.
    bool (*project)(const MathVec3& world, float clip[4]);
    void (*viewSize)(float size[2]);
    MathVec3 (*cameraPosition)();
    uint32_t (*prefFlag)(uint32_t flag);
    uint32_t (*prefValue)(uint32_t pref);
    uint32_t (*filterLevel)();
};
void AtSetWorldForTest(const AtWorld* world);

// A one-layer material of the texture, whose reference it takes (null for
// none): the icons drawn beside texts and on the HUD's slots.
HGrMaterial AtTextureMaterial(HGrTexture texture);

// Start-up and shutdown, once per game view (no avoider may be left).
void AtStartup();
void AtShutdown();
// The overlap pass of this tick.
void AtAvoidUpdate();
// The number of avoiders alive.
uint32_t AtAvoidCount();

// The game view's part: the UI messages it registers for agent text, and
// their handling (true when the message was one of them; the view may handle
// it as well).
const uint32_t* AtViewMessages(uint32_t* count);
bool            AtViewOnUiMsg(uint32_t view, uint32_t msgId, const void* param);
// Creates the party marker of the player over the player's agent.
void            GmViewCreatePartyMarker(uint32_t view, uint32_t playerId);

// The frame procedures (create parameters above).
uint32_t AtNameProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t AtPartyProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t AtFloatTextProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t AtFloatNumberProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t AtFloatCaptionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t AtBubbleProc(const FrameMsgHdr* hdr, void* param, void* result);

// Archive file ids of the agent text's art (tools/make-dev-archive.py).
enum : uint32_t {
    AT_ART_DIGITS     = 0x1F420,   // five 128 x 128 digit sheets, 0x1F420..0x1F424
    AT_ART_PLATE      = 0x1F425,   // the plate's 32 x 32 nine-grid
    AT_ART_DEAD       = 0x1F426,   // the frame around a dead agent's name, 32 x 32 nine-grid
    AT_ART_BUBBLE     = 0x1F427,   // the bubble's body, 32 x 32 nine-grid
    AT_ART_PARTY_ICON = 0x1F428,   // the party marker's icon, 16 x 16
    AT_ART_BUBBLE_POINTER = 0x1F429, // the bubble's pointer, 16 x 16
};
