// Character views: the composite model a character wears and its scale.
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvStreak.h"
#include "base/os/Err.h"

#include <cmath>
#include <vector>

using namespace IAgentView;

namespace {

// A character's look is a composite, made from a costume if the client has one and otherwise from
// the plain character, with a transformation's composite kept beside it. BuildModel and Transform
// clear the link objects, release the old pair of animation data and composite, put on the new
// model and scale, and then attach props again. The equipment methods record items per slot, so
// that a rebuilt composite can be filled again, and derive the weapon set from the two hands. The
// voice methods hold one sound that follows the character, and a duplicate of it that drives the
// mouth.
constexpr float MODEL_SCALE_MIN = 0.05f;
constexpr float MODEL_SCALE_MAX = 20.0f;
constexpr uint32_t COMPOSITE_FLAG_OWN = 0x2;

}  // namespace

namespace IAgentView {

float AvCharModelScale(float scale, uint32_t agentId) {
    // The limits themselves are excluded, so a scale of exactly 0.05 is logged although it comes
    // back unchanged. Not-a-number fails both comparisons and is caught as well.
    if (scale > MODEL_SCALE_MIN && scale < MODEL_SCALE_MAX)
        return scale;
    // A scale of 0 gives 0.05, infinity gives 20 and not-a-number gives 1.
    float kept = std::isnan(scale) ? 1.0f : scale <= MODEL_SCALE_MIN ? MODEL_SCALE_MIN : MODEL_SCALE_MAX;
    AvLog(2, "(AgentId=%u) model scale %g outside %g..%g, using %g", agentId, (double)scale,
           (double)MODEL_SCALE_MIN, (double)MODEL_SCALE_MAX, (double)kept);
    return kept;
}

// Works on the pair it is handed, either the character's own or the transformation's, and zeroes
// both so that a second call does nothing.
void CChar::ReleaseModel(CharAnimData** data, AvCompositeWord* composite) {
    if (*data) {
        CharAnimRelease(*data);
        *data = nullptr;
    }
    if (*composite) {
        AvComposites()->close(*composite);
        *composite = 0;
    }
}

void CChar::BuildModel() {
    const AvCompositeProcs* procs = AvComposites();
    if (!procs || !m_agentId)
        return;
    // The link objects hang on the old model, so they are unlinked while it is still there.
    // Objects of type CHAR_LINK_KEPT stay.
    RemoveAllLinkObjects(false, CHAR_LINK_KEPT);
    ReleaseModel(&m_animData, &m_composite);
    bool     own = (m_viewFlags & CHAR_VIEW_OWN) != 0;
    uint32_t flags = own ? COMPOSITE_FLAG_OWN : 0;
    // Detail 0 goes to the own character everywhere and to all characters on a game map; others
    // elsewhere get 1.
    uint32_t detail = (own || AvMapGetKind() == AV_MAP_GAME) ? 0 : 1;
    HModel   model = nullptr;
    float    scale = 1.0f;
    std::vector<HModel> singles;
    // A result of 0 means there is no costume to wear, and the ordinary composite is made instead.
    // No single pieces are returned in that case.
    m_composite = CreateCostume(flags, detail, &model, &scale, &singles);
    if (!m_composite)
        m_composite = procs->create(m_agentId, m_charNumber, IsPlayer(), flags, detail, m_position, &model, &scale);
    if (!m_composite)
        return;
    if (own)
        procs->makeCurrent(m_composite);
    // A transformation keeps its own model until it ends.
    m_compositeScale = AvCharModelScale(scale, m_agentId);
    if (model) {
        // During a transformation only the composite and its scale are renewed. Transform(0) later
        // fetches the model from them.
        if (!m_transformId)
            SetModel(model);
        AvModel().close(model);
    }
    // A costume's pieces of one model hang on the body (not on a
    // transformation's).
    for (HModel single : singles) {
        // Needs the new body model in place, since AttachLinkModel closes the piece when there is
        // none. Either branch settles the ownership of the handle.
        if (!m_transformId)
            AttachLinkModel(CHAR_LINK_COSTUME, single);
        else
            AvModel().close(single);
    }
    if (!m_transformId) {
        // The map prop comes after the scale, because AttachLinkObject sizes new props by the
        // view's scale.
        SetScale(m_compositeScale, true);
        AttachMapProp();
    }
}

// Returns 0 when the costume procedures or the client's costume are missing, which sends
// BuildModel to the ordinary look. Models put into singles belong to the caller, who must attach
// or close them.
AvCompositeWord CChar::CreateCostume(uint32_t flags, uint32_t detail, HModel* model, float* scale,
                                     std::vector<HModel>* singles) {
    const AvCompositeProcs*  procs = AvComposites();
    const AvCharClientProcs& client = AvCharClient();
    AvCharCostume            costume = {};
    if (!procs->createCostume || !procs->setCostumePiece || !client.costume || !client.costume(m_agentId, &costume))
        return 0;
    AvCompositeWord composite =
        procs->createCostume(m_agentId, costume.appearance, flags, detail, m_position, model, scale);
    if (!composite)
        return 0;
    for (uint32_t i = 0; i < AV_COSTUME_PIECES; ++i) {
        // The low half is the piece and the high half its variant: 0x00020015 is piece 21 in
        // variant 2. A variant of 0 is replaced by the default one below.
        uint32_t piece = costume.pieces[i] & 0xFFFF, variant = costume.pieces[i] >> 16;
        if (!piece)
            continue;
        if (i == AV_COSTUME_HAT && client.costumeHat) {
            // The shown primary profession is preferred, and the costume's own serves while that
            // is still 0. A hat result of 0 keeps the piece as it was.
            uint32_t profession = m_dataVisible.primary ? m_dataVisible.primary : costume.profession;
            if (uint32_t set = client.costumeHat(piece, profession))
                piece = set;
        }
        if (!variant)
            variant = AV_COSTUME_DEFAULT_VARIANT;
        if (HModel single = procs->setCostumePiece(composite, i, piece | variant << 16, costume.dyes[i]))
            singles->push_back(single);
    }
    return composite;
}

void CChar::WeaponStreak(uint32_t streakClass, float seconds) {
    // Written as a negated comparison so that a not-a-number duration is refused along with zero
    // and negative ones. Fully transparent characters leave no streak.
    if (!streakClass || !(seconds > 0.0f) || !m_model || !m_alpha)
        return;
    const AvCompositeProcs* procs = AvComposites();
    AvCompositeWord composite = m_transformComposite ? m_transformComposite : m_composite;
    HModel hand = nullptr;
    // The streak follows the main-hand model if one can be had, otherwise the body. The handle
    // from slotModel is this method's to close.
    if (m_mainHandId && composite && procs && procs->slotModel)
        hand = procs->slotModel(composite, 0);
    AvStreakCreate(streakClass, hand ? hand : m_model, seconds, STREAK_FLAG_DETACHED);
    if (hand)
        AvModel().close(hand);
}

void CChar::AttachMapProp() {
    uint32_t region = AvMapGetRegion();
    // Attached without CHAR_LINK_ONCE, so a second call could add a second prop. BuildModel and
    // Transform clear the link objects before they come here.
    if (IsPlayer() && (region == 3 || region == 19))
        AttachLinkObject(CHAR_LINK_MAP_PROP, 0, CharPropPath(CHAR_PROP_MAP).text, 1.0f, 0);
}

void CChar::RefreshComposite() {
    const AvCompositeProcs* procs = AvComposites();
    // Leaves a new composite without the worn items, which is why the slots are filled again from
    // m_slotItems and the colours refreshed afterwards.
    BuildModel();
    for (uint32_t slot = 0; procs && slot < 9; ++slot) {
        if (!m_slotItems[slot])
            continue;
        if (m_composite)
            procs->setSlot(m_composite, slot, m_slotItems[slot]);
        // A transformation takes only the two hand slots, 0 and 1.
        if (m_transformComposite && slot <= 1)
            procs->setSlot(m_transformComposite, slot, m_slotItems[slot]);
    }
    RefreshColors();
    PlayNumber(6);
}

// Makes a separate model and composite and leaves the view's own alone; the caller receives both
// handles. A transformed character is previewed in its transformed shape without the slot items,
// and the reported scale isn't passed on.
bool CChar::CreatePreview(HModel* model, AvCompositeWord* composite) {
    constexpr uint32_t SEQ_PREVIEW = 0x8985fc38;
    *model = nullptr;
    *composite = 0;
    const AvCompositeProcs* procs = AvComposites();
    if (!procs || !m_agentId)
        return false;
    float scale = 1.0f;
    if (m_transformId && procs->createTransformation) {
        *composite = procs->createTransformation(m_agentId, m_transformId, m_position, model, &scale);
    } else {
        *composite = procs->create(m_agentId, m_charNumber, IsPlayer(), 0, 0, m_position, model, &scale);
        for (uint32_t slot = 0; *composite && IsPlayer() && slot < 9; ++slot) {
            if (m_slotItems[slot])
                procs->setSlot(*composite, slot, m_slotItems[slot]);
        }
    }
    if (*model)
        AvModel().playSequence(*model, SEQ_PREVIEW, 0);
    return *composite != 0;
}

// A modelId of 0 ends a transformation and puts the character's own model back. The own composite
// is kept throughout, so nothing has to be built for the way back.
void CChar::Transform(uint32_t modelId) {
    constexpr uint32_t MODEL_EFFECT_HIT_FLASH = 8, ANIM_TRANSFORM = 15;
    const AvCompositeProcs* procs = AvComposites();
    if (!procs || !m_agentId)
        return;
    // Refused before anything is released, so the present look stays whole.
    if (modelId && !procs->createTransformation) {
        AvLog(2, "(AgentId=%u) no transformation into model %u", m_agentId, modelId);
        return;
    }
    RemoveAllLinkObjects(false, CHAR_LINK_KEPT);
    // Also covers going straight from one transformation to another: the earlier one's data and
    // composite are freed before the new ones are made.
    ReleaseModel(&m_overrideAnimData, &m_transformComposite);
    HModel model = nullptr;
    float  scale = m_compositeScale;
    if (modelId) {
        if (m_model)
            AvModel().removeEffect(m_model, MODEL_EFFECT_HIT_FLASH);
        m_transformComposite = procs->createTransformation(m_agentId, modelId, m_position, &model, &scale);
        scale = AvCharModelScale(scale, m_agentId);
    } else if (m_composite && procs->getModel) {
        model = procs->getModel(m_composite);
    }
    // When no composite could be made, the request is turned into an ending: modelId becomes 0, so
    // the own model and scale return and m_transformId records no transformation.
    if (modelId && !m_transformComposite) {
        AvLog(2, "(AgentId=%u) transformation into model %u has no composite", m_agentId, modelId);
        modelId = 0;
        model = m_composite && procs->getModel ? procs->getModel(m_composite) : nullptr;
        scale = m_compositeScale;
    }
    m_transformId = modelId;
    if (model) {
        SetModel(model);
        AvModel().close(model);
        // Read from m_model, so it must follow SetModel. LinkPoint prefers this data over the
        // character's own while it is set.
        if (modelId)
            m_overrideAnimData = CharAnimGet(m_model, IsPlayer());
    }
    SetScale(scale, true);
    if (m_transformComposite) {
        procs->setSlot(m_transformComposite, 0, m_mainHandId);
        procs->setSlot(m_transformComposite, 1, m_offHandId);
    }
    uint32_t id = 0, index = SEQ_NONE;
    // The transformation animation is played only if the new model can resolve it; otherwise the
    // idle animation starts.
    if (modelId && ResolveAnimation(ANIM_TRANSFORM, &id, &index))
        PlayNumber(ANIM_TRANSFORM);
    else
        PlayNumber(DefaultIdle());
    if (!modelId)
        AttachMapProp();
    // Comes last, because the weapon props were removed above and have to be attached to the new
    // model.
    Redress();
}

}  // namespace IAgentView

