// The type line of a skill: the text id that names its type, from one table
// for the common types, one for attack skills (by the weapons the attack
// works with and the combo state it provides) and a rule for the
// profession and title skills. Only concise texts name the touch and
// half-range variants; a type without a text is logged and shown as the
// fallback text. A row that pairs a variant with a type that has none is a
// broken constant table (asserted).
#include "sk/ui/controls/GmSk.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "sk/const/Const.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"

namespace {

constexpr uint32_t TYPE_ATTACK = 14, TYPE_GLOBAL = 22, TYPE_CHAPTER_FIVE_NONE = 29;
constexpr uint32_t TYPE_NO_LINE_A = 17, TYPE_NO_LINE_B = 18;
constexpr uint32_t FLAG_SECOND_VARIANT = 0x800000;  // type 6's second text
constexpr uint32_t PLAIN_CLEARS        = SKILLFLAG_TOUCH | SKILLFLAG_ELITE | SKILLFLAG_HALF_RANGE;
constexpr uint32_t FULL_CLEARS         = SKILLFLAG_TOUCH | SKILLFLAG_HALF_RANGE;
constexpr uint32_t GLOBAL_TITLE = 40, GLOBAL_TITLE_TEXT = 73526;
constexpr uint32_t GLOBAL_PROFESSION_A = 2, GLOBAL_TEXT_A = 932;
constexpr uint32_t GLOBAL_PROFESSION_B = 8, GLOBAL_TEXT_B = 934;

// What a row of the tables allows beside its plain and elite texts.
enum : uint8_t {
    ALLOW_NONE   = 0,
    ALLOW_ELITE  = 0x1,
    ALLOW_HALF   = 0x2,  // a half-range pair
    ALLOW_TOUCH  = 0x4,  // a touch pair
    IGNORE_TOUCH = 0x8,  // the touch flag may stand and changes nothing
};

// A text pair {plain, elite} with its variants (0: none).
struct TypeTexts {
    uint32_t key;
    uint32_t plain, elite;
    uint32_t halfPlain, halfElite;
    uint32_t touchPlain, touchElite;
    uint8_t  allows;
};

constexpr TypeTexts COMMON_TYPES[] = {
    {1, 34036, 34036, 0, 0, 0, 0, ALLOW_NONE},
    {2, 931, 931, 0, 0, 0, 0, ALLOW_NONE},
    {3, 956, 957, 0, 0, 0, 0, ALLOW_ELITE},
    {4, 948, 949, 64890, 71977, 64891, 64889, ALLOW_ELITE | ALLOW_HALF | ALLOW_TOUCH},
    {5, 946, 947, 64887, 71976, 64888, 64886, ALLOW_ELITE | ALLOW_HALF | ALLOW_TOUCH},
    {6, 950, 951, 0, 0, 0, 0, ALLOW_ELITE | IGNORE_TOUCH},
    {7, 936, 937, 82819, 82818, 64885, 64884, ALLOW_ELITE | ALLOW_HALF | ALLOW_TOUCH},
    {8, 940, 941, 0, 0, 0, 0, ALLOW_ELITE},
    {9, 32224, 32225, 0, 0, 0, 0, ALLOW_ELITE},
    {10, 960, 961, 71979, 71978, 64895, 64894, ALLOW_ELITE | ALLOW_HALF | ALLOW_TOUCH},
    {11, 32222, 32223, 0, 0, 0, 0, ALLOW_ELITE},
    {12, 952, 953, 0, 0, 0, 0, ALLOW_ELITE},
    {13, 52243, 52243, 0, 0, 0, 0, ALLOW_NONE},
    {15, 944, 945, 0, 0, 0, 0, ALLOW_ELITE},
    {16, 942, 943, 0, 0, 0, 0, ALLOW_ELITE},
    {19, 923, 924, 0, 0, 0, 0, ALLOW_ELITE},
    {20, 938, 939, 0, 0, 0, 0, ALLOW_ELITE},
    {21, 958, 959, 0, 0, 0, 0, ALLOW_ELITE},
    {23, 32219, 32219, 0, 0, 0, 0, ALLOW_NONE},
    {24, 32220, 32221, 0, 0, 0, 0, ALLOW_ELITE},
    {25, 954, 955, 0, 0, 0, 0, ALLOW_ELITE},
    {26, 38863, 39729, 0, 0, 0, 0, ALLOW_ELITE},
    {27, 36382, 36383, 0, 0, 0, 0, ALLOW_ELITE},
    {28, 18450, 18451, 0, 0, 0, 0, ALLOW_ELITE},
    {29, 51773, 51773, 0, 0, 0, 0, ALLOW_NONE},
};
constexpr uint32_t TYPE6_SECOND_PLAIN = 92313, TYPE6_SECOND_ELITE = 92312;

// Attack skills without a combo state, by their weapon compatibility bits.
constexpr TypeTexts ATTACK_TYPES[] = {
    {1, 913, 914, 0, 0, 0, 0, ALLOW_ELITE},
    {2, 915, 916, 64883, 71973, 0, 0, ALLOW_ELITE | ALLOW_HALF},
    {16, 917, 918, 0, 0, 0, 0, ALLOW_ELITE},
    {32, 36630, 36631, 0, 0, 0, 0, ALLOW_ELITE},
    {64, 36632, 36633, 0, 0, 71975, 71974, ALLOW_ELITE | ALLOW_TOUCH},
    {70, 40705, 40706, 0, 0, 0, 0, ALLOW_ELITE},
    {128, 921, 922, 0, 0, 0, 0, ALLOW_ELITE},
    {185, 919, 920, 0, 0, 0, 0, ALLOW_ELITE},
    {255, 911, 912, 0, 0, 0, 0, ALLOW_ELITE},
};
// Attack skills that provide a combo state: compatibility 8 by state 1..3,
// and compatibility 185 the same pair for every state.
constexpr TypeTexts COMBO8_TYPES[] = {
    {1, 927, 928, 0, 0, 0, 0, ALLOW_ELITE},
    {2, 929, 930, 0, 0, 0, 0, ALLOW_ELITE},
    {3, 925, 926, 0, 0, 0, 0, ALLOW_ELITE},
};
constexpr TypeTexts COMBO185_TYPE = {185, 919, 920, 0, 0, 0, 0, ALLOW_ELITE};

template <size_t N>
const TypeTexts* Find(const TypeTexts (&table)[N], uint32_t key) {
    for (const TypeTexts& row : table)
        if (row.key == key)
            return &row;
    return nullptr;
}

// The text of a row for the flags; a variant the row does not allow is a
// broken constant table.
uint32_t Pick(const TypeTexts& row, uint32_t flags) {
    const bool elite = (flags & SKILLFLAG_ELITE) != 0;
    const bool touch = (flags & SKILLFLAG_TOUCH) != 0 && !(row.allows & IGNORE_TOUCH);
    const bool half  = (flags & SKILLFLAG_HALF_RANGE) != 0;
    if (elite && !(row.allows & ALLOW_ELITE))
        ErrAssert("!(skillFlags & SKILLFLAG_ELITE)", __FILE__, __LINE__);
    if (touch && half)
        ErrAssert("!((skillFlags & SKILLFLAG_HALF_RANGE) && (skillFlags & SKILLFLAG_TOUCH))", __FILE__, __LINE__);
    if (touch && !(row.allows & ALLOW_TOUCH))
        ErrAssert("!(skillFlags & SKILLFLAG_TOUCH)", __FILE__, __LINE__);
    if (half && !(row.allows & ALLOW_HALF))
        ErrAssert("!(skillFlags & SKILLFLAG_HALF_RANGE)", __FILE__, __LINE__);
    if (touch)
        return elite ? row.touchElite : row.touchPlain;
    if (half)
        return elite ? row.halfElite : row.halfPlain;
    return elite ? row.elite : row.plain;
}

uint32_t GlobalTypeTextId(const ConstSkillData* row, uint32_t flags, uint32_t skill) {
    const bool elite = (flags & SKILLFLAG_ELITE) != 0;
    if (row->byte43 == GLOBAL_TITLE)
        return GLOBAL_TITLE_TEXT + elite;
    if (row->profession == GLOBAL_PROFESSION_A)
        return GLOBAL_TEXT_A + elite;
    if (row->profession == GLOBAL_PROFESSION_B)
        return GLOBAL_TEXT_B + elite;
    LogMsg(
        2,
        "There is no string to describe a global skill that is associated with profession %u and title %u. (skill %u)",
        (unsigned)row->profession, (unsigned)row->byte43, skill);
    return GM_SK_TEXT_MISSING;
}

}  // namespace

