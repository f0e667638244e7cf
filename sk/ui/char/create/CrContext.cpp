// The creation context (see CrContext.h): choices, request gating and the
// appearance helpers shared by the pickers and the random appearance.
#include "sk/ui/char/create/CrContext.h"

#include "base/os/Err.h"
#include "base/rtl/Rand.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"
#include "engine/frame/Frame.h"
#include "engine/sound/Snd.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/composite/CompositeData.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/shared/UiIcon.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t PREF_FLAG_CREATE_NEW   = 13;
constexpr uint32_t PREF_FLAG_CREATE_PVP   = 14;
constexpr uint32_t PREF_FLAG_CREATE_15    = 15;
constexpr uint32_t PREF_FLAG_CREATE_16    = 16;
constexpr uint32_t MUSIC_STATE_PROFESSION = 4;

// Indexed by creation slot and giving the item-client slot, so creation slot 0 is item slot 4 and
// creation slot 5 is item slot 0. ITEM_EQUIP_SLOTS marks a slot with no item-client counterpart,
// and no colour may be sent for it.
const uint32_t s_itemSlotOf[EQUIPMENT_SLOTS] = {4, 2, 3, 6, 5, 0, 1, ITEM_EQUIP_SLOTS, ITEM_EQUIP_SLOTS};

// Indexed by profession. Entry 0 only fills the index, since requests assert on profession 0 and
// answers ignore it.
const uint32_t s_professionMusic[CR_PROFESSIONS] = {0,          0xbd8403a2, 0xbfc032e8, 0x84342cb6,
                                                    0x4362d1c8, 0xc7b94686, 0x57339eec, 0xa068cdb1,
                                                    0xd22a5138, 0xbd6a64dc, 0xbec4444d};

void     DefaultSendColor(uint32_t itemSlot, uint32_t color) { ItemCliSetEquipColor(itemSlot, color); }
// Without an inventory id it reports 0, nothing equipped, and CrContextGetItem then falls back to
// the item recorded in the context.
uint32_t DefaultEquipped(uint32_t itemSlot) {
    uint32_t inventory = ItemCliGetPlayerInventoryId();
    return inventory ? ItemCliInventoryGetEquipped(inventory, itemSlot) : 0;
}
uint32_t DefaultItemSlotOf(uint32_t itemId) { return ItemCliGetEquipSlot(itemId); }
uint32_t DefaultPlayerAgent() { return CharCliPlayerGetAgent(MissionCliGetPlayerId()); }

// The initializer is positional, so its order must match the member order of CrContextNet.
const CrContextNet s_defaultNet = {CharCliCharCreateRequest, DefaultSendColor,  TimeGetMs,
                                   DefaultEquipped,          DefaultItemSlotOf, MissionCliCreateCharacter,
                                   GcApiPlayCharacter,       GcApiGetCharacter, DefaultPlayerAgent};
// The working copy of the table. The context logic takes its clock, sends and item lookups from
// here, so replacing it redirects them together.
CrContextNet       s_net        = s_defaultNet;

void Broadcast(uint32_t msgId, uintptr_t param = 0) { FrameBroadcastMsg(msgId, (void*)param, nullptr); }

// Broadcasts CREATE_MSG_CAN_CREATE_CHANGED when the answer changed over the
// guard's lifetime.
class CCanCreateGuard {
public:
    // Must be constructed before the first change to the fields CrContextCanCreate reads, or
    // m_before already holds the new answer. Guards may nest; each compares with the answer at its
    // own start, so listeners should read the answer again and not count messages.
    explicit CCanCreateGuard(const CCrContext* c) : m_context(c), m_before(CrContextCanCreate(c)) {}
    ~CCanCreateGuard() {
        if (CrContextCanCreate(m_context) != m_before)
            Broadcast(CREATE_MSG_CAN_CREATE_CHANGED);
    }

private:
    const CCrContext* m_context;
    bool              m_before;
};

void SwitchMusic(const CCrContext* c) {
    if (c->profession < CR_PROFESSIONS)
        SndSetMusicState(MUSIC_STATE_PROFESSION, (int32_t)s_professionMusic[c->profession]);
}

