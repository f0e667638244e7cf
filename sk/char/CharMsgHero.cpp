// The receive rows of heroes, pets and morale: each reads its record and
// hands it to the hero, pet or morale module; the hero list goes to the
// windows as the heroes a transaction offers.
#include "sk/char/CharMsgRecv.h"

using namespace CharClient;

namespace {

constexpr uint32_t HERO_LIST_ROOM = 32;

// 115 and 116 share their first eight fields.
struct HeroFields {
    uint32_t hero, level, values[5], disabled;
};

HeroFields ReadHeroFields(CCharReader& r) {
    HeroFields f;
    f.hero = r.U32();
    f.level = r.U32();
    r.Words(5, f.values);
    f.disabled = r.U32();
    return f;
}

// 98 and 99: {agent, value} for a hero and a pet operation. Heroes and pets
// share the agent id space: the one the agent is takes it.
void OnCompanion(CCharReader& r, void (*hero)(uint32_t, uint32_t), void (*pet)(uint32_t, uint32_t)) {
    uint32_t agent = r.U32(), value = r.U32();
    if (!r.Done())
        return;
    hero(agent, value);
    pet(agent, value);
}

}  // namespace

void CharMsgOnCompanionAiMode(CCharReader& r) { OnCompanion(r, HeroSetAiMode, PetSetAiMode); }

void CharMsgOnCompanionExtra(CCharReader& r) { OnCompanion(r, HeroSetExtra, PetSetExtra); }

void CharMsgOnCommandMoveToPoint(CCharReader& r) {
    uint32_t agent = r.U32();
    Point    point = CharMsgReadPoint(r);
    if (r.Done())
        CommandMoveToPoint(agent, point);
}

void CharMsgOnHeroActivate(CCharReader& r) { CharMsgPass(r, HeroActivate); }

void CharMsgOnHeroData(CCharReader& r) {
    HeroFields f = ReadHeroFields(r);
    if (r.Done())
        HeroDataAdd(f.hero, f.level, f.values, f.disabled, 0, nullptr, nullptr, nullptr);
}

void CharMsgOnHeroDataWithLook(CCharReader& r) {
    HeroFields f = ReadHeroFields(r);
    uint32_t   hasLook = r.U32();
    uint32_t   lookItems[5], lookDyes[5];
    r.Words(5, lookItems);
    r.Words(5, lookDyes);
    const wchar_t* name = r.Str(32);
    if (r.Done())
        HeroDataAdd(f.hero, f.level, f.values, f.disabled, hasLook, lookItems, lookDyes, name);
}

void CharMsgOnHeroDeactivate(CCharReader& r) { CharMsgPass(r, HeroDeactivate); }

void CharMsgOnHeroDisable(CCharReader& r) { CharMsgPass(r, HeroDisable); }

void CharMsgOnHeroEnable(CCharReader& r) { CharMsgPass(r, HeroEnable); }

// Each item {hero, a, b, c, d}: a level-20 hero record with values a, b, c
// at 0, 2 and 3 and flag 2 for a non-zero d.
void CharMsgOnHeroList(CCharReader& r) {
    uint32_t first = r.U32(), count = r.Rep(HERO_LIST_ROOM);
    uint32_t items[HERO_LIST_ROOM][5];
    for (uint32_t i = 0; i < HERO_LIST_ROOM; ++i)
        r.Words(5, items[i]);
    if (!r.Done())
        return;
    TArray<HeroData> list;
    for (uint32_t i = 0; i < count; ++i) {
        HeroData hero = {};
        hero.hero = items[i][0];
        hero.level = 20;
        hero.values[0] = items[i][1], hero.values[2] = items[i][2], hero.values[3] = items[i][3];
        hero.flags = items[i][4] ? 2 : 0;
        list.Add(hero);
    }
    struct {
        uint32_t        first, count;
        const HeroData* records;
    } msg = {first, list.Count(), list.Ptr()};
    CharMsgBroadcast(UI_MSG_CHAR_TRANSACTION_HEROES, &msg);
}

void CharMsgOnHeroSetValue(CCharReader& r) { CharMsgPass(r, HeroSetValue); }

void CharMsgOnHenchmanAvailable(CCharReader& r) { CharMsgPass(r, HenchmanAvailableSet); }

void CharMsgOnMorale(CCharReader& r) { CharMsgPass(r, MoraleSet); }

void CharMsgOnPetAdd(CCharReader& r) { CharMsgPass<32>(r, PetAdd); }

void CharMsgOnPetRemove(CCharReader& r) { CharMsgPass(r, PetRemove); }

void CharMsgOnPetRename(CCharReader& r) { CharMsgPass<32>(r, PetRename); }
