// Heroes, pets, professions and morale: four keyed tables of the context that
// the server fills; each change is broadcast for the party, hero and
// commander windows. Missing or duplicate entries are logged warnings and
// change nothing.
#include "sk/char/CharCliModules.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "sk/char/CharData.h"
#include "sk/const/Const.h"

using namespace CharClient;

namespace {

// The tables are kept sorted by these keys and searched by them. Code that inserts must write the
// key field straight away, and the key must not change while the entry is in its table.
uint32_t HeroKey(const HeroData& h) { return h.hero; }
uint32_t ActiveKey(const HeroActive& h) { return h.agent; }
uint32_t PetKey(const PetData& p) { return p.agent; }
uint32_t ProfessionKey(const Profession& p) { return p.agent; }
uint32_t MoraleKey(const Morale& m) { return m.agent; }

// The result points into the table itself. It holds only until an entry is added to or removed
// from that table, as this can move the others.
HeroData*   FindHero(uint32_t hero) { return CharSortedGet(CharCliContext()->heroPool, hero, HeroKey); }
// Active heroes are keyed by agent and the pool by hero number, so the two ids must not be mixed
// up. HeroActive holds both and leads from one table to the other.
HeroActive* FindActive(uint32_t agent) { return CharSortedGet(CharCliContext()->heroActive, agent, ActiveKey); }
PetData*    FindPet(uint32_t agent) { return CharSortedGet(CharCliContext()->pets, agent, PetKey); }

template <class T, class K>
bool RemoveKeyed(TArray<T>& array, uint32_t key, K keyOf) {
    // A missing key is reported by the result and not logged, so each caller decides whether that
    // deserves a warning.
    bool     found;
    uint32_t at = CharSortedFind(array, key, keyOf, &found);
    if (found)
        array.RemoveAt(at);
    return found;
}

// The caller must have checked that the agent is an active hero, since the result of the look-up
// is used untested.
void Deactivate(uint32_t agent) {
    Context*    context = CharCliContext();
    HeroActive* active = FindActive(agent);
    HeroData*   heroData = FindHero(active->hero);
    // An active hero always has a pool record: HeroActivate refuses a hero the pool lacks, and
    // nothing here removes from the pool.
    ASSERT(heroData);
    heroData->agent = 0;
    // The broadcast comes after the removal, so listeners find the hero already gone. They still
    // need its data, hence the copy taken while the entry exists.
    HeroActive copy = *active;
    RemoveKeyed(context->heroActive, agent, ActiveKey);
    CharBroadcast(UI_MSG_HERO_DEACTIVATED, &copy);
}

}  // namespace

// The hero pool is not among the tables emptied, so heroes added before the reset stay known after
// it.
void CharHeroReset(Context* context) {
    context->heroActive.SetCount(0);
    context->pets.SetCount(0);
    context->professions.SetCount(0);
    context->morale.SetCount(0);
}

// --- Heroes -----------------------------------------------------------------------------------

void HeroDataAdd(uint32_t hero, uint32_t level, const uint32_t values[5], uint32_t disabled, uint32_t hasLook,
                 const uint32_t lookItems[5], const uint32_t lookDyes[5], const wchar_t* name) {
    // The hero names a row of the constant hero table (0 is none).
    if (!hero || hero >= CONST_HEROES) {
        // Nothing has been inserted yet, so a refused hero leaves no trace in the pool. The same
        // holds for a refused name below.
        LogMsg(2, "HeroDataAdd (hero %u): no such hero", hero);
        return;
    }
    // The name is stored only together with a look, so only then is it checked.
    if (hasLook && name && !CharTextPlain("HeroDataAdd", hero, name))
        return;
    Context* context = CharCliContext();
    bool     existed;
    HeroData& data = CharSortedInsert(context->heroPool, hero, HeroKey, &existed);
    // For a known hero the insert hands back the existing record, which must stay as it is.
    // Nothing has been written to it at this point.
    if (existed) {
        LogMsg(2, "HeroDataAdd (hero %d, level %d): Hero already added", (int)hero, (int)level);
        return;
    }
    // Clearing the record first leaves the look items, dyes and name empty when the message brings
    // none.
    data = HeroData{};
    data.hero = hero;
    data.level = level;
    memcpy(data.values, values, sizeof(data.values));
    // Any non-zero value becomes bit 0 alone: a disabled value of 4 is stored as 1. HeroDisable,
    // HeroEnable and CharCliHeroTestFlag work on the same bit.
    data.flags = disabled ? 1 : 0;
    data.hasLook = hasLook;
    if (lookItems)
        memcpy(data.lookItems, lookItems, sizeof(data.lookItems));
    if (lookDyes)
        memcpy(data.lookDyes, lookDyes, sizeof(data.lookDyes));
    if (hasLook && name)
        StrCopy(data.name, name, 20);
    CharBroadcast(UI_MSG_HERO_DATA_ADDED, &data);
}