// The word of the current race, sex and profession. Each combination keeps its own word, so a
// player who switches away and back finds the earlier choices again. Changing any of the three
// makes the next call refer to another word.
uint32_t& CurrentWord(CCrContext* c) { return c->words[c->race][c->sex][c->profession]; }

// Starts a profession request and marks it pending; CrContextApplyProfession ends it when the
// answer comes. c->profession keeps its old value until then. Callers check netRequestPending
// first, because only one request may be under way.
void SendProfession(CCrContext* c, uint32_t profession) {
    CCanCreateGuard guard(c);
    if (c->netRequestPending)
        ErrAssert("!m_netRequestPending", __FILE__, __LINE__);
    // The request replaces whatever was queued, so the tick does not send it a second time.
    c->professionWaiting = CR_PROFESSION_NONE;
    c->lastProfessionMs  = s_net.nowMs();
    c->netRequestPending = 1;
    // A PvP character is sent with chapter 0, whatever chapter the context holds.
    s_net.sendProfession((c->flags & CR_FLAG_PVP) ? 0 : c->chapter, profession);
    // The colours follow the profession request directly and bypass the colour interval. They do
    // not mark their slots as outstanding.
    for (uint32_t slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        if (s_itemSlotOf[slot] < ITEM_EQUIP_SLOTS)
            s_net.sendColor(s_itemSlotOf[slot], c->colors[slot].color);
    }
}

// Sends the slot's colour as it is now, so several changes made while waiting end in one send of
// the last one. The slot must have an item-client counterpart; callers test this before they send
// or queue.
void SendColor(CCrContext* c, uint32_t slot) {
    CCanCreateGuard guard(c);
    c->slotsOutstanding |= 1u << slot;
    c->lastColorMs       = s_net.nowMs();
    c->netRequestPending = 1;
    s_net.sendColor(s_itemSlotOf[slot], c->colors[slot].color);
    // Flag 1 was set by CrContextSetItemColor when the colour changed; it is cleared once that
    // colour is sent.
    c->colors[slot].flags = 0;
}

// An eligible index of a hair or skin list, drawn uniformly; count when none.
// The flag table is flat over every race and profession, so the list's own
// flags start at its first entry.
uint32_t DrawEligible(uint32_t count, uint32_t first, uint32_t (*flags)(uint32_t), uint32_t tableSize) {
    // Collects list positions, not table positions, and at most the first 64 eligible ones. The
    // test against tableSize keeps the flag lookup inside the table.
    uint32_t eligible[64], n = 0;
    for (uint32_t i = 0; i < count && n < 64; ++i) {
        if (first + i < tableSize && (flags(first + i) & 1))
            eligible[n++] = i;
    }
    // If positions 1, 3 and 4 are eligible and the random number is 7, 7 % 3 = 1 picks position 3.
    // Returning count for "none" lets the caller test for index >= count, which also covers an
    // empty list.
    return n ? eligible[RandGetUnsigned() % n] : count;
}

// The item is cleared before the broadcast, so that a listener reading the context sees the new
// state.
void ClearItemSlot(CCrContext* c, uint32_t slot) {
    c->items[slot] = 0;
    c->slotsOutstanding &= ~(1u << slot);
    Broadcast(CREATE_MSG_EQUIPMENT_CHANGED, slot);
}

}  // namespace

// Null restores the default table. The table is copied, so the caller's may go away afterwards.
void CrContextSetNetForTest(const CrContextNet* net) { s_net = net ? *net : s_defaultNet; }

const CrContextNet& CrNet() { return s_net; }

uint32_t CrEquipmentItemSlot(uint32_t slot) { return slot < EQUIPMENT_SLOTS ? s_itemSlotOf[slot] : ITEM_EQUIP_SLOTS; }

// The inverse of CrEquipmentItemSlot; EQUIPMENT_SLOTS means not found.
uint32_t CrEquipmentSlotOfItemSlot(uint32_t itemSlot) {
    for (uint32_t slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        // The range test matters: without it, an itemSlot of ITEM_EQUIP_SLOTS would match the
        // first creation slot that has no counterpart.
        if (itemSlot < ITEM_EQUIP_SLOTS && s_itemSlotOf[slot] == itemSlot)
            return slot;
    }
    return EQUIPMENT_SLOTS;
}

