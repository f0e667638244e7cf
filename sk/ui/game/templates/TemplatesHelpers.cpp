// Template rules: reading a build, the can-apply flags, the error texts and
// the requests that apply a template.
#include "sk/ui/game/templates/TemplatesHelpers.h"

#include "base/rtl/Log.h"
#include "sk/account/AccountCli.h"
#include "sk/char/CharCli.h"
#include "sk/char/CharCliModules.h"
#include "sk/const/Const.h"
#include "sk/const/ConstChar.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/shared/GmItem.h"

#include <cstring>

namespace {

// Reads an agent's build into template data, judges whether a template fits a target, and sends
// the requests that apply one. TemplatesFactsOf gathers what the rules need from the game modules,
// and the With functions judge those facts alone, so they give the same answer for the same input.
// The CanApply functions join the two steps, and the resulting flags feed the choice of error
// text. Applying is a separate step that a caller takes after a positive check. Nothing is
// remembered here between calls.
constexpr uint32_t SKILL_FLAG_ALTERNATIVE = 0x400000;
constexpr uint32_t PVP_ITEM_PROFESSION    = 2;   // word of a PvP item row
constexpr uint32_t PVP_UNLOCK_PROFESSION  = 5;   // word of a PvP upgrade row
constexpr uint32_t EQUIP_SLOTS            = 9;

// Finds the profession an armor record asks for, CHAR_PROFESSIONS meaning none. A PvP item row
// decides alone; the upgrades are consulted only when the record has no row.
uint32_t ArmorProfession(const AccountTemplateEquipItem& r) {
    if (r.pvpItemIndex) {
        // The row number comes from template data, so it is bounded before it indexes the item
        // table.
        if (r.pvpItemIndex >= ACCOUNT_TEMPLATE_PVP_ITEMS)
            return CHAR_PROFESSIONS;
        return ConstItemPvpGetItem(r.pvpItemIndex)[PVP_ITEM_PROFESSION];
    }
    uint32_t p     = CHAR_PROFESSIONS;
    uint32_t count = r.unlockCount < ACCOUNT_TEMPLATE_UNLOCKS ? r.unlockCount : ACCOUNT_TEMPLATE_UNLOCKS;
    // Walks from the last upgrade to the first and lets later finds overwrite earlier ones, so the
    // lowest index with a profession wins. With upgrades asking for none, 3 and 5, the loop sets
    // 5, then 3, and returns 3.
    for (uint32_t i = count; i-- > 0;)
        if (r.unlockId[i] < ACCOUNT_TEMPLATE_PVP_UNLOCKS) {
            uint32_t q = ConstItemPvpGetUnlock(r.unlockId[i])[PVP_UNLOCK_PROFESSION];
            if (q != CHAR_PROFESSIONS)
                p = q;
        }
    return p;
}

// The PvP item row of the created item in a slot, read from the
// inventory's PvP setup (0 when it has none for the slot).
uint32_t SetupItemRow(uint32_t inventory, uint32_t slot) {
    ItemCliPvpSpec setup;
    if (!ItemCliGetPvpSpec(inventory, &setup))
        return 0;
    uint32_t count = setup.count < ITEM_PVP_SPEC_ENTRIES ? setup.count : ITEM_PVP_SPEC_ENTRIES;
    // An entry for the right slot whose item number is out of range is passed over and the search
    // goes on.
    for (uint32_t i = 0; i < count; ++i)
        if (setup.entries[i].slot == slot && setup.entries[i].item < ACCOUNT_TEMPLATE_PVP_ITEMS)
            return setup.entries[i].item;
    return 0;
}

}  // namespace

TemplatesFacts TemplatesFactsOf(uint32_t agent) {
    TemplatesFacts f;
    f.observing     = MissionCliIsObserving();
    f.map           = MissionCliGetMap();
    f.targetPrimary = CharCliAgentGetProfessionPrimary(agent);
    // The test for a nonzero agent keeps agent 0 from counting as controlled when no character is
    // controlled.
    f.controlled    = agent && agent == CharCliAgentGetControlled();
    f.pvpCharacter  = CharCliIsPvpCharacter();
    f.pvpAccess     = MissionCliGetPvpAccess();
    f.pvmAccess     = MissionCliGetPvmAccess();
    const CharClient::Profession* p = CharCliProfessionFind(agent);
    // An agent without a profession record has no bits set, so a secondary profession counts as
    // locked for it.
    f.professionsUnlocked = p ? p->secondaryBits : 0;
    return f;
}