// Both refusals come before the first write, so a failed activation changes neither the pool nor
// the active table.
void HeroActivate(uint32_t hero, uint32_t agent, uint32_t inventoryId, uint32_t aiMode) {
    Context* context = CharCliContext();
    if (FindActive(agent)) {
        LogMsg(2, "HeroActivate (hero %d, agent %d, inventoryId %d, aiMode %d): Hero already activated", (int)hero,
               (int)agent, (int)inventoryId, (int)aiMode);
        return;
    }
    HeroData* charHeroData = FindHero(hero);
    if (!charHeroData) {
        // The server names the hero: one the pool does not hold is dropped.
        LogMsg(2, "HeroActivate (hero %d, agent %d): Hero not in hero pool", (int)hero, (int)agent);
        return;
    }
    // The link is kept on both sides: the pool record names the agent and the active entry names
    // the hero. Deactivate undoes both.
    charHeroData->agent = agent;
    HeroActive& active = CharSortedInsert(context->heroActive, agent, ActiveKey);
    // The command point starts at infinity, meaning that no move has been ordered yet.
    active = HeroActive{hero, agent, inventoryId, aiMode, Point{CharInf(), CharInf(), 0, 0}, 0};
    CharBroadcast(UI_MSG_HERO_ACTIVATED, &active);
}

void HeroDeactivate(uint32_t agent) {
    if (!FindActive(agent)) {
        LogMsg(2, "HeroDeactivate (agent %d): Hero not activated", (int)agent);
        return;
    }
    Deactivate(agent);
}

// For an agent that goes away. Unlike in HeroDeactivate, an agent that is no active hero is normal
// here and is not logged.
void HeroRemoveAgent(uint32_t agent) {
    if (FindActive(agent))
        Deactivate(agent);
}

void HeroDisable(uint32_t hero) {
    HeroData* data = FindHero(hero);
    if (!data) {
        LogMsg(2, "HeroDisable (hero %d): Hero not in hero pool", (int)hero);
        return;
    }
    // Only bit 0 is set, so other flags survive. The change is broadcast even if the hero was
    // disabled already.
    data->flags |= 1;
    CharBroadcast(UI_MSG_HERO_DISABLED, data);
}

void HeroEnable(uint32_t hero) {
    HeroData* data = FindHero(hero);
    if (!data) {
        LogMsg(2, "HeroEnable (hero %d): Hero not in hero pool", (int)hero);
        return;
    }
    data->flags &= ~1u;
    CharBroadcast(UI_MSG_HERO_ENABLED, data);
}

void HeroSetValue(uint32_t hero, uint32_t value) {
    HeroData* data = FindHero(hero);
    if (!data) {
        LogMsg(2, "HeroEnable (hero %d): Hero not in hero pool", (int)hero);
        return;
    }
    // The other four values stay as HeroDataAdd stored them.
    data->values[3] = value;
    CharBroadcast(UI_MSG_CHAR_RECORD_CHANGED, data);
}