// Packing all ones gives the mask of the slot's bits, which are cleared before the new value goes
// in. If a slot took bits 4 to 7, setting 5 in 0x1234 would clear it to 0x1204 and give 0x1254.
uint32_t CrWordSet(uint32_t word, uint32_t slot, uint32_t value) {
    return (word & ~CharCliAppearancePack(slot, 0xFFFFFFFF)) | CharCliAppearancePack(slot, value);
}

// --- Lifecycle -------------------------------------------------------------------------------------

CCrContext* CrContextCreate(uint32_t pregameFrame) {
    CCrContext* c = new (std::nothrow) CCrContext();
    if (!c)
        return nullptr;
    // CCrContext has to stay plain data for this: the memset would overwrite any member that has a
    // constructor of its own. The fields whose start value is not zero are set after it.
    memset(c, 0, sizeof(*c));
    c->pregameFrame      = pregameFrame;
    c->state             = CREATE_STATE_NONE;
    c->sex               = RandGetUnsigned() & 1;
    c->profession        = 1;
    c->professionWaiting = CR_PROFESSION_NONE;
    // The text system's gender has to follow c->sex; CrContextSetSex repeats this call on each
    // change.
    TextSetPlayerFeminine(c->sex == 1 ? 1 : 0);
    PrefSetFlag(PREF_FLAG_CREATE_NEW, 1);
    PrefSetFlag(PREF_FLAG_CREATE_15, 0);
    PrefSetFlag(PREF_FLAG_CREATE_16, 0);
    // Every combination gets its word now, so later switches need no drawing. Profession 0 has no
    // choices and gets the word 0.
    for (uint32_t race = 0; race < CR_RACES; ++race)
        for (uint32_t sex = 0; sex < CR_SEXES; ++sex)
            for (uint32_t profession = 0; profession < CR_PROFESSIONS; ++profession)
                c->words[race][sex][profession] = CrRandomAppearance(race, profession, sex);
    uint32_t colors = ConstItemColorGetCreationCount();
    // The test avoids a modulo by zero when there are no creation colours.
    uint32_t color  = colors ? ConstItemColorGetCreation(RandGetUnsigned() % colors) : 0;
    // All slots start in the same colour. Nothing is queued here; the colours first go out with a
    // profession request.
    for (CrColorRecord& record : c->colors)
        record.color = color;
    return c;
}

void CrContextDestroy(CCrContext* context) {
    if (!context)
        ErrAssert("context", __FILE__, __LINE__);
    delete context;
}

// Unlike CrContextSetFlags this sends no broadcast. The flag affects later calls: the chapter sent
// with a profession, and whether an empty slot's colour is sent.
void CrContextSetPvp(CCrContext* c, bool pvp) {
    c->flags = pvp ? c->flags | CR_FLAG_PVP : c->flags & ~CR_FLAG_PVP;
    PrefSetFlag(PREF_FLAG_CREATE_PVP, pvp ? 1 : 0);
}

// --- Choices ---------------------------------------------------------------------------------------

void CrContextSetState(CCrContext* c, uint32_t state) {
    if (state >= CREATE_STATES)
        ErrAssert("state < CREATE_STATES", __FILE__, __LINE__);
    if (state == c->state)
        return;
    // Stored before the music and the broadcast, so that both work with the new state.
    c->state = state;
    // State 1 plays the profession's music. CrContextApplyProfession switches it again if the
    // profession changes while this state is shown.
    if (state == 1)
        SwitchMusic(c);
    Broadcast(CREATE_MSG_STATE_CHANGED);
}