uint32_t GmSkGetCommonTypeTextId(uint32_t type, uint32_t flags, uint32_t skill) {
    const TypeTexts* row = Find(COMMON_TYPES, type);
    if (!row) {
        LogMsg(2, "There is no string to describe skill %u's type.", skill);
        return GM_SK_TEXT_MISSING;
    }
    const uint32_t text = Pick(*row, flags);
    if (type == 6 && (flags & FLAG_SECOND_VARIANT))
        return (flags & SKILLFLAG_ELITE) ? TYPE6_SECOND_ELITE : TYPE6_SECOND_PLAIN;
    return text;
}

uint32_t GmSkGetAttackTypeTextId(uint32_t attackCompat, uint32_t comboState, uint32_t flags, uint32_t skill) {
    const TypeTexts* row = nullptr;
    if (!comboState)
        row = Find(ATTACK_TYPES, attackCompat);
    else if (attackCompat == 8)
        row = Find(COMBO8_TYPES, comboState);
    else if (attackCompat == 185 && comboState <= 3)
        row = &COMBO185_TYPE;
    if (row)
        return Pick(*row, flags);
    if (comboState)
        LogMsg(2,
               "There is no string to describe an attack skill that provides combo state %u and has attackCompat flags "
               "of 0x%04x. (skill %u)",
               comboState, attackCompat, skill);
    else
        LogMsg(2, "There is no string to describe an attack skill with attackCompat flags of 0x%04x. (skill %u)",
               attackCompat, skill);
    return GM_SK_TEXT_MISSING;
}

uint32_t GmSkGetTypeTextId(uint32_t skill, bool plain) {
    const ConstSkillData* row = ConstSkillGetData(skill);
    if (row->type == TYPE_NO_LINE_A || row->type == TYPE_NO_LINE_B)
        return GM_SK_TEXT_NONE;
    if (row->type == TYPE_CHAPTER_FIVE_NONE && MissionCliIsChapterFive())
        return GM_SK_TEXT_NONE;
    uint32_t flags = row->flags;
    if (plain)
        flags &= ~PLAIN_CLEARS;
    if (!PrefGetFlag(GM_SK_PREF_CONCISE))
        flags &= ~FULL_CLEARS;
    if (row->type == TYPE_ATTACK)
        return GmSkGetAttackTypeTextId(row->weaponRequirement, row->comboKind, flags, skill);
    if (row->type == TYPE_GLOBAL)
        return GlobalTypeTextId(row, flags, skill);
    return GmSkGetCommonTypeTextId(row->type, flags, skill);
}

CodedString GmSkGetTypeName(uint32_t skill) { return TextEncodeId(GmSkGetTypeTextId(skill, true)); }
