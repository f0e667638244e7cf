// The agent view's entry points that read a view or a character's data
// record, or set view-wide state. With a view they answer from it; without
// one from the character data record where there is an answer for no view
// (a record is never made by reading), else 0 or nothing. Game thread.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvManager.h"
#include "base/rtl/Log.h"

#include <cmath>

using IAgentView::CAgent;
using IAgentView::CChar;

namespace {

constexpr uint32_t CHAR_RECORD_FLAGGED = 0x10;
// Records of these kinds carry a profession of their own.
constexpr uint32_t CHAR_RECORD_HAS_PROFESSION = 0x2030;

CChar* FindChar(uint32_t agentId) {
    return static_cast<CChar*>(AvFindChar(agentId));
}

}  // namespace

// --- Any view ------------------------------------------------------------------------------

bool AvGetVelocity(MathVec3* out, uint32_t agentId) {
    CAgent* view = ManagerFindAgent(agentId);
    if (view)
        view->GetVelocity(out);
    return view != nullptr;
}

void AvSetAlphaLimit(uint32_t agentId, uint8_t alpha) {
    if (CAgent* view = ManagerFindAgent(agentId))
        view->SetAlphaLimit(alpha);
}

void AvEnumAgents(uint32_t mask, TArray<uint32_t>* ids) {
    ManagerEnumAgents(mask, ids);
}

void AvEnumAgentsInRect(const AgentRect& rect, uint32_t mask, TArray<uint32_t>* ids) {
    ManagerEnumAgentsInRect(rect, mask, ids);
}

void AvSetNameTagMask(uint32_t mask) {
    ManagerSetNameTagMask(mask);
}

void AvSetNearNameTagMask(uint32_t mask) {
    ManagerSetNearNameTagMask(mask);
}

void AvSetDisplayContext(void* context) {
    ManagerSetDisplayContext(context);
}

void AvSaveLog() {
    LogMsg(2, "AgentView log saved to disk");
}

// --- Character queries ----------------------------------------------------------------------

uint32_t AvGetCharLevel(uint32_t agentId) {
    if (CChar* view = FindChar(agentId))
        return view->GetDataVisible().level;
    return AvCharDataKnown(agentId) ? AvCharDataPeek(agentId).level : CHAR_LEVEL_UNKNOWN;
}

void AvGetProfessions(uint32_t agentId, uint32_t* primary, uint32_t* secondary) {
    *primary = *secondary = 0;
    if (CChar* view = FindChar(agentId)) {
        *primary = view->GetDataVisible().primary;
        *secondary = view->GetDataVisible().secondary;
        // A character shown without a primary profession has its record's.
        const AvGameProcs& game = AvGame();
        if (!*primary && game.charProfession && (game.charFlags(agentId) & CHAR_RECORD_HAS_PROFESSION))
            *primary = game.charProfession(agentId);
    } else if (AvCharDataKnown(agentId)) {
        *primary = AvCharDataPeek(agentId).primary;
        *secondary = AvCharDataPeek(agentId).secondary;
    }
}

bool AvIsCharFlagged(uint32_t agentId) {
    return FindChar(agentId) && (AvGame().charFlags(agentId) & CHAR_RECORD_FLAGGED);
}

bool AvIsPlayerChar(uint32_t agentId) {
    CChar* view = FindChar(agentId);
    return view && view->IsPlayer();
}

bool AvIsCharacter(uint32_t agentId) {
    if (FindChar(agentId))
        return true;
    return AvCharDataKnown(agentId) && AvCharDataPeek(agentId).level != CHAR_LEVEL_UNKNOWN;
}

IAgentView::CChar* AvGetCharView(uint32_t agentId) {
    return FindChar(agentId);
}

// Dead: nothing left and nothing coming back, the whole bar pending.
static void GetStat(uint32_t agentId, uint32_t group, AvCharStat* out) {
    *out = {};
    CChar* view = FindChar(agentId);
    if (!view && !AvCharDataKnown(agentId)) {
        out->fraction = 1.0f;
        return;
    }
    const IAgentView::CCharData& data = view ? view->GetDataVisible() : AvCharDataPeek(agentId);
    const IAgentView::CharStat&  stat = data.stats[group];
    out->maximum = stat.maximum;
    out->status = data.status;
    if (data.status & AV_CHAR_STATUS_DEAD) {
        out->pending = view ? 1.0f : fmaxf(stat.shown, 0.0f);
        return;
    }
    out->fraction = IAgentView::CharStatValue(stat);
    out->regeneration = stat.regeneration;
    out->pending = fmaxf(stat.shown, 0.0f);
}

void AvGetEnergy(uint32_t agentId, AvCharStat* out) {
    GetStat(agentId, AV_CHAR_STAT_ENERGY, out);
}

void AvGetHealth(uint32_t agentId, AvCharStat* out) {
    GetStat(agentId, AV_CHAR_STAT_HEALTH, out);
}

void AvResetCharData(uint32_t agentId) {
    AvCharDataReset(agentId);
}