void CrContextSetChapter(CCrContext* c, uint32_t chapter) {
    if (chapter > 3)
        ErrAssert("chapter <= 3", __FILE__, __LINE__);
    CCanCreateGuard guard(c);
    c->chapter = chapter;
    // Chapters 1 to 3 select races 0 to 2. Chapter 0 leaves race and profession alone and sends
    // nothing.
    if (chapter) {
        c->race         = chapter - 1;
        // c->race has already changed, so CurrentWord now means the new race's word, and its race
        // field is set to match.
        CurrentWord(c)  = CrWordSet(CurrentWord(c), APPEARANCE_RACE, c->race);
        // The profession is kept only if its own chapter is the new one; otherwise the choice
        // falls back to profession 1.
        uint32_t wanted = ConstCharGetProfessionChapter(c->profession) == chapter ? c->profession : 1;
        // A request under way may not be overtaken, so the choice waits for CrContextTick. A
        // chapter change otherwise goes out at once, without the debounce that
        // CrContextRequestProfession applies.
        if (c->netRequestPending || c->closing) {
            c->professionWaiting = wanted;
            c->lastProfessionMs  = s_net.nowMs();
        } else {
            SendProfession(c, wanted);
        }
    }
    Broadcast(CREATE_MSG_CHAPTER_CHANGED, chapter);
}

// Sends at once if nothing is under way and the debounce time has passed, otherwise queues. The
// queue holds one profession: a newer request replaces the older and restarts the wait, so quick
// clicking sends just the last choice.
void CrContextRequestProfession(CCrContext* c, uint32_t profession) {
    if (!profession || profession >= CR_PROFESSIONS)
        ErrAssert("profession && profession < CR_PROFESSIONS", __FILE__, __LINE__);
    CCanCreateGuard guard(c);
    uint32_t        now = s_net.nowMs();
    // Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10
    // is 32 ms.
    if (!c->netRequestPending && !c->closing && now - c->lastProfessionMs >= CR_PROFESSION_DEBOUNCE_MS) {
        SendProfession(c, profession);
        return;
    }
    c->professionWaiting = profession;
    c->lastProfessionMs  = now;
}

// Nothing is sent to the server. The other sex has its own stored word, which becomes the current
// one.
void CrContextSetSex(CCrContext* c, uint32_t sex) {
    if (sex >= CR_SEXES)
        ErrAssert("sex < CR_SEXES", __FILE__, __LINE__);
    if (sex == c->sex)
        return;
    c->sex = sex;
    TextSetPlayerFeminine(sex == 1 ? 1 : 0);
    Broadcast(CREATE_MSG_SEX_CHANGED);
}

void CrContextSetAppearanceValue(CCrContext* c, uint32_t slot, uint32_t value) {
    // Profession, sex and race also select which word is current, so they may be changed only
    // through their own functions.
    if (slot >= CHAR_APPEARANCES || slot == APPEARANCE_PROFESSION || slot == APPEARANCE_SEX || slot == APPEARANCE_RACE)
        ErrAssert("slot < CHAR_APPEARANCES && slot is a free choice", __FILE__, __LINE__);
    uint32_t word = CrWordSet(CurrentWord(c), slot, value);
    // Comparing whole words after packing means that a value which leaves the slot's bits as they
    // were causes no broadcast.
    if (word == CurrentWord(c))
        return;
    CurrentWord(c) = word;
    Broadcast(CREATE_MSG_APPEARANCE_CHANGED, slot);
}

// Takes a position in the list of choices; CrAppearanceValueFromIndex turns it into the stored
// value for the current race, sex and profession.
void CrContextSetAppearance(CCrContext* c, uint32_t slot, uint32_t index) {
    CrContextSetAppearanceValue(c, slot, CrAppearanceValueFromIndex(slot, index, c->race, c->sex, c->profession));
}

