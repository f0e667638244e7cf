// Token tables: open addressing over twice the keyword count (rounded up to a
// power of two), hashing only the length of the shortest keyword.
#include "base/services/TokenTable.h"
#include "base/rtl/Str.h"

// Builds keyword tables from static arrays and answers whole-word and prefix searches on them.
// Initialize takes the shortest keyword's length as the hash length, so that a keyword and any
// longer text starting with it hash alike, then places the keywords by linear probing. Find and
// FindPrefix both go through Lookup, which walks the same probe sequence and differs only in how
// much of the text it compares. The start-up tables are built together on the first TokenTableGet,
// which a static reference triggers before main.
void CTokenTable::Initialize(uint32_t count, const Token tokens[]) {
    ASSERT(count);
    m_hashLength = 0xFFFFFFFF;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t len = StrLen(tokens[k].keyword);
        if (len < m_hashLength)
            m_hashLength = len;
    }
    ASSERT(m_hashLength);
    // At least half the slots stay empty, which keeps chains short and guarantees that Lookup's
    // endless loop meets an empty slot. Three keywords need 6 slots, rounded up to 8, giving a
    // mask of 7.
    uint32_t slots = 1;
    while (slots < 2 * count)
        slots <<= 1;
    m_slots.SetCount(slots);
    m_slots.Zero(0, slots);
    m_slotMask = slots - 1;
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t hash  = StrHashI(tokens[k].keyword, m_hashLength);
        uint32_t index = hash & m_slotMask;
        // A null keyword marks a free slot. Taking the first free one keeps keywords of equal hash
        // in array order, which decides the winner among prefix matches.
        while (m_slots[index].keyword)
            index = (index + 1) & m_slotMask;
        m_slots[index] = {tokens[k].keyword, tokens[k].id, hash, StrLen(tokens[k].keyword)};
    }
}

const CTokenTable::Slot* CTokenTable::Lookup(const wchar_t* text, bool prefix) const {
    // A table that was never initialised has no slots to index, so it finds nothing.
    if (!m_slots.Count() || !text)
        return nullptr;
    uint32_t hash = StrHashI(text, m_hashLength);
    for (uint32_t index = hash & m_slotMask;; index = (index + 1) & m_slotMask) {
        const Slot& slot = m_slots[index];
        // Keywords are never removed, so an empty slot proves that no later slot holds a match.
        if (!slot.keyword)
            return nullptr;
        if (slot.hash != hash)
            continue;
        // A prefix search compares just the keyword's length, so "<BR>" matches "<br"; a
        // whole-word search compares to the end, so it would not.
        if (!StrCmpI(text, slot.keyword, prefix ? slot.length : STR_UNBOUNDED))
            return &slot;
    }
}

int CTokenTable::Find(const wchar_t* word, uint32_t* id) const {
    const Slot* slot = Lookup(word, false);
    *id = slot ? slot->id : 0xFFFFFFFF;
    // The return value alone tells a hit from a miss, because 0xFFFFFFFF is also a real id:
    // "ItemCommon" in the colour table has it.
    return slot ? 1 : 0;
}

// What follows the keyword is not examined: "<bold" matches "<b" and leaves *text at "old".
int CTokenTable::FindPrefix(const wchar_t** text, uint32_t* id) const {
    const Slot* slot = Lookup(*text, true);
    *id = slot ? slot->id : 0xFFFFFFFF;
    if (!slot)
        return 0;
    *text += slot->length;
    return 1;
}

// ---------------------------------------------------------------------------
// The start-up tables

static const CTokenTable::Token s_align[] = {
    {L"center", 1}, {L"left", 2}, {L"right", 3},
};

static const CTokenTable::Token s_markupParam[] = {
    {L"halign=", 0},  {L"artSize=", 1},    {L"consumeV=", 2}, {L"fileId=", 3},
    {L"color=", 4},   {L"size=", 5},       {L"hoverColor=", 6}, {L"textFlow=", 7},
    {L"viewPos=", 8}, {L"viewSize=", 9},   {L"=", 10},        {L"text=", 11},
};