// An agent that is no active hero is ignored without a log or a broadcast.
void HeroSetAiMode(uint32_t agent, uint32_t mode) {
    if (HeroActive* active = FindActive(agent)) {
        active->aiMode = mode;
        CharBroadcast(UI_MSG_HERO_AI_MODE_CHANGED, active);
    }
}

void HeroSetExtra(uint32_t agent, uint32_t value) {
    if (HeroActive* active = FindActive(agent)) {
        active->extra = value;
        CharBroadcast(UI_MSG_HERO_TARGET_CHANGED, active);
    }
}

void CommandMoveToPoint(uint32_t agent, const Point& point) {
    HeroActive* active = FindActive(agent);
    if (!active) {
        LogMsg(2, "CommandMoveToPoint (agent %d, point %f, %f): Hero not activated", (int)agent, (double)point.x,
               (double)point.y);
        return;
    }
    // The point is kept in the active entry as well as broadcast, so a window opened later can
    // still read it through CharCliAgentGetHero.
    active->commandPoint = point;
    // Listeners read the agent followed by the point from this local, so the order of the fields
    // matters and the pointer must not be kept after the broadcast.
    struct {
        uint32_t agent;
        Point    point;
    } msg = {agent, point};
    CharBroadcast(UI_MSG_HERO_COMMAND_MOVE, &msg);
}

void HeroSetLevel(uint32_t agent, uint32_t level) {
    HeroActive* active = FindActive(agent);
    if (!active)
        return;
    // The level belongs to the pool record, but the caller gives an agent, so the way leads
    // through the active entry. No message is broadcast for this change.
    HeroData* heroData = FindHero(active->hero);
    ASSERT(heroData);
    heroData->level = level;
}

// Builds the hero's look from what the player wears, in layers: the equipped items first, then a
// body costume, then a head costume. Later layers overwrite earlier ones, so their order matters.
void HeroUseOwnLook(uint32_t hero, uint32_t hasLook) {
    HeroData* data = FindHero(hero);
    if (!data) {
        LogMsg(2, "HeroEnable (hero %d): Hero not in hero pool", (int)hero);
        return;
    }
    data->hasLook = hasLook;
    // All pieces are cleared first, so an empty equipment slot gives 0 and not the piece of an
    // earlier look.
    memset(data->lookItems, 0, sizeof(data->lookItems));
    memset(data->lookDyes, 0, sizeof(data->lookDyes));
    // Switching the look off ends here, with the pieces cleared and the stored name left
    // unchanged.
    if (!hasLook)
        return;
    const CharCliSession& session = CharSession();
    uint32_t              inventory = session.itemGetPlayerInventoryId();
    // Look piece i comes from equipment slot i + 2, so slot 4 fills piece 2.
    static const uint32_t slots[5] = {2, 3, 4, 5, 6};
    for (uint32_t i = 0; i < 5; ++i) {
        uint32_t        item = session.itemInventoryGetEquipped(inventory, slots[i]);
        CharCliItemData itemData;
        if (item && session.itemGetData(item, &itemData)) {
            // Two numbers share one value, the look code in the upper 16 bits and the key in the
            // lower: code 3 with key 0x12 gives 0x00030012. The key must fit in 16 bits or it
            // would run into the code.
            data->lookItems[i] = (itemData.lookCode << 16) | itemData.key;
            data->lookDyes[i] = itemData.dye;
        }
    }
    Context* context = CharCliContext();
    uint32_t profession = CHAR_PROFESSION_UNKNOWN;
    // After a reset the player table can be shorter than the id requires. The profession then
    // stays unknown.
    if (context->controlledPlayerId < context->players.Count())
        profession = CharDataAppearanceUnpack(CHAR_APPEARANCE_PROFESSION,
                                              context->players[context->controlledPlayerId].data.appearance);
    // The profession selects an entry in the costume look-ups below, so a value outside the range
    // is replaced by 0.
    if (profession >= CHAR_PROFESSIONS)
        profession = 0;
    CharCliItemData costume;
    uint32_t        body = session.itemInventoryGetEquipped(inventory, 7);
    // The order of the tests matters: the costume data is filled only when the visibility bit is
    // set and an item is worn, and it is read only if that call succeeds.
    if ((context->statVis & 0x10) && body && session.itemGetData(body, &costume)) {
        // An item that belongs to no body set gives 0, and the look of the equipped items stays.
        if (uint32_t set = ConstCostumeFindBodySet(costume.key, 0)) {
            // Each pair is a look piece and the body slot that supplies it, so piece 0 takes slot
            // 3. Piece 2 is missing on purpose of the layout: the head costume below fills it.
            static const uint32_t parts[4][2] = {{0, 3}, {1, 1}, {3, 0}, {4, 2}};
            for (const auto& part : parts) {
                data->lookItems[part[0]] = ConstCostumeGetBodySlot(set, profession, part[1]);
                data->lookDyes[part[0]] = costume.dye;
            }
        }
    }
    uint32_t head = session.itemInventoryGetEquipped(inventory, 8);
    // The costume variable is used again for the head item, so the body's dye must have been
    // stored before this call.
    if ((context->statVis & 0x40) && head && session.itemGetData(head, &costume)) {
        if (uint32_t set = ConstCostumeFindHatSet(costume.key, 0)) {
            data->lookItems[2] = ConstCostumeGetHat(set, profession);
            data->lookDyes[2] = costume.dye;
        }
    }
    const wchar_t* name = CharCliPlayerGetCharName(context->controlledPlayerId);
    // A player without a record or a name gives an empty hero name, since the copy needs a string
    // to read.
    StrCopy(data->name, name ? name : L"", 20);
}