void CrContextSetItemColor(CCrContext* c, uint32_t slot, uint32_t color) {
    if (slot >= EQUIPMENT_SLOTS || color >= ITEM_COLORS)
        ErrAssert("slot < EQUIPMENT_SLOTS && color < ITEM_COLORS", __FILE__, __LINE__);
    if (c->colors[slot].color == color)
        return;
    CCanCreateGuard guard(c);
    const uint32_t  bit   = 1u << slot;
    c->colors[slot].color = color;
    c->colors[slot].flags |= 1;
    // Outside PvP the colour is always passed on. In PvP it is passed on only if the slot has an
    // item; otherwise it is just remembered.
    if (CrContextGetItem(c, slot) || !(c->flags & CR_FLAG_PVP)) {
        uint32_t now = s_net.nowMs();
        if (!c->netRequestPending && !c->closing && now - c->lastColorMs >= CR_COLOR_INTERVAL_MS &&
            s_itemSlotOf[slot] < ITEM_EQUIP_SLOTS) {
            SendColor(c, slot);
        } else if (s_itemSlotOf[slot] < ITEM_EQUIP_SLOTS) {
            // Waits for the tick, with the interval counted again from this change. While the bit
            // is set, CrContextCanCreate answers false.
            c->slotsWaiting |= bit;
            c->lastColorMs = now;
        }
        c->slotsRequested |= bit;
    } else {
        // There is no item to colour, so an earlier wait is dropped and does not hold up creation.
        c->slotsWaiting &= ~bit;
    }
}

void CrContextSetFlags(CCrContext* c, uint32_t flags) {
    // Broadcasts only if at least one of the bits is new.
    if ((c->flags | flags) == c->flags)
        return;
    c->flags |= flags;
    Broadcast(CREATE_MSG_FLAGS_CHANGED);
}

void CrContextClearFlags(CCrContext* c, uint32_t flags) {
    if (!(c->flags & flags))
        return;
    c->flags &= ~flags;
    Broadcast(CREATE_MSG_FLAGS_CHANGED);
}

void CrContextSetNameValid(CCrContext* c, bool valid) {
    CCanCreateGuard guard(c);
    c->nameValid = valid ? 1 : 0;
}

// Stops new sends: from here on, choices are queued and the tick returns early. A request already
// under way can still be answered.
void CrContextSetClosing(CCrContext* c) {
    CCanCreateGuard guard(c);
    c->closing = 1;
}

// A queued profession or colour blocks creation just as a pending request does, so the character
// is not created ahead of a choice that has yet to be sent.
bool CrContextCanCreate(const CCrContext* c) {
    return c->nameValid && !c->netRequestPending && !c->slotsWaiting && c->professionWaiting == CR_PROFESSION_NONE;
}

// --- Answers and the tick --------------------------------------------------------------------------

void CrContextApplyProfession(CCrContext* c, uint32_t profession) {
    if (!profession || profession >= CR_PROFESSIONS)
        return;
    CCanCreateGuard guard(c);
    c->profession = profession;
    // netRequestPending is still set during these broadcasts. A listener that asks for another
    // profession is therefore queued; if it were sent at once, the line that clears the flag below
    // would wipe out its pending mark.
    Broadcast(CREATE_MSG_PROFESSION_CHANGED);
    Broadcast(CREATE_MSG_APPEARANCE_CHANGED, APPEARANCE_PROFESSION);
    c->netRequestPending = 0;
    if (c->state == 1)
        SwitchMusic(c);
}

void CrContextItemAdded(CCrContext* c, uint32_t itemId) {
    CCanCreateGuard guard(c);
    UiIconReleaseItem(itemId);
    uint32_t slot = CrEquipmentSlotOfItemSlot(s_net.itemSlotOf(itemId));
    // An item that fits no creation slot is not recorded, but it still ends the pending request.
    if (slot < EQUIPMENT_SLOTS) {
        c->items[slot] = itemId;
        c->slotsOutstanding &= ~(1u << slot);
        Broadcast(CREATE_MSG_EQUIPMENT_CHANGED, slot);
    }
    c->netRequestPending = 0;
}

void CrContextItemRemoved(CCrContext* c, uint32_t itemId) {
    CCanCreateGuard guard(c);
    for (uint32_t slot = 0; slot < EQUIPMENT_SLOTS; ++slot) {
        // Empty slots hold 0, so without the itemId test an id of 0 would match the first empty
        // slot.
        if (itemId && c->items[slot] == itemId) {
            ClearItemSlot(c, slot);
            break;
        }
    }
    c->netRequestPending = 0;
}

