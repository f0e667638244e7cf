// Character views: link objects (models on points of the skeleton), the
// marker over the head, weapon-mode and sheathed props, and the colours of
// capes and tints.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AgentView.h"
#include "base/rtl/File.h"

#include <algorithm>

using namespace IAgentView;

namespace {

// Models hung on a character's skeleton are kept in one list, m_linkObjects, and each entry owns
// its model handles until DropLinkObject unlinks and closes them. Removal either drops an entry at
// once or marks it fading and arms a trigger with its serial, which LinkFaded later looks up.
// Redress rebuilds the hand props from the status bits on top of this list, and SetMarker keeps
// the overhead marker in it. RefreshColors and Glow share one tint effect on the body model, with
// view flags recording who holds it.
constexpr uint32_t LINK_HAND = 0x5f19ea9b, LINK_OTHER_HAND = 0x932b878, LINK_MAP_PROP = 0x9a20;
constexpr uint32_t LINK_OVERHEAD = 0x8ebf, LINK_BACK = 0x2ae38f;
constexpr uint32_t LINK_RENDER_LAYER = 2;
constexpr uint32_t MODEL_EFFECT_TINT = 10;
constexpr uint32_t CHAR_RECORD_MARKER_B = 0x40, CHAR_RECORD_MARKER_C = 0x80;
constexpr uint32_t CHAR_SLOT_MAIN = 0, CHAR_SLOT_OFF = 1;

// Our prop models (archive file ids): the weapon-mode props A..G and the
// sheathed props by main-hand type.
const uint32_t WEAPON_PROPS[7] = { 330101, 330102, 330103, 330104, 330105, 330106, 330107 };
struct SheathedProp {
    uint32_t mainType, linkType, file;
};
// A main-hand type with no row here stays visible in its slot even when the status says sheathed.
// Type 5, for example, takes file 330112 with link type 8, which LinkPoint puts on
// LINK_OTHER_HAND.
const SheathedProp SHEATHED_PROPS[] = {
    { 2, 9, 330111 },  { 5, 8, 330112 },  { 15, 8, 330113 }, { 22, 9, 330114 }, { 26, 9, 330115 },
    { 27, 9, 330116 }, { 32, 7, 330117 }, { 35, 8, 330118 }, { 36, 9, 330119 },
};
// Glow colours: {r, g, b} of each row.
const uint8_t GLOW_COLORS[][3] = {
    { 255, 255, 255 }, { 255, 64, 64 }, { 64, 255, 64 }, { 64, 128, 255 }, { 255, 224, 64 }, { 192, 64, 255 },
};

}  // namespace

// Callers build this as a temporary and pass its text on, so the text may be used only within that
// same call expression.
CharPropPath::CharPropPath(uint32_t fileId) {
    EmbedArchiveFileId(fileId, 0, text);
}

