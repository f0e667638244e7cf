// Character views: names and name tags, the colours of names and bars, the
// items dead characters dropped and the dancers.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvManager.h"
#include "engine/text/Text.h"

#include <algorithm>
#include <utility>
#include <vector>

using namespace IAgentView;

namespace IAgentView {

// Names, name colours and guild tags are worked out from the client's procedure table, the map
// kind and the view's shown data. The setters for guild and team write the pooled record and the
// view's copy, then refresh the colours on a change. Two lists shared through s_look tie dropped
// items to their dead owners and dancer ghosts to their agents. Either list can outlast a view, so
// views are looked up by agent id at each use.
const AllegianceLook s_allegiance[7] = {
    { 0, 0xff00ff00 },    { 0x1, 0xff00ff00 },  { 0x2, 0xff00ff00 }, { 0x8, 0xffff0000 },
    { 0x10, 0xff00ff00 }, { 0x40, 0xff00ff00 }, { 0x80, 0xffa0ff00 },
};

}  // namespace IAgentView

namespace {

constexpr uint32_t COLOR_DEAD = 0xffa0a0a0;
constexpr uint32_t COLOR_OWN_PLAYER = 0xff40ff40;
constexpr uint32_t COLOR_PLAYER = 0xff9bbeff, COLOR_PLAYER_OTHER = 0xff6060ff;

const AvCharClientProcs s_noClient = {};

// Map state: the client table, the drop list and the dancers.
struct LookState {
    // Points at the empty table until a client is set, so it is never null. The single procedures
    // in it may be, and callers test each one before use.
    const AvCharClientProcs*                  client = &s_noClient;
    std::vector<std::pair<uint32_t, uint32_t>> drops;    // {item, owner}
    std::vector<std::pair<uint32_t, HGhost>>   dancers;  // {agent, ghost}
} s_look;

// Three quarters of each colour channel, the alpha kept.
uint32_t Darken(uint32_t color) {
    uint32_t out = color & 0xff000000;
    // Each channel rounds down: 0xffa0ff00 becomes 0xff78bf00, since 160 gives 120 and 255 gives
    // 191.
    for (uint32_t shift : { 0u, 8u, 16u })
        out |= (((color >> shift) & 0xff) * 3 / 4) << shift;
    return out;
}

}  // namespace

// Only the pointer is kept, so the table must stay alive until another one, or null, is set.
void AvSetCharClientProcs(const AvCharClientProcs* procs) {
    s_look.client = procs ? procs : &s_noClient;
}

const AvCharClientProcs& AvCharClient() {
    return *s_look.client;
}

namespace IAgentView {

// The first rule that matches wins: team colour on a team map, then death, then the player colours
// of an outpost, then allegiance. The secondary argument matters only to the client's team colour.
uint32_t CChar::NameColor(bool secondary) const {
    const AvCharClientProcs& client = AvCharClient();
    bool dead = (m_viewFlags & CHAR_VIEW_DEAD) != 0;
    if (AvMapGetKind() == AV_MAP_GAME && (AvMapGetFlags() & AV_MAP_FLAG_TEAMS)) {
        uint32_t team = m_data ? m_data->teamColor : 0;
        if (team && client.teamColor) {
            uint32_t color = client.teamColor(team, secondary);
            return dead ? Darken(color) : color;
        }
        // Reached when no team colour could be had. With two or more teams, a hostile character
        // without one is grey even while alive.
        if (client.teamCount && client.teamCount() >= 2 && m_allegiance == AV_ALLEGIANCE_HOSTILE)
            return COLOR_DEAD;
    }
    if (dead)
        return COLOR_DEAD;
    if (IsPlayer() && AvMapGetKind() == AV_MAP_OUTPOST) {
        if (m_viewFlags & CHAR_VIEW_OWN)
            return COLOR_OWN_PLAYER;
        uint32_t value = client.playerValue ? client.playerValue(m_agentId) : 0;
        return value < 2 ? COLOR_PLAYER : COLOR_PLAYER_OTHER;
    }
    return s_allegiance[m_allegiance <= 6 ? m_allegiance : 0].color;
}

// A player's name may gain a guild tag and any other character's a dead form; a dead player's name
// isn't changed. A null result means the client has no name yet to give.
CodedString CChar::DisplayName() const {
    const AvCharClientProcs& client = AvCharClient();
    CodedString name = client.name ? client.name(m_agentId) : nullptr;
    if (!name)
        return nullptr;
    if (!IsPlayer())
        return (m_viewFlags & CHAR_VIEW_DEAD) ? TextEncode(TEXT_NAME_DEAD, { TextParam(TEXT_PARAM_CODED1, name) })
                                              : name;
    uint32_t guild = m_dataVisible.guildId;
    if (!guild || !client.guildTag)
        return name;
    bool            own = false;
    uint32_t        marked = 0;
    const TextWord* tag = client.guildTag(guild, &own, &marked);
    if (!tag)
        return name;
    // The own-guild and marked forms are used only in outposts, and own guild wins when both
    // apply.
    uint32_t text = TEXT_NAME_GUILD;
    if (AvMapGetKind() == AV_MAP_OUTPOST && own)
        text = TEXT_NAME_OWN_GUILD;
    else if (AvMapGetKind() == AV_MAP_OUTPOST && marked > 1)
        text = TEXT_NAME_MARKED_GUILD;
    return TextEncode(text, { TextParam(TEXT_PARAM_CODED1, name), TextParam(TEXT_PARAM_STR1 + 1, tag) });
}

void CChar::NameTagInfo(AvNameTagInfo* a, AvNameTagInfo* b) {
    if (a) {
        // The second colour is the name's own with its alpha replaced by 0xc0, so 0xff00ff00 gives
        // 0xc000ff00.
        uint32_t color = NameColor(true);
        *a = { DisplayName(), 0, color, (color & 0x00ffffff) | 0xc0000000u, 0 };
    }
    if (b) {
        *b = {};
        if (!IsPlayer())
            return;
        const AvCharClientProcs& client = AvCharClient();
        bool shown = client.guildsShown ? client.guildsShown() : false;
        b->text = m_dataVisible.guildId && shown && client.guildLabel ? client.guildLabel(m_agentId) : nullptr;
        b->color = Darken(NameColor(false));
    }
}

}  // namespace IAgentView

