// Equipment and stance of the characters shown in interface frames, and the
// pair of lights they share (see UiCharModel.h).
#include "sk/ui/shared/UiCharModel.h"

#include "base/os/Err.h"
#include "engine/gr/grmodel/GrModel.h"
#include "engine/model/ModelMtl.h"
#include "sk/item/cli/ItemCli.h"

#include <cstring>

namespace {

// Puts items on a composite, picks the stance that suits the weapon held, and keeps one light zone
// for all users. The two weapon slots are worked out together because a two-handed main weapon
// empties the off hand; other slots stand alone. The lights are counted: the first acquire makes
// them, the last release closes them, and models are put into the zone in between.
constexpr uint32_t SLOT_MAIN_HAND   = 0;
constexpr uint32_t SLOT_OFF_HAND    = 1;
constexpr uint32_t NO_WEAPON_TYPE   = 46;
constexpr uint32_t ITEM_TWO_HANDED  = 0x200000;
constexpr uint32_t STANCE_PLAY      = 16;
constexpr uint32_t STANCE_PLAY_ALT  = 18;

uint32_t     s_charLightRefCount;
HGrLightZone s_lightZone;
HGrLight     s_lights[2];

// Red goes in the lowest byte and blue in the third: Argb(134, 164, 209) is 0xFFD1A486.
constexpr uint32_t Argb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r | (g << 8) | (b << 16); }

// The weapon's item type; 46 for none or an item the client does not know.
uint32_t WeaponType(uint32_t item, uint32_t* flags) {
    ItemCliData data = {};
    // Item 0 is not looked up. Both ways out write flags, so the caller never reads a leftover
    // value.
    if (!item || !ItemCliGetData(item, &data)) {
        if (flags)
            *flags = 0;
        return NO_WEAPON_TYPE;
    }
    if (flags)
        *flags = data.flags;
    return data.type;
}

}  // namespace

void UiCharModelPlayStance(HModel model, uint32_t itemType, uint32_t flags) {
    if (!model)
        ErrAssert("model", __FILE__, __LINE__);
    // Stays 0 when the model has none of the sequences tried, so something is still played.
    uint32_t index = 0;
    for (const char* c = UiCharModelStanceLetters(itemType); *c; ++c) {
        uint32_t count = 0, first = 0;
        ModelGetSequenceRange(model, UiCharModelStanceSequence(*c), &count, &first);
        // A count of 0 means the model lacks this stance. The letters run from best to last
        // choice, so the first hit ends the search.
        if (count) {
            index = first;
            break;
        }
    }
    ModelPlaySequenceIndex(model, index, (flags & UI_CHARMODEL_ALT_STANCE) ? STANCE_PLAY_ALT : STANCE_PLAY);
}

