// Selection: the manual target (the player's), the automatic target (the
// view's own pick), the hover agent and the remembered manual target, their
// marks on the views, the selection art under a marked agent and the target
// cursor on the ground. Every change of the pair (manual, automatic) is
// broadcast once as UI_MSG_AGENT_SELECTION_CHANGED. Game thread.
#include "sk/agentview/AvSelect.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvGhost.h"
#include "sk/agentview/AvGround.h"
#include "sk/agentview/AvManager.h"
#include "base/os/Err.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "engine/map/Map.h"
#include "sk/ui/msg/UiMsg.h"

#include <cmath>

using IAgentView::CAgent;

namespace {

constexpr uint32_t SELECT_ART = 3;
constexpr uint32_t TEX_SELECT_FILE = 9089;
constexpr uint32_t TEX_SELECT_DASHED_FILE = 9091;
constexpr uint32_t TARGET_CURSOR_FILE = 9097;
constexpr uint32_t TEX_LOAD_FLAGS = 0x20;
// The character record's flag of an agent that is not to be selected again.
constexpr uint32_t CHAR_RECORD_NO_RESELECT = 0x10000;
// Living hostile characters; allegiance-6 characters, gadgets and items
// lying about (without an owner or the view agent's), not the view agent.
constexpr uint32_t MASK_SCORED = 0x1f808;
constexpr uint32_t MASK_NEARBY = 0x301fe80;
constexpr float    SCORED_RANGE_SQ = 1562500.0f;  // 1250 units
constexpr float    NEARBY_RANGE_SQ = 40000.0f;    // 200 units
constexpr float    STICKINESS_SECONDS = 0.2f;
constexpr uint32_t PICK_EVERY = 2;

// Map state: cleared by AvSelectStartup; the textures and the cursor are
// let go by AvSelectShutdown.
struct Selection {
    uint32_t   autoId = 0;
    uint32_t   manualId = 0;
    // The manual agent whose view went away; AvSelectRestoreAgent gives it the role back. Choosing
    // any manual agent forgets it.
    uint32_t   rememberedId = 0;
    uint32_t   hoverId = 0;
    bool       scoring = false;
    bool       nearby = false;
    // Updates left until the next automatic pick; 0 picks on the next update.
    uint32_t   countdown = 0;
    // Seconds for which the present automatic agent is still favoured over its rivals.
    float      stickiness = 0.0f;
    HGhost     targetCursor = nullptr;
    HGrTexture texSelect = nullptr;
    HGrTexture texSelectDashed = nullptr;
    // Hold the two ids between AvSelectSuspend and AvSelectResume. The automatic agent is not
    // kept, because it is picked anew.
    uint32_t   suspendedManual = 0;
    uint32_t   suspendedHover = 0;
};
Selection s_sel;

// The layers of each selection art: texture (dashed or plain) and layer
// flags, then the parameters set after creation.
struct SelectArt {
    bool            dashed;
    uint32_t        layerCount;
    // Only the first layerCount entries count, as only the first paramCount of params do.
    uint32_t        layerFlags[2];
    uint32_t        paramCount;
    MapOverlayParam params[5];
};
const SelectArt s_art[SELECT_ART] = {
    { true, 1, { 0x12, 0 }, 1, { { 0, 6, 0.7853982f } } },
    { false, 2, { 6, 6 }, 5,
      { { 0, 3, 0.25f }, { 0, 5, 0.33333334f }, { 1, 3, 0.25f }, { 1, 5, 0.33333334f }, { 1, 4, 1.5f } } },
    { false, 1, { 2, 0 }, 0, {} },
};

HGrTexture LoadTexture(uint32_t fileId) {
    // Without an interactive process both textures stay null, so AvSelectHasArt is false and no
    // overlay is made.
    if (!PropIsInteractive())
        return nullptr;
    wchar_t name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(fileId, 0, name);
    return GrTextureLoad(name, TEX_LOAD_FLAGS);
}

// An id of 0 or one whose view is already gone is skipped, so callers can pass old ids unchecked.
void MarkSelected(uint32_t agentId, bool on) {
    if (CAgent* view = agentId ? ManagerFindAgent(agentId) : nullptr)
        view->SetSelected(on);
}

void MarkSecondary(uint32_t agentId, bool on) {
    if (CAgent* view = agentId ? ManagerFindAgent(agentId) : nullptr)
        view->SetMarked(on);
}

void MarkHover(uint32_t agentId, bool on) {
    if (CAgent* view = agentId ? ManagerFindAgent(agentId) : nullptr)
        view->SetHover(on);
}

void DropHover() {
    MarkHover(s_sel.hoverId, false);
    s_sel.hoverId = 0;
}

// The automatic agent shown beside a manual one that is not a hostile
// character.
uint32_t Secondary(uint32_t manualId, uint32_t autoId) {
    // Nothing is secondary unless both roles are filled by different agents. With a manual ally 5
    // and an automatic 7 the result is 7; with a hostile manual 5 it is 0.
    if (!manualId || !autoId || manualId == autoId)
        return 0;
    CAgent* manual = AvFindChar(manualId);
    if (manual && static_cast<IAgentView::CChar*>(manual)->GetAllegiance() == AV_ALLEGIANCE_HOSTILE)
        return 0;
    return autoId;
}

// An agent that may take back a role it lost: outside outposts, with a
// view, and not a character its record keeps from being selected.
bool Restorable(uint32_t agentId) {
    if (!agentId || AvMapGetKind() == AV_MAP_OUTPOST)
        return false;
    CAgent* view = ManagerFindAgent(agentId);
    if (!view)
        return false;
    // The record flag is read for characters only; gadgets and items pass once they have a view.
    return view->GetType() != AV_TYPE_CHAR || !(AvGame().charFlags(agentId) & CHAR_RECORD_NO_RESELECT);
}

MathVec2 Horizontal(const MathVec3& p, const MathVec3& from) {
    return MathVec2{ p.x - from.x, p.y - from.y };
}

// Picks the best-scoring hostile, comparing horizontally. A score must be above 0 to win, so an
// agent beyond 168 units and 60 degrees or more off the look direction is not chosen.
uint32_t ScoredPick() {
    const MathVec3 reference = ManagerGetViewPoint();
    const MathVec2 look = AvGetCameraLook();
    // Runs from 1.1 just after a change down to 1 as the stickiness expires, so two near-equal
    // agents do not swap on each pick.
    const float    k = s_sel.stickiness > 0.0f ? 1.0f + 0.5f * s_sel.stickiness : 1.0f;
    TArray<uint32_t> ids;
    ManagerEnumAgents(MASK_SCORED, &ids);
    uint32_t best = 0;
    float    bestScore = 0.0f;
    for (uint32_t id : ids) {
        CAgent* view = ManagerFindAgent(id);
        ASSERT(view && "agent");
        MathVec2 d2v = Horizontal(view->GetPosition(), reference);
        float    d2 = d2v.x * d2v.x + d2v.y * d2v.y;
        if (d2 > SCORED_RANGE_SQ)
            continue;
        float score = AvSelectScore(d2v, look);
        float threshold = bestScore;
        // The present agent has its bar lowered and its rivals have theirs raised. At k = 1.1 and
        // a present score of 0.50, a rival needs more than 0.55; if a rival with 0.52 came first,
        // the present agent needs only about 0.473 to take over.
        if (id == s_sel.autoId)
            threshold = bestScore / k;
        else if (best && best == s_sel.autoId)
            threshold = bestScore * k;
        if (score > threshold) {
            best = id;
            bestScore = score;
        }
    }
    // Holds because a winner's score is strictly above a threshold that is never negative.
    ASSERT(((!best && !bestScore) || (best && bestScore)) && "(!bestAgentId && !bestScore) || (bestAgentId && bestScore)");
    return best;
}

// Unlike ScoredPick this measures in three dimensions, so things on another level count as further
// away.
uint32_t NearestPick() {
    const MathVec3 reference = ManagerGetViewPoint();
    TArray<uint32_t> ids;
    ManagerEnumAgents(MASK_NEARBY, &ids);
    uint32_t best = 0;
    float    bestD2 = NEARBY_RANGE_SQ;
    for (uint32_t id : ids) {
        CAgent* view = ManagerFindAgent(id);
        ASSERT(view && "agent");
        const MathVec3& p = view->GetPosition();
        float dx = p.x - reference.x, dy = p.y - reference.y, dz = p.z - reference.z;
        float d2 = dx * dx + dy * dy + dz * dz;
        // The second test lets in a first candidate at exactly 200 units; later ties keep the
        // earlier one.
        if (d2 < bestD2 || (!best && d2 == bestD2)) {
            best = id;
            bestD2 = d2;
        }
    }
    return best;
}

// Hostiles go before things lying about: the nearby rule is asked only when scoring is off or
// finds nobody. With the views disabled the candidate is 0, and AvSelectSetAgents then leaves the
// pair alone.
void AutoPick() {
    uint32_t candidate = 0;
    if (ManagerIsEnabled()) {
        if (s_sel.scoring)
            candidate = ScoredPick();
        if (!candidate && s_sel.nearby)
            candidate = NearestPick();
    }
    if (candidate == s_sel.autoId)
        return;
    // Each change of pick restarts the period in which the new agent is favoured.
    s_sel.stickiness = STICKINESS_SECONDS;
    AvSelectSetAgents(s_sel.manualId, candidate);
}

// Runs when the ghost ends, so that the field does not keep a dead handle for AvPlaceTargetCursor
// to destroy again.
void TargetCursorOnDestroy(HGhost ghost) {
    ASSERT(ghost == s_sel.targetCursor && "ghost == s_targetCursor");
    s_sel.targetCursor = nullptr;
}

}  // namespace