// Sends at most one queued choice per call, and none while a request is under way. It has to be
// called regularly, since nothing else empties the queues.
void CrContextTick(CCrContext* c) {
    if (c->closing || c->netRequestPending)
        return;
    uint32_t now = s_net.nowMs();
    if (c->professionWaiting != CR_PROFESSION_NONE) {
        if (now - c->lastProfessionMs >= CR_PROFESSION_DEBOUNCE_MS)
            SendProfession(c, c->professionWaiting);
        // A waiting profession holds back the colours, even during its debounce time; its request
        // sends all mapped colours anyway.
        return;
    }
    if (c->slotsWaiting && now - c->lastColorMs > CR_COLOR_INTERVAL_MS - 1) {
        // Finds the lowest waiting slot: a mask of 10100 in binary gives slot 2. The loop ends
        // because the mask is not zero here.
        uint32_t slot = 0;
        while (!(c->slotsWaiting & (1u << slot)))
            ++slot;
        CCanCreateGuard guard(c);
        c->slotsWaiting &= ~(1u << slot);
        SendColor(c, slot);
    }
}

// --- Getters ---------------------------------------------------------------------------------------

uint32_t CrContextGetWord(const CCrContext* c) { return c->words[c->race][c->sex][c->profession]; }

// Sex and profession are free, but the race is the current one. An index out of range gives the
// word 0.
uint32_t CrContextGetWordOf(const CCrContext* c, uint32_t sex, uint32_t profession) {
    return sex < CR_SEXES && profession < CR_PROFESSIONS ? c->words[c->race][sex][profession] : 0;
}

uint32_t CrContextGetAppearance(const CCrContext* c, uint32_t slot) {
    return CharCliAppearanceUnpack(slot, CrContextGetWord(c));
}

uint32_t CrContextGetItem(const CCrContext* c, uint32_t slot) {
    if (slot >= EQUIPMENT_SLOTS)
        return 0;
    // What the item client reports as equipped goes before the item recorded from the add and
    // remove answers. A slot without a counterpart has only the record.
    uint32_t equipped = s_itemSlotOf[slot] < ITEM_EQUIP_SLOTS ? s_net.equippedItem(s_itemSlotOf[slot]) : 0;
    return equipped ? equipped : c->items[slot];
}

uint32_t CrContextGetColor(const CCrContext* c, uint32_t slot) {
    return slot < EQUIPMENT_SLOTS ? c->colors[slot].color : 0;
}

bool CrContextIsSlotBusy(const CCrContext* c, uint32_t slot) {
    // Busy covers both stages: the colour is queued, or it was sent and its item has not come
    // back.
    return slot < EQUIPMENT_SLOTS && ((c->slotsWaiting | c->slotsOutstanding) & (1u << slot));
}

// --- Appearance choices ----------------------------------------------------------------------------

uint32_t CrAppearanceChoiceCount(uint32_t race, uint32_t sex, uint32_t profession, uint32_t slot) {
    // Zero choices also stands for invalid arguments, so callers must test the count before using
    // it as a divisor.
    if (race >= CR_RACES || sex >= CR_SEXES || !profession || profession >= CR_PROFESSIONS)
        return 0;
    uint32_t count = 0;
    switch (slot) {
    case APPEARANCE_FACE:
        // A failed lookup counts as no choices.
        return CompositeGetChoiceCount(sex ? 10 : 11, race, profession, &count) ? count : 0;
    case APPEARANCE_HAIR_STYLE:
        return CompositeGetChoiceCount(sex ? 12 : 13, race, profession, &count) ? count : 0;
    case APPEARANCE_HAIR_COLOR:
        // Called for the count alone; the returned colours are not used.
        ConstColorHairGet(race, sex, profession, &count);
        return count;
    case APPEARANCE_SKIN_COLOR:
        ConstColorSkinGet(race, sex, profession, &count);
        return count;
    default:
        return 0;
    }
}