uint32_t TemplatesSkillsCanApplyWith(const TemplatesFacts& f, const AccountTemplateDataSkill& data) {
    // While observing, the other rules are not looked at, so this flag is returned alone.
    if (f.observing)
        return TEMPLATE_APPLY_ERROR_HERE;
    uint32_t flags = 0;
    if (f.map != 0)
        flags |= TEMPLATE_APPLY_ERROR_HERE;
    if (f.targetPrimary != data.profPrimary)
        flags |= TEMPLATE_APPLY_ERROR_PROFESSION;
    // Chapter access and unlocked professions are checked for the player's own character only; a
    // template for another agent can fail here by map or primary profession alone.
    if (f.controlled && AccountCliSkillTemplateUsesSecondary(data)) {
        uint32_t bit = 1u << ConstCharGetProfessionChapter(data.profSecondary);
        bool     pvp = (f.pvpAccess & bit) != 0, pvm = (f.pvmAccess & bit) != 0;
        // The character's own kind of access decides whether there is an error, then both kinds
        // are reported. For chapter 2 the bit is 4: a PvE character with pvmAccess 3 and pvpAccess
        // 7 gets NO_PVM_ACCESS, and with pvpAccess 3 it gets both flags. A PvP character with
        // pvpAccess 7 gets neither, whatever its pvmAccess.
        if (f.pvpCharacter ? !pvp : !pvm) {
            if (!pvp)
                flags |= TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS;
            if (!pvm)
                flags |= TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS;
        }
        if (!(f.professionsUnlocked & (1u << data.profSecondary)))
            flags |= TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED;
    }
    return flags;
}

uint32_t TemplatesEquipmentCanApplyWith(const TemplatesFacts& f, const AccountTemplateDataEquip& data,
                                        uint32_t* profession) {
    if (f.observing)
        return TEMPLATE_APPLY_ERROR_HERE;
    if (f.controlled && !f.pvpCharacter)
        return TEMPLATES_APPLY_REFUSED;
    if (profession)
        *profession = CHAR_PROFESSIONS;
    uint32_t flags = f.map != 0 ? (uint32_t)TEMPLATE_APPLY_ERROR_HERE : 0u;
    uint32_t count = data.count < ACCOUNT_TEMPLATE_EQUIP_ITEMS ? data.count : ACCOUNT_TEMPLATE_EQUIP_ITEMS;
    for (uint32_t i = 0; i < count; ++i) {
        const AccountTemplateEquipItem& r = data.item[i];
        // The range test comes first because the slot is used as a shift count. Slots that hold no
        // armor place no demand on the profession.
        if (r.equipSlot >= EQUIP_SLOTS || !GmItemEquipMaskHasArmor(1u << r.equipSlot))
            continue;
        uint32_t p = ArmorProfession(r);
        if (p == CHAR_PROFESSIONS)
            continue;
        // The last armor piece that names a profession is the one reported, while a mismatch in
        // one piece is enough to set the flag.
        if (profession)
            *profession = p;
        if (p != f.targetPrimary)
            flags |= TEMPLATE_APPLY_ERROR_PROFESSION;
    }
    return flags;
}

uint32_t TemplatesSkillsCanApply(uint32_t agent, const AccountTemplateDataSkill& data, uint32_t* error) {
    uint32_t flags = TemplatesSkillsCanApplyWith(TemplatesFactsOf(agent), data);
    if (error)
        *error = flags;
    return flags == 0;
}

uint32_t TemplatesEquipmentCanApply(uint32_t agent, const AccountTemplateDataEquip& data, uint32_t* error,
                                    uint32_t* profession) {
    uint32_t flags = TemplatesEquipmentCanApplyWith(TemplatesFactsOf(agent), data, profession);
    // The refusal bit has no text and is taken out, so the result can be 0 while *error is 0 too.
    // Callers must test the return value, not the flags.
    if (error)
        *error = flags & ~TEMPLATES_APPLY_REFUSED;
    return flags == 0;
}