// Yields 1 at distance 0. The near part falls to 0 at 168 units, while the far part counts only as
// far as the agent lies ahead. Straight ahead at 1250 units gives 0.9 / 1.2 = 0.75; directly
// behind at 84 units gives (0.5 + 0.2 * 0.75) / 1.2, about 0.54.
float AvSelectScore(const MathVec2& offset, const MathVec2& look) {
    float d = sqrtf(offset.x * offset.x + offset.y * offset.y);
    float nearScore = fmaxf(0.0f, (168.0f - d) / 168.0f);
    float farScore = fmaxf(0.0f, (12499.997f - d) / 12499.997f);
    // At distance 0 there is no direction, so the facing part is left out instead of dividing by
    // zero.
    float dot = d > 0.0f ? (offset.x * look.x + offset.y * look.y) / d : 0.0f;
    // Facing starts inside 60 degrees and rises steeply: a dot of 0.75 gives 0.125, a dot of 1
    // gives 1.
    float facing = dot <= 0.5f ? 0.0f : powf(2.0f * (dot - 0.5f), 3.0f);
    float inner = 1.0f - nearScore;
    return (nearScore + (farScore - nearScore) * facing + 0.2f * (1.0f - inner * inner)) / 1.2f;
}

// --- Lifetime and frames ---------------------------------------------------------------