// --- Equipment ----------------------------------------------------------------------

namespace {

constexpr uint32_t CHAR_EQUIP_SLOTS = 9;
constexpr uint32_t ITEM_TYPE_SHIELD = 24;
constexpr uint32_t ITEM_PROPERTY_WEAPON_ALT = 598;

}  // namespace

namespace IAgentView {

// Maps the item types of the two hands to a weapon set and a sound class. Types without a case
// give 0 for both.
CharWeapons CharWeaponsFor(uint32_t mainType, uint32_t offType, uint32_t mainProperty598, uint32_t damageSoundClass) {
    CharWeapons w = { 0, 0 };
    switch (mainType) {
    case 2:  w = { 2, 2 }; break;
    case 5:  w = { 4, 1 }; break;
    case 6:  w = { mainProperty598 ? 3u : 6u, 0 }; break;
    case 15: w = { 3, 3 }; break;
    case 22: w = { 7, damageSoundClass }; break;
    case 26: w = { 8, damageSoundClass }; break;
    case 27: w = { 2, 7 }; break;
    case 28:
    case 42: w = { 5, 0 }; break;
    case 32: w = { 9, 4 }; break;
    case 35: w = { 10, 5 }; break;
    case 36: w = { 11, 6 }; break;
    default: break;
    }
    // A shield changes the set but not the sound class: main type 2 with a shield gives {1, 2}
    // instead of {2, 2}. Main types 22 and 36 keep their own set.
    if (offType == ITEM_TYPE_SHIELD && mainType != 22 && mainType != 36)
        w.set = 1;
    return w;
}

// Items whose type can't be read count as an empty hand, so their id is stored as 0. Both hands
// must be passed each time, since the set depends on the pair.
void CChar::SetWeapons(uint32_t mainHand, uint32_t offHand) {
    const AvCompositeProcs* procs = AvComposites();
    auto typeOf = [procs](uint32_t item) {
        uint32_t type = CHAR_ITEM_TYPE_NONE;
        if (!item || !procs || !procs->itemType(item, &type))
            type = CHAR_ITEM_TYPE_NONE;
        return type;
    };
    uint32_t mainType = typeOf(mainHand), offType = typeOf(offHand);
    m_mainHandId = mainType == CHAR_ITEM_TYPE_NONE ? 0 : mainHand;
    m_offHandId = offType == CHAR_ITEM_TYPE_NONE ? 0 : offHand;
    m_mainHandType = (uint8_t)mainType;
    m_offHandType = (uint8_t)offType;
    uint32_t alt = m_mainHandId && procs ? procs->itemProperty(m_mainHandId, ITEM_PROPERTY_WEAPON_ALT) : 0;
    // The damage kind's sound class comes with the agent sounds; until then 0.
    CharWeapons w = CharWeaponsFor(mainType, offType, alt, 0);
    uint32_t    oldSet = m_weaponSet;
    m_weaponSet = (uint8_t)w.set;
    m_weaponSoundClass = (uint8_t)w.soundClass;
    if (m_weaponSet != oldSet && (m_baseAnimation == 2 || m_baseAnimation == 3))
        PlayNumber(DefaultIdle());
}

void CChar::Equip(uint32_t slot, uint32_t item) {
    const AvCompositeProcs* procs = AvComposites();
    uint32_t type = CHAR_ITEM_TYPE_NONE;
    // The type itself isn't used here; the query only proves that the item is known before it is
    // recorded.
    if (!procs || !procs->itemType(item, &type)) {
        AvLog(2, "(AgentId=%d) equipped unreported item #%d", (int)m_agentId, (int)item);
        return;
    }
    if (slot >= CHAR_EQUIP_SLOTS) {
        AvLog(2, "(AgentId=%d) item #%d in equipment slot %u", (int)m_agentId, (int)item, slot);
        return;
    }
    // Recorded even when a prop will hide the item, so that RefreshComposite can put it back
    // later.
    m_slotItems[slot] = item;
    if (slot == 0)
        SetWeapons(item, m_offHandId);
    else if (slot == 1)
        SetWeapons(m_mainHandId, item);
    // Weapons in a weapon mode, or a sheathed main hand, are dressed as
    // props.
    uint32_t status = m_dataVisible.status;
    // SetWeapons has to run before this, as Redress reads the hand ids and types it stores. The
    // sheathed state concerns slot 0 alone, so an off-hand item then goes straight to the
    // composite.
    if (slot <= 1 && ((status & CHAR_STATUS_WEAPON_MODES) || (slot == 0 && (status & CHAR_STATUS_SHEATHED)))) {
        Redress();
        return;
    }
    if (m_composite)
        procs->setSlot(m_composite, slot, item);
}

void CChar::Unequip(uint32_t slot) {
    if (slot >= CHAR_EQUIP_SLOTS)
        return;
    // Cleared first, so a later RefreshComposite doesn't dress the item again.
    m_slotItems[slot] = 0;
    if (slot == 0)
        SetWeapons(0, m_offHandId);
    else if (slot == 1)
        SetWeapons(m_mainHandId, 0);
    uint32_t status = m_dataVisible.status;
    if (slot <= 1 && ((status & CHAR_STATUS_WEAPON_MODES) || (slot == 0 && (status & CHAR_STATUS_SHEATHED)))) {
        Redress();
        return;
    }
    if (m_composite)
        AvComposites()->setSlot(m_composite, slot, 0);
}

}  // namespace IAgentView