void UiCharModelSetItems(HCompositePlayer composite, HModel model, const uint32_t items[COMPOSITE_SLOTS],
                         const uint32_t* dyes, uint32_t slot, uint32_t flags) {
    if (slot >= COMPOSITE_SLOTS)
        return;
    if (((flags & UI_CHARMODEL_HIDE_SLOT4) && slot == 4) || ((flags & UI_CHARMODEL_HIDE_SLOT7) && slot == 7) ||
        ((flags & UI_CHARMODEL_HIDE_SLOT8) && slot == 8)) {
        // A hidden slot is emptied rather than skipped, or an item put there earlier would stay
        // visible.
        CompositeSetSlotItem(composite, slot, 0, 0);
        return;
    }
    auto dye = [&](uint32_t s) { return dyes ? dyes[s] : 0u; };
    if (slot > SLOT_OFF_HAND) {
        ItemCliData data = {};
        // The data itself is not used; the lookup only tests that the item is known, and an
        // unknown id becomes 0.
        CompositeSetSlotItem(composite, slot, ItemCliGetData(items[slot], &data) ? items[slot] : 0, dye(slot));
        return;
    }
    // Both hands are read and set whichever weapon slot was passed, since a change in one can
    // alter what the other shows.
    uint32_t       mainFlags = 0, offFlags = 0;
    const uint32_t mainType  = WeaponType(items[SLOT_MAIN_HAND], &mainFlags);
    const uint32_t offType   = WeaponType(items[SLOT_OFF_HAND], &offFlags);
    const uint32_t main      = mainType != NO_WEAPON_TYPE ? items[SLOT_MAIN_HAND] : 0;
    const uint32_t off       = offType != NO_WEAPON_TYPE ? items[SLOT_OFF_HAND] : 0;
    if (main && (mainFlags & ITEM_TWO_HANDED)) {
        // The off-hand item stays in items but is not shown, so it returns when the main weapon is
        // replaced by a one-handed one and the slot is set again.
        CompositeSetSlotItem(composite, SLOT_OFF_HAND, 0, 0);
        CompositeSetSlotItem(composite, SLOT_MAIN_HAND, main, dye(SLOT_MAIN_HAND));
        if (model)
            UiCharModelPlayStance(model, mainType, flags);
        return;
    }
    CompositeSetSlotItem(composite, SLOT_OFF_HAND, off, dye(SLOT_OFF_HAND));
    CompositeSetSlotItem(composite, SLOT_MAIN_HAND, main, dye(SLOT_MAIN_HAND));
    if (!model)
        return;
    // The off hand decides the stance only when its own slot is set and the main hand is empty.
    // Setting slot 0 with no main weapon passes type 46 and gets the unarmed letters, even with an
    // off-hand item.
    if (slot == SLOT_OFF_HAND && !main)
        UiCharModelPlayStance(model, offType, flags);
    else
        UiCharModelPlayStance(model, mainType, flags);
}

// --- Lights ---------------------------------------------------------------------------

void UiCharModelLightsAcquire() {
    // The old count is tested, so only the step from 0 to 1 creates anything. Each acquire needs
    // its own release.
    if (s_charLightRefCount++)
        return;
    // Intensities are halved when the model code reports overbright: 0.347 becomes 0.1735.
    const float scale = ModelGetOverbright() ? 0.5f : 1.0f;
    s_lightZone       = GrLightZoneCreate(1);
    const uint32_t colors[2]    = {Argb(134, 164, 209), Argb(255, 205, 125)};
    const uint32_t secondary[2] = {Argb(112, 98, 98), Argb(0, 0, 0)};
    const float    intensity[2] = {0.347f, 0.323232f};
    const GrVec3   direction[2] = {{0.2194650f, -0.8458410f, 0.4843080f}, {0.0f, -1.0f, 0.0f}};
    for (uint32_t i = 0; i < 2; ++i) {
        s_lights[i] = GrLightCreateInZone(s_lightZone, GR_LIGHT_DIRECTIONAL, &colors[i], intensity[i] * scale);
        GrLightSetSecondaryColor(s_lights[i], &secondary[i], intensity[i] * scale);
        GrLightSetDirection(s_lights[i], direction[i], false);
    }
}

void UiCharModelLightsRelease() {
    if (!s_charLightRefCount)
        ErrAssert("s_charLightRefCount", __FILE__, __LINE__);
    // Other users still need the lights while the count is above 0.
    if (--s_charLightRefCount)
        return;
    for (HGrLight& light : s_lights) {
        HandleCloseSafe(light);
        // Cleared so that no closed handle is left behind before the next acquire makes new ones.
        light = nullptr;
    }
    HandleCloseSafe(s_lightZone);
    s_lightZone = nullptr;
}

void UiCharModelLightsApply(uint32_t count, const HGrModel* models) {
    if (!count || !models)
        ErrAssert("count && models", __FILE__, __LINE__);
    // Needs a prior acquire, since the zone handle is null while nobody holds the lights.
    GrModelArraySetLightZone(count, models, s_lightZone);
}