// Picks one text by priority: profession, then access, then locked secondary. The branches exclude
// each other, so a higher flag whose names are out of range leaves the text at 0 instead of
// falling to a lower one. TEMPLATE_APPLY_ERROR_HERE alone matches no branch and also gives 0.
TemplatesErrorText TemplatesChooseErrorText(bool controlled, uint32_t error, uint32_t targetPrimary,
                                            uint32_t templatePrimary, uint32_t templateSecondary) {
    TemplatesErrorText t = {0, 0, 0, false};
    // Profession 0 is no secondary, and numbers from CHAR_PROFESSIONS up have no name to show.
    bool secondaryRules  = controlled && templateSecondary != 0 && templateSecondary < CHAR_PROFESSIONS;
    if (error & TEMPLATE_APPLY_ERROR_PROFESSION) {
        if (templatePrimary < CHAR_PROFESSIONS && targetPrimary < CHAR_PROFESSIONS)
            t = {TEMPLATES_TEXT_PROFESSION, ConstCharGetProfessionName(templatePrimary),
                 ConstCharGetProfessionName(targetPrimary), true};
    } else if (error & (TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS | TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS)) {
        bool pvm = (error & TEMPLATE_APPLY_ERROR_NO_PVM_ACCESS) != 0, pvp = (error & TEMPLATE_APPLY_ERROR_NO_PVP_ACCESS) != 0;
        if (secondaryRules)
            t = {pvm && pvp ? TEMPLATES_TEXT_NO_ACCESS : pvm ? TEMPLATES_TEXT_NO_PVM : TEMPLATES_TEXT_NO_PVP,
                 ConstCharGetProfessionName(templateSecondary),
                 ConstChapterGetName(ConstCharGetProfessionChapter(templateSecondary)), false};
    } else if (error & TEMPLATE_APPLY_ERROR_SECONDARY_LOCKED) {
        if (secondaryRules)
            t = {TEMPLATES_TEXT_LOCKED, ConstCharGetProfessionName(templateSecondary), 0, false};
    }
    return t;
}

CodedString TemplatesGetApplyErrorText(uint32_t agent, uint32_t error, uint32_t templatePrimary,
                                       uint32_t templateSecondary) {
    bool               controlled = agent && agent == CharCliAgentGetControlled();
    TemplatesErrorText t = TemplatesChooseErrorText(controlled, error, CharCliAgentGetProfessionPrimary(agent),
                                                    templatePrimary, templateSecondary);
    if (!t.text) {
        LogMsg(2, "Template cannot be applied: flags 0x%x carry no text", error);
        return nullptr;
    }
    CodedString name10 = TextEncodeId(t.name10);
    // The locked text takes one parameter, and name11 is 0 for it, so it returns before that id is
    // encoded.
    if (t.text == TEMPLATES_TEXT_LOCKED)
        return TextEncode(t.text, {TextParam(TEXT_PARAM_CODED1, name10)});
    CodedString name11 = TextEncodeId(t.name11);
    if (!t.targetName)
        return TextEncode(t.text, {TextParam(TEXT_PARAM_CODED1, name10), TextParam(TEXT_PARAM_CODED1 + 1, name11)});
    return TextEncode(t.text, {TextParam(TEXT_PARAM_CODED1, name10), TextParam(TEXT_PARAM_CODED1 + 1, name11),
                               TextParam(TEXT_PARAM_CODED3, CharCliAgentGetName(agent))});
}

CodedString TemplatesGetTypeText(uint32_t store, uint32_t type) {
    ASSERT(store == 0);
    ASSERT(type < ACCOUNT_TEMPLATE_TYPES);
    return TextEncodeId(type == ACCOUNT_TEMPLATE_TYPE_SKILL ? TEMPLATES_TEXT_SKILLS : TEMPLATES_TEXT_EQUIPMENT);
}

void TemplatesSkillsApply(uint32_t agent, const AccountTemplateDataSkill& data) {
    ASSERT(CharCliAgentGetProfessionPrimary(agent) == data.profPrimary);
    // The secondary profession is requested before the attributes and skills, which may belong to
    // it.
    if (AccountCliSkillTemplateUsesSecondary(data))
        CharCliTemplateRequest(agent, data.profSecondary);
    uint32_t count = data.attribCount < ACCOUNT_TEMPLATE_ATTRIBS ? data.attribCount : ACCOUNT_TEMPLATE_ATTRIBS;
    CharCliAttribSetMany(agent, count, data.attrib, data.attribValue);
    HotKeySetAll(agent, ACCOUNT_TEMPLATE_SKILLS, data.skill);
}

// Goes through the template's records and requests a PvP item for each slot that may change. Slots
// the template does not mention are not touched.
void TemplatesEquipmentApply(uint32_t agent, const AccountTemplateDataEquip& data) {
    bool     controlled = agent && agent == CharCliAgentGetControlled();
    uint32_t inventory  = GmItemGetAgentInventory(agent);
    uint32_t count      = data.count < ACCOUNT_TEMPLATE_EQUIP_ITEMS ? data.count : ACCOUNT_TEMPLATE_EQUIP_ITEMS;
    for (uint32_t i = 0; i < count; ++i) {
        const AccountTemplateEquipItem& r = data.item[i];
        if (r.equipSlot >= EQUIP_SLOTS)
            continue;
        uint32_t equipped = ItemCliInventoryGetEquipped(inventory, r.equipSlot);
        if (equipped && !ItemCliIsPvpItem(equipped))
            continue;   // an ordinary item stays
        uint32_t row = r.pvpItemIndex;
        // A record without an item row can still carry upgrades and a color. On the player's own
        // character the row of the equipped PvP item is used, so the same item is created again
        // with the template's upgrades.
        if (!row && equipped && controlled)
            row = SetupItemRow(inventory, r.equipSlot);
        // With no row found there is nothing to create for the player's own character, while for
        // another agent the request goes out with row 0.
        if (!controlled || row)
            ItemCliPvpItemCreate(inventory, row, r.unlockCount, r.unlockId, r.color, r.equipSlot, ITEM_PVP_NO_EQUIP);
    }
}