void AvSelectStartup() {
    // Overwriting the state closes nothing, so AvSelectShutdown has to come before another
    // start-up.
    s_sel = Selection{};
    s_sel.texSelect = LoadTexture(TEX_SELECT_FILE);
    s_sel.texSelectDashed = LoadTexture(TEX_SELECT_DASHED_FILE);
    ManagerCycleReset();
}

void AvSelectShutdown() {
    HandleCloseSafe(s_sel.texSelect);
    HandleCloseSafe(s_sel.texSelectDashed);
    s_sel.texSelect = s_sel.texSelectDashed = nullptr;
    // The ghost module's shut-down ends the ghost itself.
    s_sel.targetCursor = nullptr;
}

void AvSelectUpdate(float elapsedSeconds) {
    s_sel.stickiness = elapsedSeconds < s_sel.stickiness ? s_sel.stickiness - elapsedSeconds : 0.0f;
    // Counts 2, 1, 0: the first update picks, the next one returns here, the one after picks
    // again. The stickiness above still runs down on every update.
    if (s_sel.countdown && --s_sel.countdown)
        return;
    AutoPick();
    s_sel.countdown = PICK_EVERY;
}

// --- The pair and the hover agent -------------------------------------------------------------

void AvSelectSetAgents(uint32_t manualId, uint32_t autoId) {
    ASSERT(!(manualId && !ManagerFindAgent(manualId)) && "!(manualAgentId && !ManagerFindAgent(manualAgentId))");
    ASSERT(!(autoId && !ManagerFindAgent(autoId)) && "!(autoAgentId && !ManagerFindAgent(autoAgentId))");
    // Done before the enabled test, so a manual choice forgets the remembered agent even while the
    // views are disabled.
    if (manualId)
        s_sel.rememberedId = 0;
    if (!ManagerIsEnabled())
        return;
    // An unchanged pair sends no message. AvSelectRefreshAgent has to clear a role first for this
    // reason.
    if (manualId == s_sel.manualId && autoId == s_sel.autoId)
        return;
    // The manual agent takes precedence; the automatic one is shown as selected only when there is
    // no manual one.
    uint32_t oldShown = s_sel.manualId ? s_sel.manualId : s_sel.autoId;
    uint32_t newShown = manualId ? manualId : autoId;
    if (oldShown != newShown) {
        MarkSelected(oldShown, false);
        MarkSelected(newShown, true);
    }
    // Both are worked out before the new ids are stored. Going from automatic 7 alone to manual
    // ally 5 beside it, 7 loses the selected mark, 5 gains it, and 7 gets the secondary mark.
    uint32_t oldSecondary = Secondary(s_sel.manualId, s_sel.autoId);
    uint32_t newSecondary = Secondary(manualId, autoId);
    if (oldSecondary != newSecondary) {
        MarkSecondary(oldSecondary, false);
        MarkSecondary(newSecondary, true);
    }
    // Filled while s_sel still has the old pair, since the changed flags compare against it.
    AvSelectionChange change = { newShown, oldShown != newShown, autoId, autoId != s_sel.autoId,
                                 manualId, manualId != s_sel.manualId };
    // Stored before the broadcast, so a receiver that asks for the pair, or sets it again, works
    // from the new state.
    s_sel.manualId = manualId;
    s_sel.autoId = autoId;
    AvBroadcast(UI_MSG_AGENT_SELECTION_CHANGED, &change);
}