namespace IAgentView {

// Turns a link type into a skeleton point that the current body really has. For the paired types
// 4, 5 and 7 the second flag picks the other hand of the pair; types without a case ask the linked
// model for its own key. Whatever can't be resolved ends at LINK_OVERHEAD.
uint32_t CChar::LinkPoint(uint32_t type, bool second, HModel linkModel) const {
    uint32_t key;
    switch (type) {
    case 0: case 9: key = LINK_HAND; break;
    case 2: key = LINK_MAP_PROP; break;
    case 3: key = LINK_OVERHEAD; break;
    case 4: case 5: case 7: key = second ? LINK_HAND : LINK_OTHER_HAND; break;
    case 8: key = LINK_OTHER_HAND; break;
    case 10: key = LINK_BACK; break;
    default: key = linkModel ? AvModel().getLinkKey(linkModel) : 0; break;
    }
    if (!key || !m_model)
        return LINK_OVERHEAD;
    // While transformed, the override animation data describes the body, so it goes before the
    // character's own. Only when that data lacks the key is the model itself asked for matching
    // points.
    CharAnimData* data = m_overrideAnimData ? m_overrideAnimData : m_animData;
    bool has = data && CharAnimHasId(data, key);
    if (!has) {
        TArray<MathVec3> points;
        AvModel().getLinkPoints(m_model, key, &points);
        has = points.Count() != 0;
    }
    return has ? key : LINK_OVERHEAD;
}

// Returns true only when at least one model was created and listed. Dead views, views without a
// model, null names and, unless CHAR_LINK_NO_WAIT is set, files whose preload fails are refused,
// and nothing is queued for a later try.
bool CChar::AttachLinkObject(uint32_t type, uint32_t key, const wchar_t* fileName, float scale, uint32_t flags) {
    if ((m_viewFlags & CHAR_VIEW_DEAD) || !m_model || !fileName)
        return false;
    if (!(flags & CHAR_LINK_NO_WAIT) && !AvModel().preload(fileName))
        return false;
    // An entry that is fading doesn't count as present, so the same type and key can be attached
    // again while the old effect dies away.
    if ((flags & CHAR_LINK_ONCE) && std::any_of(m_linkObjects.begin(), m_linkObjects.end(), [&](const auto& o) {
            return !o.fading && o.type == type && o.key == key;
        }))
        return false;
    // A view scale other than 1 replaces the caller's scale instead of multiplying it: with
    // m_scale 2 and an argument of 1, the prop is scaled by 2.
    if (m_scale != 1.0f)
        scale = m_scale;
    bool two = type == 4 || type == 5 || type == 7;
    CharLinkObject object = { type, key, false, nullptr, nullptr, ++m_linkSerial };
    for (HModel* slot : { &object.model1, &object.model2 }) {
        if (slot == &object.model2 && !two)
            break;
        HModel model = AvModel().create(fileName, m_position, 0);
        if (!model)
            continue;
        if (scale != 0.0f && scale != 1.0f)
            AvModel().setScale(model, scale);
        AvModel().setRenderLayer(model, LINK_RENDER_LAYER);
        AvModel().link(m_model, LinkPoint(type, slot == &object.model2, model), model);
        *slot = model;
    }
    if (!object.model1 && !object.model2)
        return false;
    m_linkObjects.push_back(object);
    return true;
}

// Takes over the handle: it is either closed here, when there is no body to hang it on, or kept in
// the list and closed by DropLinkObject.
void CChar::AttachLinkModel(uint32_t type, HModel model) {
    if (!m_model) {
        AvModel().close(model);
        return;
    }
    AvModel().setRenderLayer(model, LINK_RENDER_LAYER);
    AvModel().link(m_model, LinkPoint(type, false, model), model);
    m_linkObjects.push_back({ type, 0, false, model, nullptr, ++m_linkSerial });
}

// The entry is copied and erased first, because the handles are still needed after its place in
// the list is gone. Every later index moves down by one.
void CChar::DropLinkObject(size_t index) {
    CharLinkObject object = m_linkObjects[index];
    m_linkObjects.erase(m_linkObjects.begin() + (ptrdiff_t)index);
    for (HModel model : { object.model1, object.model2 }) {
        if (!model)
            continue;
        if (m_model)
            AvModel().unlink(m_model, LinkPoint(object.type, model == object.model2, model), model);
        AvModel().close(model);
    }
}

// Entries already fading are passed over, so their trigger isn't armed twice. The index advances
// only when the entry stays in the list.
void CChar::RemoveLinkObjects(uint32_t type, uint32_t key) {
    for (size_t i = 0; i < m_linkObjects.size();) {
        CharLinkObject& o = m_linkObjects[i];
        if (o.fading || o.type != type || (key != CHAR_LINK_ANY_KEY && o.key != key)) {
            ++i;
            continue;
        }
        float life = 0.0f;
        for (HModel model : { o.model1, o.model2 }) {
            if (model)
                life = std::max(life, AvModel().stopEmitters(model, 1));
        }
        // The longer life of the two models decides. The trigger carries the serial because
        // indices shift as other entries are dropped meanwhile.
        if (life > 0.0f) {
            o.fading = true;
            Arm(CHAR_TRIGGER_LINK_FADE_END, life, o.serial);
            ++i;
        } else {
            DropLinkObject(i);
        }
    }
}

void CChar::RemoveAllLinkObjects(bool allowFade, uint32_t except) {
    for (size_t i = m_linkObjects.size(); i-- > 0;) {
        // RemoveLinkObjects may drop several entries of the same type and key in one call. If
        // three equal entries go at index 2, indices 1 and 0 now lie past the end and must be
        // skipped.
        if (i >= m_linkObjects.size() || m_linkObjects[i].type == except)
            continue;
        if (allowFade)
            RemoveLinkObjects(m_linkObjects[i].type, m_linkObjects[i].key);
        else
            DropLinkObject(i);
    }
}

// A serial that is no longer listed is ignored, since the entry may have been dropped before its
// fade ended.
void CChar::LinkFaded(uint32_t serial) {
    for (size_t i = 0; i < m_linkObjects.size(); ++i) {
        if (m_linkObjects[i].serial == serial) {
            DropLinkObject(i);
            return;
        }
    }
}

uint32_t CChar::CountLinkObjects(uint32_t type, bool fading) const {
    return (uint32_t)std::count_if(m_linkObjects.begin(), m_linkObjects.end(),
                                   [&](const CharLinkObject& o) { return o.type == type && o.fading == fading; });
}

void CChar::SetMarker(uint32_t marker) {
    uint32_t old = m_flags;
    if (!marker) {
        RemoveLinkObjects(CHAR_LINK_MARKER, CHAR_LINK_ANY_KEY);
        m_viewFlags &= ~CHAR_VIEW_MARKER;
    } else {
        // Walks a copy, because RemoveLinkObjects can erase from m_linkObjects during the loop.
        // The wanted marker is left alone, and CHAR_LINK_ONCE below then keeps it from being
        // attached twice.
        for (const CharLinkObject& o : std::vector<CharLinkObject>(m_linkObjects)) {
            if (o.type == CHAR_LINK_MARKER && !o.fading && o.key != marker)
                RemoveLinkObjects(CHAR_LINK_MARKER, o.key);
        }
        uint32_t record = AvGame().charFlags(m_agentId);
        uint32_t variant = (record & CHAR_RECORD_MARKER_B) ? 1 : (record & CHAR_RECORD_MARKER_C) ? 2 : 0;
        const AvCharClientProcs& client = AvCharClient();
        const wchar_t* file = client.markerFile ? client.markerFile(marker, variant) : nullptr;
        AttachLinkObject(CHAR_LINK_MARKER, marker, file, 1.0f, CHAR_LINK_ONCE | CHAR_LINK_NO_WAIT);
        m_viewFlags |= CHAR_VIEW_MARKER;
    }
    RefreshNameTag(old, m_flags, true);
}

// --- Weapon modes -------------------------------------------------------------------

void CChar::Redress() {
    const AvCompositeProcs* procs = AvComposites();
    // Bits 16 to 23 hold the main mode and bits 24 to 30 the off-hand mode. A high half of 0x0102
    // gives mode 2 and offMode 1: mode 2 picks props 1 and 2, then offMode 1 replaces the off-hand
    // prop with 5 and moves it from the back to the off hand.
    uint32_t status = m_dataVisible.status;
    uint32_t mode = (status >> 16) & 0xFF, offMode = (status >> 24) & 0x7F;
    for (uint32_t type = CHAR_LINK_SHEATHED; type <= CHAR_LINK_BACK; ++type)
        RemoveLinkObjects(type, CHAR_LINK_ANY_KEY);
    // Item 0 empties the slot, which hides the real weapon while a prop stands in for it. Both the
    // character's own look and a transformation's are kept in step.
    auto slot = [&](uint32_t index, uint32_t item) {
        for (AvCompositeWord composite : { m_composite, m_transformComposite }) {
            if (procs && composite)
                procs->setSlot(composite, index, item);
        }
    };
    // Remembered before the modes change m_weaponSet, so that the end of the function can tell
    // whether the idle animation must change.
    uint32_t oldSet = m_weaponSet;
    if (!(status & CHAR_STATUS_WEAPON_MODES)) {
        // Out of a weapon mode the hands choose the weapon set again.
        SetWeapons(m_mainHandId, m_offHandId);
        if (status & CHAR_STATUS_SHEATHED) {
            for (const SheathedProp& prop : SHEATHED_PROPS) {
                if (prop.mainType != m_mainHandType || !m_mainHandId)
                    continue;
                slot(CHAR_SLOT_MAIN, 0);
                AttachLinkObject(prop.linkType, 0, CharPropPath(prop.file).text, 1.0f, 0);
                return;
            }
        }
        slot(CHAR_SLOT_MAIN, m_mainHandId);
        slot(CHAR_SLOT_OFF, m_offHandId);
        return;
    }
    // With both hands empty there is nothing to replace, except in mode 5, which shows its prop
    // without any weapon.
    if (!m_mainHandId && !m_offHandId && mode != 5)
        return;
    // Main-hand type 6 keeps its real items in every weapon mode, and its weapon set comes from
    // the hands.
    if (m_mainHandType == 6) {
        slot(CHAR_SLOT_MAIN, m_mainHandId);
        slot(CHAR_SLOT_OFF, m_offHandId);
        SetWeapons(m_mainHandId, m_offHandId);
        return;
    }
    int32_t mainProp = -1, offProp = -1;
    uint32_t offLink = CHAR_LINK_OFF_HAND;
    switch (mode) {
    case 1: mainProp = 0; m_weaponSet = 11; break;
    case 2: mainProp = 1; offProp = 2; offLink = CHAR_LINK_BACK; m_weaponSet = 1; break;
    case 3:
        if (m_mainHandType != 2 && m_mainHandType != 27)
            return;
        mainProp = 3;
        m_weaponSet = 1;
        break;
    case 4: mainProp = 3; offProp = 4; m_weaponSet = 9; break;
    case 5: mainProp = 3; m_weaponSet = 2; break;
    default: break;
    }
    if (offMode == 1) {
        offProp = 5;
        offLink = CHAR_LINK_OFF_HAND;
    } else if (offMode == 2 && m_mainHandType == 2) {
        offProp = 6;
        offLink = CHAR_LINK_OFF_HAND;
        m_weaponSet = 9;
    }
    if (mainProp >= 0) {
        slot(CHAR_SLOT_MAIN, 0);
        AttachLinkObject(CHAR_LINK_MAIN_HAND, 0, CharPropPath(WEAPON_PROPS[mainProp]).text, 1.0f, 0);
    } else {
        slot(CHAR_SLOT_MAIN, m_mainHandId);
    }
    if (offProp >= 0) {
        slot(CHAR_SLOT_OFF, 0);
        AttachLinkObject(offLink, 0, CharPropPath(WEAPON_PROPS[offProp]).text, 1.0f, 0);
    } else {
        slot(CHAR_SLOT_OFF, m_offHandId);
    }
    // Only a base animation of 2 or 3 is restarted, so a change of set doesn't cut off another
    // animation.
    if (m_weaponSet != oldSet && (m_baseAnimation == 2 || m_baseAnimation == 3))
        PlayNumber(DefaultIdle());
}

// --- Colours ------------------------------------------------------------------------

void CChar::RefreshColors() {
    if (!(m_flags & AV_FLAG_RENDERED))
        return;
    uint32_t team = m_dataVisible.teamColor;
    bool     teams = (AvMapGetFlags() & AV_MAP_FLAG_TEAMS) != 0;
    // A team colour on a team map is applied even when CHAR_VIEW_TEAM_HIDDEN is set; the flag only
    // holds back the rest, such as a guild cape.
    bool     apply = (teams && team) || !(m_viewFlags & CHAR_VIEW_TEAM_HIDDEN);
    if (IsPlayer()) {
        const AvCompositeProcs* procs = AvComposites();
        if (procs && procs->setCape && m_composite) {
            // The cape is cleared first, so that a lost guild or team leaves none behind. If the
            // guild cape can't be set, a plain one in the team's colour takes its place.
            procs->setCape(m_composite, 0, 0);
            if (apply) {
                bool cape = m_dataVisible.guildId &&
                            procs->setCape(m_composite, m_dataVisible.guildId, teams ? team : 0);
                if (!cape && teams && team)
                    procs->setCape(m_composite, 0, team);
            }
        }
    } else if (m_model) {
        const AvCharClientProcs& client = AvCharClient();
        if (apply && team && teams) {
            if (!(m_viewFlags & CHAR_VIEW_TINT)) {
                AvModel().addEffect(m_model, MODEL_EFFECT_TINT);
                m_viewFlags |= CHAR_VIEW_TINT;
            }
            // The colour is packed as alpha, red, green, blue from the top byte down: 0xff8000ff
            // becomes red 0.50, green 0, blue 1 and alpha 1.
            uint32_t c = client.teamColor ? client.teamColor(team, false) : 0xffffffff;
            const float rgba[4] = { ((c >> 16) & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, (c & 0xff) / 255.0f,
                                    (c >> 24) / 255.0f };
            // The effect is added once, but the colour is written on each refresh, so a change of
            // team shows without adding it again.
            AvModel().setParam(m_model, 0, rgba);
        } else if ((m_viewFlags & CHAR_VIEW_TINT) && !(m_viewFlags & CHAR_VIEW_GLOW)) {
            AvModel().removeEffect(m_model, MODEL_EFFECT_TINT);
            m_viewFlags &= ~CHAR_VIEW_TINT;
        }
    }
    RefreshNameTag(m_flags, m_flags, true);
}

// Shares the tint effect with the team colours. CHAR_VIEW_GLOW keeps RefreshColors from removing
// the effect when no team colour applies; an index past the table falls back to row 0, white.
void CChar::Glow(uint32_t index) {
    if (!m_model)
        return;
    const uint8_t* c = GLOW_COLORS[index < std::size(GLOW_COLORS) ? index : 0];
    if (!(m_viewFlags & CHAR_VIEW_TINT))
        AvModel().addEffect(m_model, MODEL_EFFECT_TINT);
    m_viewFlags |= CHAR_VIEW_TINT | CHAR_VIEW_GLOW;
    const float rgba[4] = { c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f };
    AvModel().setParam(m_model, 0, rgba);
}

void CChar::SetTeamColorHidden(bool hidden) {
    SetViewFlag(CHAR_VIEW_TEAM_HIDDEN, hidden);
    RefreshColors();
}

}  // namespace IAgentView