// Start the cursor at 0 and call until null. With two heroes the calls give entries 0 and 1, then
// null with the cursor left at 2. The pool must not change during the walk, or entries could be
// skipped or repeated.
const HeroData* CharCliHeroEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    return *cursor < context->heroPool.Count() ? &context->heroPool[(*cursor)++] : nullptr;
}
uint32_t CharCliHeroGetCount() { return CharCliContext()->heroPool.Count(); }
const HeroData*   CharCliHeroGetData(uint32_t hero) { return FindHero(hero); }
const HeroActive* CharCliAgentGetHero(uint32_t agent) { return FindActive(agent); }
const HeroData*   CharCliHeroPoolEnum(uint32_t* cursor) { return CharCliHeroEnum(cursor); }
uint32_t          CharCliHeroPoolGetCount() { return CharCliContext()->heroPool.Count(); }
uint32_t          CharCliHeroGetActiveCount() { return CharCliContext()->heroActive.Count(); }
// An unknown hero gives 0, the same answer as an enabled one.
uint32_t CharCliHeroTestFlag(uint32_t hero) {
    const HeroData* data = FindHero(hero);
    return data ? data->flags & 1 : 0;
}

// --- Pets -------------------------------------------------------------------------------------

void PetAdd(uint32_t agent, uint32_t owner, const wchar_t* name, uint32_t value1, uint32_t value2, uint32_t aiMode) {
    // Both checks come before the insert, so a refused pet leaves no half-filled record. A null
    // name is allowed and is stored as an empty text.
    if ((name && !CharTextPlain("PetAdd", agent, name)) || !CharBoundAgent(CHAR_BOUND_PETS, agent, "PetAdd"))
        return;
    bool     existed;
    PetData& pet = CharSortedInsert(CharCliContext()->pets, agent, PetKey, &existed);
    if (existed) {
        LogMsg(2, "PetAdd (agent %d, aiMode %d): Pet already added", (int)agent, (int)aiMode);
        return;
    }
    pet.agent = agent;
    pet.owner = owner;
    pet.name.Set(name ? name : L"");
    pet.value1 = value1;
    pet.value2 = value2;
    pet.aiMode = aiMode;
    // Listeners get the agent and the mode only, and can read the rest through CharCliPetGetData
    // because the record is already complete.
    uint32_t msg[2] = {agent, aiMode};
    CharBroadcast(UI_MSG_PET_ADDED, msg);
}