void TemplatesEquipFromPvpSpec(const ItemCliPvpSpec& setup, AccountTemplateDataEquip* data) {
    memset(data, 0, sizeof(*data));
    for (uint32_t i = 0; i < setup.count && i < ITEM_PVP_SPEC_ENTRIES; ++i) {
        const ItemPvpSpecEntry& e = setup.entries[i];
        // Skipped entries leave no gap, because data->count is the write index: setup slots 0, 7
        // and 2 become two records, for slots 0 and 2.
        if (e.slot == 7 || e.slot == 8 || data->count >= ACCOUNT_TEMPLATE_EQUIP_ITEMS)
            continue;
        AccountTemplateEquipItem& item = data->item[data->count++];
        item.equipSlot                 = e.slot;
        item.pvpItemIndex              = e.item;
        item.unlockCount = e.upgradeCount < ACCOUNT_TEMPLATE_UNLOCKS ? e.upgradeCount : ACCOUNT_TEMPLATE_UNLOCKS;
        for (uint32_t u = 0; u < item.unlockCount; ++u)
            item.unlockId[u] = e.upgrades[u];
    }
}

uint32_t TemplatesStoredSkill(uint32_t skill) {
    if (skill == 0 || skill >= CONST_SKILLS)
        return 0;
    const ConstSkillData* row = ConstSkillGetData(skill);
    // The alternative form is resolved first and the replacement is tested on the result, so an
    // alternative linked to TEMPLATES_SKILL_REPLACED also ends as TEMPLATES_SKILL_STORED_AS.
    if (row->linkedSkill != CONST_SKILLS && row->linkedSkill < CONST_SKILLS && (row->flags & SKILL_FLAG_ALTERNATIVE))
        skill = row->linkedSkill;
    return skill == TEMPLATES_SKILL_REPLACED ? TEMPLATES_SKILL_STORED_AS : skill;
}

void TemplatesSkillsFromAgent(uint32_t agent, AccountTemplateDataSkill* data) {
    memset(data, 0, sizeof(*data));
    data->profPrimary   = CharCliAgentGetProfessionPrimary(agent);
    data->profSecondary = CharCliAgentGetProfessionSecondary(agent);
    uint32_t cursor = 0, attrib = 0;
    while (CharCliAttribEnum(agent, &cursor, &attrib)) {
        if (attrib >= CONST_ATTRIBUTES)
            continue;
        const CharClient::AttribEntry* e = CharCliAttribGet(agent, attrib);
        // baseValue is signed; dropping zero and negative values here keeps the later cast to
        // unsigned valid.
        if (e->baseValue <= 0)
            continue;
        if (data->attribCount >= ACCOUNT_TEMPLATE_ATTRIBS) {
            LogMsg(2, "Agent has more than %u attributes: the rest are left out", ACCOUNT_TEMPLATE_ATTRIBS);
            break;
        }
        data->attrib[data->attribCount]      = attrib;
        data->attribValue[data->attribCount] = (uint32_t)e->baseValue;
        ++data->attribCount;
    }
    // The slot is tested before it is decremented, so slot 0 is visited and the unsigned counter
    // does not wrap within the loop. Slots without a state keep the 0 from memset.
    for (uint32_t slot = ACCOUNT_TEMPLATE_SKILLS; slot-- > 0;) {
        uint32_t skill = 0, copy = 0;
        if (CharCliSkillGetHotkeyState(agent, slot, &skill, &copy))
            data->skill[slot] = TemplatesStoredSkill(skill);
    }
    // Runs last, once the professions, attributes and skills are filled in.
    AccountCliSkillTemplateTrimSecondary(data);
}

std::wstring TemplatesChatLink(const wchar_t* name, const std::wstring& code) {
    constexpr uint32_t NAME_CHARS = 260;
    std::wstring       link = L"[";
    // The limit counts characters read, not kept. The name "A;[B]" with the code "XY" gives
    // "[AB;XY]", and a null name gives "[;XY]".
    for (uint32_t i = 0; name && name[i] && i < NAME_CHARS; ++i)
        if (name[i] != L'[' && name[i] != L']' && name[i] != L';')
            link.push_back(name[i]);
    return link + L";" + code + L"]";
}