void AvSelectSetManual(uint32_t manualId) {
    AvSelectSetAgents(manualId, s_sel.autoId);
}

void AvSelectSetHover(uint32_t agentId) {
    ASSERT(!(agentId && !ManagerFindAgent(agentId)) && "!(agentId && !ManagerFindAgent(agentId))");
    if (!ManagerIsEnabled() || agentId == s_sel.hoverId)
        return;
    // The old agent is unmarked first, so two views do not carry the hover mark together. Hover is
    // no part of the broadcast pair.
    MarkHover(s_sel.hoverId, false);
    MarkHover(agentId, true);
    s_sel.hoverId = agentId;
}

uint32_t AvSelectGetAuto() {
    return s_sel.autoId;
}

uint32_t AvSelectGetManual() {
    return s_sel.manualId;
}

uint32_t AvSelectGetHover() {
    return s_sel.hoverId;
}

uint32_t AvSelectGetRemembered() {
    return s_sel.rememberedId;
}

void AvSelectSetScoring(bool on) {
    if (s_sel.scoring == on)
        return;
    s_sel.scoring = on;
    // Picks at once without touching the countdown, so the regular rhythm goes on as before.
    AutoPick();
}

void AvSelectSetNearby(bool on) {
    if (s_sel.nearby == on)
        return;
    s_sel.nearby = on;
    AutoPick();
}

// --- Views that change, go and come back ---------------------------------------------------

void AvSelectRefreshAgent(uint32_t agentId) {
    if (!agentId)
        return;
    // Dropping the role and taking it again puts the marks back on a view that has changed. Each
    // role held costs two broadcasts, so receivers briefly see the agent gone.
    if (agentId == s_sel.autoId) {
        AvSelectSetAgents(s_sel.manualId, 0);
        AvSelectSetAgents(s_sel.manualId, agentId);
    }
    if (agentId == s_sel.manualId) {
        AvSelectSetAgents(0, s_sel.autoId);
        AvSelectSetAgents(agentId, s_sel.autoId);
    }
    // AvSelectSetHover does nothing while the views are disabled; without this test the hover
    // would be dropped and not come back.
    if (agentId == s_sel.hoverId && ManagerIsEnabled()) {
        DropHover();
        AvSelectSetHover(agentId);
    }
}

void AvSelectAgentGone(uint32_t agentId, bool remember) {
    if (!agentId)
        return;
    if (agentId == s_sel.autoId || agentId == s_sel.manualId) {
        bool wasManual = agentId == s_sel.manualId;
        // Both roles go in one call, so an agent that was manual and automatic causes a single
        // broadcast.
        AvSelectSetAgents(wasManual ? 0 : s_sel.manualId, agentId == s_sel.autoId ? 0 : s_sel.autoId);
        // Comes after the pair has changed, and only for the manual role; a lost automatic agent
        // is simply replaced by the next pick.
        if (wasManual && remember)
            s_sel.rememberedId = agentId;
    }
    if (agentId == s_sel.hoverId && ManagerIsEnabled())
        DropHover();
}