void PetRemove(uint32_t agent) {
    if (!RemoveKeyed(CharCliContext()->pets, agent, PetKey)) {
        LogMsg(2, "PetRemove (agent %d): Pet not added", (int)agent);
        return;
    }
    // The agent id itself travels in the pointer argument, so listeners must cast it back and not
    // dereference it.
    CharBroadcast(UI_MSG_PET_REMOVED, (void*)(uintptr_t)agent);
}

// For a pet whose agent goes away: neither a missing entry nor the removal is reported.
void PetRemoveAgent(uint32_t agent) { RemoveKeyed(CharCliContext()->pets, agent, PetKey); }

void PetRename(uint32_t agent, const wchar_t* name) {
    PetData* pet = FindPet(agent);
    if (!pet) {
        LogMsg(2, "PetRename (agent %d): Pet data not reported", (int)agent);
        return;
    }
    // A refused text keeps the old name, and no rename is broadcast.
    if (name && !CharTextPlain("PetRename", agent, name))
        return;
    pet->name.Set(name ? name : L"");
    CharBroadcast(UI_MSG_PET_RENAMED, (void*)(uintptr_t)agent);
}

void PetSetAiMode(uint32_t agent, uint32_t mode) {
    // A mode for an agent without a pet record is dropped silently, unlike a rename.
    if (PetData* pet = FindPet(agent)) {
        pet->aiMode = mode;
        uint32_t msg[2] = {agent, mode};
        CharBroadcast(UI_MSG_PET_AI_MODE_CHANGED, msg);
    }
}

void PetSetExtra(uint32_t agent, uint32_t value) {
    if (PetData* pet = FindPet(agent)) {
        pet->extra = value;
        uint32_t msg[2] = {agent, value};
        CharBroadcast(UI_MSG_PET_TARGET_CHANGED, msg);
    }
}

const PetData* CharCliPetGetData(uint32_t agent) { return FindPet(agent); }

const PetData* CharCliPetEnum(uint32_t* cursor) {
    Context* context = CharCliContext();
    return *cursor < context->pets.Count() ? &context->pets[(*cursor)++] : nullptr;
}

// --- Professions ------------------------------------------------------------------------------

void ProfessionSet(uint32_t agent, uint32_t primary, uint32_t secondary, uint32_t pvpFlag) {
    if (!CharBoundAgent(CHAR_BOUND_PROFESSIONS, agent, "ProfessionSet"))
        return;
    bool        existed;
    Profession& record = CharSortedInsert(CharCliContext()->professions, agent, ProfessionKey, &existed);
    // Only a new record is blanked. An existing one keeps the secondary bits that
    // OnProfessionSecondaryBits stored.
    if (!existed)
        record = Profession{agent, 0, 0, 0, 0};
    record.primary = primary;
    record.secondary = secondary;
    record.pvpFlag = pvpFlag ? 1 : 0;
    // The message leaves out the PvP flag, so a listener that needs it must look the record up.
    uint32_t msg[3] = {agent, primary, secondary};
    CharBroadcast(UI_MSG_AGENT_PROFESSIONS_CHANGED, msg);
}

void OnProfessionSecondaryBits(uint32_t agent, uint32_t bits) {
    // The bits are accepted only for an agent that ProfessionSet has already recorded. No record
    // is made for them here.
    Profession* record = CharSortedGet(CharCliContext()->professions, agent, ProfessionKey);
    if (!record) {
        LogMsg(2, "OnProfessionSecondaryBits (agent %d, secondaryBits %d): Agent not found in sort array", (int)agent,
               (int)bits);
        return;
    }
    record->secondaryBits = bits;
    uint32_t msg[2] = {agent, bits};
    CharBroadcast(UI_MSG_PROFESSION_SECONDARY_CHANGED, msg);
}

void ProfessionRemove(uint32_t agent) { RemoveKeyed(CharCliContext()->professions, agent, ProfessionKey); }