// --- Voice --------------------------------------------------------------------------

namespace {

constexpr uint32_t VOICE_FLAG_NO_HANDLE = 0x40;
constexpr uint32_t VOICE_FLAG_PLAYER = 0x2000;
constexpr uint32_t VOICE_FLAG_LIP_SYNC = 0x10000;
constexpr uint32_t SEQ_MOUTH = 0x339ec012;

}  // namespace

namespace IAgentView {

void CChar::Voice(const wchar_t* fileName, uint32_t flags) {
    const AvSoundProcs& sounds = AvSounds();
    // A voice still playing isn't interrupted; the new one is dropped. A finished voice is closed
    // first, so only one handle is held.
    if (m_voice && sounds.isPlaying(m_voice))
        return;
    if (m_voice) {
        sounds.close(m_voice);
        m_voice = nullptr;
    }
    // The handle is needed to move the sound with the character and to close it, so a request to
    // go without one is overruled.
    flags &= ~VOICE_FLAG_NO_HANDLE;
    if (IsPlayer())
        flags |= VOICE_FLAG_PLAYER;
    m_voice = sounds.play3d(fileName, flags, m_position);
    if (m_voice && (flags & VOICE_FLAG_LIP_SYNC))
        LipSyncSet(m_voice);
}

void CChar::LipSyncSet(HSound sound) {
    LipSyncStop();
    if (!sound)
        return;
    // A duplicate lets the lip sync and m_voice be closed apart from each other.
    m_lipSyncSound = AvSounds().duplicate(sound);
    if (m_model)
        AvModel().playSequence(m_model, SEQ_MOUTH, 0);
}

// Stops the sound only if it still plays, but always closes the handle and nulls it, so a repeated
// call does nothing.
void CChar::StopSound(HSound* sound) {
    if (!*sound)
        return;
    const AvSoundProcs& sounds = AvSounds();
    if (sounds.isPlaying(*sound))
        sounds.stop(*sound);
    sounds.close(*sound);
    *sound = nullptr;
}

void CChar::LipSyncStop() {
    if (!m_lipSyncSound)
        return;
    StopSound(&m_lipSyncSound);
    // Shuts the mouth, which would otherwise stay at the last level measured.
    m_mouth = 0.0f;
}

void CChar::UpdateVoice() {
    const AvSoundProcs& sounds = AvSounds();
    if (m_lipSyncSound) {
        // The mouth opens with the sound's level, capped at 1. Once the sound has ended, the
        // handle is released and the mouth closed.
        if (sounds.isPlaying(m_lipSyncSound))
            m_mouth = fminf(1.0f, sounds.level(m_lipSyncSound));
        else
            LipSyncStop();
    }
    if (!m_voice)
        return;
    if (sounds.isPlaying(m_voice)) {
        sounds.setPosition(m_voice, m_position);
    } else {
        sounds.close(m_voice);
        m_voice = nullptr;
    }
}

}  // namespace IAgentView