void AvSelectRestoreAgent(uint32_t agentId) {
    ASSERT(agentId && "agentId");
    // AvSelectSetAgents clears rememberedId itself once the agent is manual again.
    if (agentId == s_sel.rememberedId && Restorable(agentId))
        AvSelectSetAgents(agentId, s_sel.autoId);
}

void AvSelectSuspend() {
    // Saved first, because the calls below clear both ids.
    s_sel.suspendedManual = s_sel.manualId;
    s_sel.suspendedHover = s_sel.hoverId;
    AvSelectSetAgents(0, 0);
    if (ManagerIsEnabled() && s_sel.hoverId)
        DropHover();
}

void AvSelectResume() {
    // Either agent may have lost its view meanwhile, and AvSelectSetAgents asserts that one
    // exists. The automatic role starts empty and is filled by the next pick.
    if (Restorable(s_sel.suspendedManual))
        AvSelectSetAgents(s_sel.suspendedManual, 0);
    if (Restorable(s_sel.suspendedHover))
        AvSelectSetHover(s_sel.suspendedHover);
    s_sel.suspendedManual = s_sel.suspendedHover = 0;
}

// --- Selection art and the target cursor -------------------------------------------------------

HMapOverlay AvSelectCreateOverlay(float radius, uint32_t artIndex) {
    ASSERT(artIndex < SELECT_ART && "art < SELECT_ART");
    const SelectArt& art = s_art[artIndex];
    HGrTexture       texture = art.dashed ? s_sel.texSelectDashed : s_sel.texSelect;
    if (!texture || !MapIsCreated()) {
        // One line for the whole process, whichever art fails first; a non-interactive process has
        // no textures by design and logs nothing.
        static bool s_logged = false;
        if (!s_logged && PropIsInteractive()) {
            s_logged = true;
            LogMsg(2, "Selection art %u has no %s", artIndex, texture ? "map" : "texture");
        }
        return nullptr;
    }
    // An art has up to two layers and both draw the same texture; they differ in flags and
    // parameters.
    const HGrTexture textures[2] = { texture, texture };
    HMapOverlay      overlay = MapOverlayCreate(radius, art.layerCount, textures, art.layerFlags);
    if (overlay && art.paramCount)
        MapOverlaySetParams(overlay, art.paramCount, art.params);
    return overlay;
}

void AvSelectArtDescribe(uint32_t artIndex, bool* dashed, uint32_t* layerCount, const uint32_t** layerFlags,
                         uint32_t* paramCount, const MapOverlayParam** params) {
    ASSERT(artIndex < SELECT_ART && "art < SELECT_ART");
    // The pointers handed out refer to the constant table, so they stay valid and the caller must
    // not free them.
    const SelectArt& art = s_art[artIndex];
    *dashed = art.dashed;
    *layerCount = art.layerCount;
    *layerFlags = art.layerFlags;
    *paramCount = art.paramCount;
    *params = art.params;
}

bool AvSelectHasArt() {
    return s_sel.texSelect && s_sel.texSelectDashed;
}

void AvPlaceTargetCursor(float x, float y, uint32_t plane) {
    // The old cursor goes even when the views are disabled. Destroying comes before clearing
    // because TargetCursorOnDestroy asserts that the field still names the ending ghost.
    if (s_sel.targetCursor) {
        AvGhostDestroy(s_sel.targetCursor);
        s_sel.targetCursor = nullptr;
    }
    if (!ManagerIsEnabled())
        return;
    // The height comes from the ground on the given plane, so the same x and y can give different
    // heights on different planes.
    MathVec3 point = { x, y, AvGround().altitude(AgentPoint{ x, y, plane, 0 }) };
    wchar_t  name[FILE_ID_MAX_PATH + 1] = {};
    EmbedArchiveFileId(TARGET_CURSOR_FILE, 0, name);
    s_sel.targetCursor = AvGhostCreate(name, 0, 0.0f, point, GHOST_FLAG_NO_PRELOAD);
    if (!s_sel.targetCursor) {
        // A data archive without the cursor's model shows none.
        LogMsg(2, "Target cursor model %u could not be made", TARGET_CURSOR_FILE);
        return;
    }
    AvGhostSetDestroyCallback(s_sel.targetCursor, TargetCursorOnDestroy);
}

HGhost AvSelectGetTargetCursor() {
    return s_sel.targetCursor;
}