const Profession* CharCliProfessionFind(uint32_t agent) {
    return CharSortedGet(CharCliContext()->professions, agent, ProfessionKey);
}

uint32_t CharCliAgentGetProfessionPrimary(uint32_t agent) {
    const Profession* record = CharCliProfessionFind(agent);
    // An agent without a record gives the unknown value, so it can be told apart from an agent
    // whose stored profession is 0.
    return record ? record->primary : CHAR_PROFESSION_UNKNOWN;
}

uint32_t CharCliAgentGetProfessionSecondary(uint32_t agent) {
    const Profession* record = CharCliProfessionFind(agent);
    return record ? record->secondary : CHAR_PROFESSION_UNKNOWN;
}

bool CharCliAgentHasProfession(uint32_t agent, uint32_t profession) {
    const Profession* record = CharCliProfessionFind(agent);
    // Without a record the answer is false for every profession, even when asked for
    // CHAR_PROFESSION_UNKNOWN.
    return record && (record->primary == profession || record->secondary == profession);
}

// --- Morale -----------------------------------------------------------------------------------

void MoraleSet(uint32_t agent, uint32_t value) {
    if (!CharBoundAgent(CHAR_BOUND_MORALE, agent, "MoraleSet"))
        return;
    // A known agent is simply updated, so repeated values are normal here and not logged as
    // duplicates.
    Morale& entry = CharSortedInsert(CharCliContext()->morale, agent, MoraleKey);
    entry.agent = agent;
    entry.morale = value;
    uint32_t msg[2] = {agent, value};
    CharBroadcast(UI_MSG_AGENT_MORALE_CHANGED, msg);
}

uint32_t MoraleGet(uint32_t agent) {
    const Morale* entry = CharSortedGet(CharCliContext()->morale, agent, MoraleKey);
    // An agent never reported gives 0, which cannot be told from a stored 0.
    return entry ? entry->morale : 0;
}

// --- Henchmen available in the outpost --------------------------------------------------------

void HenchmanAvailableSet(uint32_t agent, uint32_t available) {
    TArray<uint32_t>& list = CharCliContext()->henchmenAvailable;
    uint32_t          at = 0;
    // This list is not sorted, hence the plain search. The index ends at the count when the agent
    // is not listed.
    while (at < list.Count() && list[at] != agent)
        ++at;
    const bool listed = at < list.Count();
    // The first matching reason wins, and the later tests rely on the earlier ones having failed.
    // With a list of 7 and 9, adding 9 again gives "already listed" and removing 8 gives "not
    // listed".
    const char* fault = !agent || agent >= CHAR_MAX_AGENT_ID ? "not an agent id"
                        : available > 1                     ? "availability neither 0 nor 1"
                        : available && listed               ? "already listed"
                        : !available && !listed             ? "not listed"
                        : available && list.Count() >= CHAR_HENCHMEN_AVAILABLE_MAX ? "the list is full"
                                                                                   : nullptr;
    if (fault) {
        LogMsg(2, "Henchmen available: agent %u (%u): %s, dropped", agent, available, fault);
        return;
    }
    // The checks above leave two cases: an agent to add that is not listed, or one to remove whose
    // index is valid.
    if (available)
        list.Add(agent);
    else
        list.RemoveAt(at);
    // The pointer leads to the parameter of this call, so listeners must read the agent during the
    // broadcast.
    CharBroadcast(available ? UI_MSG_HENCHMAN_AVAILABLE_ADDED : UI_MSG_HENCHMAN_AVAILABLE_REMOVED, &agent);
}

// At the end of the list it returns false and leaves both the cursor and the agent output
// unchanged.
bool CharCliHenchmanEnum(uint32_t* cursor, uint32_t* agent) {
    const TArray<uint32_t>& list = CharCliContext()->henchmenAvailable;
    if (*cursor >= list.Count())
        return false;
    *agent = list[(*cursor)++];
    return true;
}