namespace {

// A pooled field and its shown copy; a change refreshes the colours.
template <class T>
void SetColorField(uint32_t agentId, T CCharData::*field, uint32_t value) {
    CCharData* data = AvCharDataGet(agentId);
    // Compared after narrowing to the field's type, so bits that the field can't hold never count
    // as a change.
    bool changed = data->*field != (T)value;
    data->*field = (T)value;
    if (CChar* view = (CChar*)AvFindChar(agentId)) {
        // Must come before the refresh, because RefreshColors reads the view's shown copy and not
        // the pooled record.
        view->DataVisible().*field = (T)value;
        if (changed)
            view->RefreshColors();
    }
}

}  // namespace

void AvCharSetGuild(uint32_t agentId, uint32_t guildId) {
    SetColorField(agentId, &CCharData::guildId, guildId);
}

void AvCharRefreshGuildCapes(uint32_t guildId) {
    // Guild 0 means no guild; without this test every character outside a guild would be
    // refreshed.
    if (!guildId)
        return;
    TArray<uint32_t> ids;
    ManagerEnumAll(&ids);
    for (uint32_t id : ids) {
        CChar* view = (CChar*)AvFindChar(id);
        if (view && view->DataVisible().guildId == guildId)
            view->RefreshColors();
    }
}

void AvCharSetTeamColor(uint32_t agentId, uint32_t team) {
    SetColorField(agentId, &CCharData::teamColor, team);
}

// --- Drop list --------------------------------------------------------------------

void AvCharDropAdd(uint32_t itemAgent, uint32_t ownerAgent) {
    if (itemAgent && ownerAgent)
        s_look.drops.push_back({ itemAgent, ownerAgent });
}

void AvCharDropRelease(uint32_t ownerAgent) {
    // The items are collected and their entries erased before anything is called, so a callback
    // that changes the drop list can't disturb the walk over it.
    std::vector<uint32_t> released;
    auto gone = std::remove_if(s_look.drops.begin(), s_look.drops.end(),
                               [&](const std::pair<uint32_t, uint32_t>& drop) {
                                   if (drop.second != ownerAgent)
                                       return false;
                                   released.push_back(drop.first);
                                   return true;
                               });
    s_look.drops.erase(gone, s_look.drops.end());
    for (uint32_t item : released) {
        AvItemShowDrop(item, true);
        if (AvCharClient().itemDropReleased)
            AvCharClient().itemDropReleased(item);
    }
}

uint32_t AvCharDropCount() {
    return (uint32_t)s_look.drops.size();
}

// --- Dancers ----------------------------------------------------------------------

void AvCharDancerAdd(uint32_t agentId, HGhost ghost) {
    // Keeps one entry for each agent: an earlier dancer is released first. That call also clears
    // the view flag, so the flag has to be set after it.
    AvCharDancerRemove(agentId);
    s_look.dancers.push_back({ agentId, ghost });
    // A ghost that ends by itself is no longer the list's to release.
    if (ghost)
        AvGhostSetDestroyCallback(ghost, [](HGhost gone) {
            // The entry stays with a null ghost, which marks the agent as still dancing with
            // nothing left to destroy.
            for (auto& dancer : s_look.dancers) {
                if (dancer.second == gone)
                    dancer.second = nullptr;
            }
        });
    if (CChar* view = (CChar*)AvFindChar(agentId))
        view->SetViewFlag(CHAR_VIEW_DANCER, true);
}

void AvCharDancerRemove(uint32_t agentId) {
    for (auto it = s_look.dancers.begin(); it != s_look.dancers.end(); ++it) {
        if (it->first != agentId)
            continue;
        HGhost ghost = it->second;
        s_look.dancers.erase(it);
        if (ghost) {
            // Unhooked before the destroy, so that the list's own callback doesn't run for a ghost
            // whose entry is already erased.
            AvGhostSetDestroyCallback(ghost, nullptr);
            if (AvGhostIsLive(ghost))
                AvGhostDestroy(ghost);
        }
        break;
    }
    if (CChar* view = (CChar*)AvFindChar(agentId))
        view->SetViewFlag(CHAR_VIEW_DANCER, false);
}

namespace IAgentView {

void CChar::EndDance() {
    RemoveLinkObjects(CHAR_LINK_EMOTE_PROP, CHAR_LINK_ANY_KEY);
    RemoveLinkObjects(CHAR_LINK_AURA, CHAR_LINK_ANY_KEY);
    // The dancer flag tells whether a list entry needs releasing, so it is tested before the flags
    // are cleared.
    if (m_viewFlags & CHAR_VIEW_DANCER)
        AvCharDancerRemove(m_agentId);
    m_viewFlags &= ~(CHAR_VIEW_DANCE_PROPS | CHAR_VIEW_DANCER);
}

}  // namespace IAgentView

// Entries whose ghost has ended by itself are counted too.
uint32_t AvCharDancerCount() {
    return (uint32_t)s_look.dancers.size();
}

// The ghosts stopped before the character views: their dancer ghosts are
// gone with them.
void AvCharLookShutdown() {
    // No ghost is touched here, only forgotten. The client table stays set.
    s_look.dancers.clear();
    s_look.drops.clear();
}