static const CTokenTable::Token s_color[] = {
    {L"CinName", 0xFFFFD373},      {L"ItemCommon", 0xFFFFFFFF}, {L"ItemEnhance", 0xFFA0F5F8},
    {L"ItemUncommon", 0xFFB38AEC}, {L"ItemRare", 0xFFFFD24F},   {L"ItemUnique", 0xFF00FF00},
    {L"ItemUniquePvp", 0xFFED1C24}, {L"ItemDull", 0xFFA0A0A0},  {L"ItemBasic", 0xFFFFFFFF},
    {L"ItemBonus", 0xFFA0F5F8},    {L"ItemAssign", 0xFF6CC16D}, {L"ItemCustom", 0xFFA0A0A0},
    {L"ItemRestrict", 0xFFF67D4D}, {L"ItemSell", 0xFFFFFF00},   {L"Label", 0xFFFFEAB8},
    {L"Quest", 0xFF00FF00},        {L"SkillDull", 0xFFA0A0A0},  {L"Warning", 0xFFED0002},
};

// The shortest keywords have two characters, so all closing tags share the hash of "</" and form
// one chain. The ids of a pair differ only in the top bit: "<b" is 0x40000006 and "</b" is
// 0xC0000006.
static const CTokenTable::Token s_markupTag[] = {
    {L"<brx", 1},
    {L"<br", 0},
    {L"<img", 2},
    {L"<p", 3},
    {L"<quote", 4},
    {L"<a", TOKEN_TAG_OPEN + 5},
    {L"</a", TOKEN_TAG_CLOSE + 5},
    {L"<b", TOKEN_TAG_OPEN + 6},
    {L"</b", TOKEN_TAG_CLOSE + 6},
    {L"<c", TOKEN_TAG_OPEN + 7},
    {L"</c", TOKEN_TAG_CLOSE + 7},
    {L"<font", TOKEN_TAG_OPEN + 8},
    {L"</font", TOKEN_TAG_CLOSE + 8},
    {L"<indent", TOKEN_TAG_OPEN + 9},
    {L"</indent", TOKEN_TAG_CLOSE + 9},
    {L"<li", TOKEN_TAG_OPEN + 10},
    {L"</li", TOKEN_TAG_CLOSE + 10},
    {L"<u", TOKEN_TAG_OPEN + 11},
    {L"</u", TOKEN_TAG_CLOSE + 11},
    {L"<s", TOKEN_TAG_OPEN + 12},
    {L"</s", TOKEN_TAG_CLOSE + 12},
};

static const CTokenTable::Token s_section[] = {
    {L"{s}", 0}, {L"{sc}", 1},
};

static const CTokenTable::Token s_langFlags[] = {
    {L"LangEnglish", 0x1},    {L"LangKorean", 0x2},     {L"LangFrench", 0x4},   {L"LangGerman", 0x8},
    {L"LangItalian", 0x10},   {L"LangSpanish", 0x20},   {L"LangCHS", 0x80},     {L"LangCHT", 0x40},
    {L"LangJPN", 0x100},      {L"LangPolish", 0x200},   {L"LangRussian", 0x400}, {L"LocAmerica", 0x10000},
    {L"LocEurope", 0x40000},  {L"LocKorea", 0x20000},   {L"LocCHS", 0x200000},  {L"LocCHN", 0x400000},
    {L"LocCHT", 0x80000},     {L"LocJPN", 0x100000},
};

// Takes the array itself, since sizeof on a pointer would give a wrong count.
#define TOKEN_TABLE_DEF(table) {sizeof(table) / sizeof(table[0]), table}
// Rows must follow the order of TokenTableId, which indexes the built tables. The assertion below
// checks their number, not their order.
static const struct {
    uint32_t                  count;
    const CTokenTable::Token* tokens;
} s_tableDefs[] = {
    TOKEN_TABLE_DEF(s_align),     TOKEN_TABLE_DEF(s_markupParam), TOKEN_TABLE_DEF(s_color),
    TOKEN_TABLE_DEF(s_markupTag), TOKEN_TABLE_DEF(s_section),     TOKEN_TABLE_DEF(s_langFlags),
};
static_assert(sizeof(s_tableDefs) / sizeof(s_tableDefs[0]) == TOKEN_TABLES, "s_tableDefs");

// Built on first use; the static reference below makes that happen before main.
static CTokenTable* TokenTablesBuild() {
    static CTokenTable s_tables[TOKEN_TABLES];
    for (uint32_t k = 0; k < TOKEN_TABLES; ++k)
        s_tables[k].Initialize(s_tableDefs[k].count, s_tableDefs[k].tokens);
    return s_tables;
}

const CTokenTable& TokenTableGet(TokenTableId table) {
    // The static initialiser runs once even when several threads arrive together, so the tables
    // are complete before anyone reads them.
    static CTokenTable* s_tables = TokenTablesBuild();
    ASSERT(table < TOKEN_TABLES);
    return s_tables[table];
}

static const CTokenTable& s_builtBeforeMain = TokenTableGet(TOKEN_TABLE_ALIGN);