// Turns a position in a race's own list into the value stored in the word.
// CrAppearanceIndexFromValue is the inverse, and the two must be changed together.
uint32_t CrAppearanceValueFromIndex(uint32_t slot, uint32_t index, uint32_t race, uint32_t sex, uint32_t profession) {
    // Race 0 needs no translation, as its values equal its indices. Invalid arguments also return
    // the index unchanged.
    if (race == 0 || race >= CR_RACES || !profession || profession >= CR_PROFESSIONS || sex >= CR_SEXES)
        return index;
    switch (slot) {
    case APPEARANCE_HAIR_STYLE:
    case APPEARANCE_HAIR_COLOR:
    case APPEARANCE_SKIN_COLOR:
        return ConstCharUnmapChoice(slot, index, race, profession);
    case APPEARANCE_FACE: {
        // Faces are numbered through the races in turn. With 5 faces for race 0 and 4 for race 1,
        // index 2 of race 2 becomes 2 + 5 + 4 = 11.
        uint32_t value = index + ConstCharGetAppearanceCount(APPEARANCE_FACE, 0, profession, sex);
        if (race == 2)
            value += ConstCharGetAppearanceCount(APPEARANCE_FACE, 1, profession, sex);
        return value;
    }
    default:
        return index;
    }
}

uint32_t CrAppearanceIndexFromValue(uint32_t slot, uint32_t value, uint32_t race, uint32_t sex, uint32_t profession) {
    if (race == 0 || race >= CR_RACES || !profession || profession >= CR_PROFESSIONS || sex >= CR_SEXES)
        return value;
    switch (slot) {
    case APPEARANCE_HAIR_STYLE:
    case APPEARANCE_HAIR_COLOR:
    case APPEARANCE_SKIN_COLOR: {
        uint32_t count = ConstCharGetAppearanceCount(slot, race, profession, sex);
        // Searches by running the forward mapping on each index, so it cannot drift from
        // CrAppearanceValueFromIndex. A value not found is returned as it is and may be no valid
        // index.
        for (uint32_t i = 0; i < count; ++i) {
            if (CrAppearanceValueFromIndex(slot, i, race, sex, profession) == value)
                return i;
        }
        return value;
    }
    case APPEARANCE_FACE: {
        uint32_t before = ConstCharGetAppearanceCount(APPEARANCE_FACE, 0, profession, sex);
        if (race == 2)
            before += ConstCharGetAppearanceCount(APPEARANCE_FACE, 1, profession, sex);
        // Continues the example: value 11 less the 9 faces before race 2 gives index 2. A value
        // below the offset belongs to an earlier race and is returned unchanged, which avoids an
        // underflow.
        return value >= before ? value - before : value;
    }
    default:
        return value;
    }
}

// Draws list positions, then packs them as stored values. It returns 0 if any of the four lists
// offers nothing to draw.
uint32_t CrRandomAppearance(uint32_t race, uint32_t profession, uint32_t sex) {
    const uint32_t faces  = CrAppearanceChoiceCount(race, sex, profession, APPEARANCE_FACE);
    const uint32_t styles = CrAppearanceChoiceCount(race, sex, profession, APPEARANCE_HAIR_STYLE);
    const uint32_t hairs  = CrAppearanceChoiceCount(race, sex, profession, APPEARANCE_HAIR_COLOR);
    const uint32_t skins  = CrAppearanceChoiceCount(race, sex, profession, APPEARANCE_SKIN_COLOR);
    // Must come before the draws, which divide by these counts.
    if (!faces || !styles)
        return 0;
    const uint32_t face  = RandGetUnsigned() % faces;
    const uint32_t style = RandGetUnsigned() % styles;
    const uint32_t hair =
        DrawEligible(hairs, ConstColorHairGetFirst(race, profession), ConstColorHairGetFlags, CHAR_HAIR_COLORS);
    const uint32_t skin =
        DrawEligible(skins, ConstColorSkinGetFirst(race, profession), ConstColorSkinGetFlags, CHAR_SKIN_COLORS);
    // DrawEligible returns the count itself when no entry is eligible.
    if (hair >= hairs || skin >= skins)
        return 0;
    // Gives -8 to 7. A masked draw of 3 becomes -5, packed below as 0xFFFFFFFB, so the packing
    // must keep only the slot's own bits.
    const int32_t scale = (int32_t)(RandGetUnsigned() & 15) - 8;
    uint32_t      word  = 0;
    word = CrWordSet(word, APPEARANCE_FACE, CrAppearanceValueFromIndex(APPEARANCE_FACE, face, race, sex, profession));
    word = CrWordSet(word, APPEARANCE_HAIR_STYLE,
                     CrAppearanceValueFromIndex(APPEARANCE_HAIR_STYLE, style, race, sex, profession));
    word = CrWordSet(word, APPEARANCE_HAIR_COLOR,
                     CrAppearanceValueFromIndex(APPEARANCE_HAIR_COLOR, hair, race, sex, profession));
    word = CrWordSet(word, APPEARANCE_SKIN_COLOR,
                     CrAppearanceValueFromIndex(APPEARANCE_SKIN_COLOR, skin, race, sex, profession));
    word = CrWordSet(word, APPEARANCE_BODY_SCALE, (uint32_t)scale);
    word = CrWordSet(word, APPEARANCE_RACE, race);
    word = CrWordSet(word, APPEARANCE_PROFESSION, profession);
    return CrWordSet(word, APPEARANCE_SEX, sex);
}

// --- Picker keys and the slot order ----------------------------------------------------------------

uint32_t CrPickerKeyStep(uint32_t key, uint32_t l, uint32_t count) {
    // With no values there is nowhere to move, and the range check below could not hold.
    if (!count)
        return l;
    const int32_t d = (int32_t)count;
    int32_t       v = (int32_t)l;
    switch (key) {
    case 28:
        // One row on, four to a row. Past the end it returns to the top of the same column: with
        // 10 values, 7 goes to 11 and wraps to 7 % 4 = 3.
        v += 4;
        if (v >= d)
            v = (int32_t)l % 4;
        break;
    case 29:
        v = v - 1 < 0 ? d - 1 : v - 1;
        break;
    case 30:
        v = v + 1 >= d ? 0 : v + 1;
        break;
    case 31:
        v -= 4;
        if (v < 0) {
            // Wraps to the bottom of the same column by adding the size of the full grid. With 10
            // values that is 12: from 1, -3 becomes 9; from 3, -1 becomes 11, which lies past the
            // end, so one row less gives 7.
            v += (d + 3) / 4 * 4;
            if (v >= d)
                v -= 4;
        }
        break;
    default:
        return l;
    }
    // Holds for any l below count, which callers have to ensure.
    if (v < 0 || v >= d)
        ErrAssert("newValue >= 0 && newValue < (signed)valueCount", __FILE__, __LINE__);
    return (uint32_t)v;
}

// Builds the slot order with one entry added at its place by name. Each character is a slot number
// plus 1, so that slot 0 does not end the string. The names must be sorted as StrCmp sorts, with
// oldOrder in the same sequence.
void CrSlotOrderInsert(const wchar_t* oldOrder, const wchar_t* const* sortedNames, uint32_t n, const wchar_t* name,
                       uint32_t slot, wchar_t* out, uint32_t outChars) {
    if (!outChars)
        return;
    // Zeroes the whole buffer, and the loops below leave its last character alone, so the result
    // is terminated even when cut short. Since oldOrder is read after this, out must not overlap
    // it.
    memset(out, 0, outChars * sizeof(wchar_t));
    uint32_t oldLength = oldOrder ? (uint32_t)wcslen(oldOrder) : 0;
    uint32_t at        = n;
    for (uint32_t i = 0; i < n; ++i) {
        // Stops at the first greater name, so a name equal to existing ones goes after them.
        if (StrCmp(sortedNames[i], name) > 0) {
            at = i;
            break;
        }
    }
    uint32_t o = 0;
    for (uint32_t i = 0; i < n && o + 1 < outChars; ++i) {
        // With names A and C in the order 1, 2, adding B in slot 2 gives 1, 3, 2.
        if (i == at)
            out[o++] = (wchar_t)(slot + 1);
        // The room is tested again because the insertion may have taken the last place. Entries
        // that the old order lacks are filled with 0xFF.
        if (o + 1 < outChars)
            out[o++] = i < oldLength ? oldOrder[i] : (wchar_t)0xFF;
    }
    // No name was greater, or the list was empty, so the new slot goes last.
    if (at == n && o + 1 < outChars)
        out[o++] = (wchar_t)(slot + 1);
}
