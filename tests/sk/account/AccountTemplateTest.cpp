// The account client's templates: code texts (round trips, hostile codes
// from chat), the secondary profession rule, the name check, and the store
// on files in a scratch user folder (load, enumerate, save, rename, delete).
#include "sk/account/AccountCli.h"
#include "sk/account/AccountTemplate.h"

#include "base/services/BitIo.h"
#include "sk/const/Const.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/TestChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Builds a skill record from lists of {attribute, value} pairs and of skills. Slots past the lists
// stay zero, so Skill(0, 0, {}, {}) is the all-zero record that a refused decode is compared with.
// The lists must fit the record's arrays, because the loops copy without a bound.
AccountTemplateDataSkill Skill(uint32_t primary, uint32_t secondary, std::vector<std::pair<uint32_t, uint32_t>> attribs,
                               std::vector<uint32_t> bar) {
    AccountTemplateDataSkill d;
    // Clears padding and unused slots too, since Same compares raw bytes. Leftover stack bytes
    // would make equal records look different.
    memset(&d, 0, sizeof(d));
    d.profPrimary   = primary;
    d.profSecondary = secondary;
    d.attribCount   = (uint32_t)attribs.size();
    for (size_t i = 0; i < attribs.size(); ++i) {
        d.attrib[i]      = attribs[i].first;
        d.attribValue[i] = attribs[i].second;
    }
    for (size_t i = 0; i < bar.size(); ++i)
        d.skill[i] = bar[i];
    return d;
}

// The equipment counterpart of Skill, cleared first for the same reason. The count follows the
// list, so a test that wants a count the list does not back has to set it afterwards.
AccountTemplateDataEquip Equip(std::vector<AccountTemplateEquipItem> items) {
    AccountTemplateDataEquip d;
    memset(&d, 0, sizeof(d));
    d.count = (uint32_t)items.size();
    for (size_t i = 0; i < items.size(); ++i)
        d.item[i] = items[i];
    return d;
}

// Compares whole records byte by byte, unused slots included. A decoder that left old data behind
// the last attribute would fail here even if its counted entries were right.
bool Same(const AccountTemplateDataSkill& a, const AccountTemplateDataSkill& b) { return !memcmp(&a, &b, sizeof(a)); }
bool Same(const AccountTemplateDataEquip& a, const AccountTemplateDataEquip& b) { return !memcmp(&a, &b, sizeof(a)); }

// A code text of raw fields {width, value}, written as the encoder writes
// them: to build codes the encoder would never make.
std::wstring RawCode(const std::vector<std::pair<uint32_t, uint32_t>>& fields, uint32_t extraBytes = 0) {
    TArray<uint8_t> bytes;
    CBitWriter      w;
    w.Init(&bytes);
    for (auto& f : fields)
        w.Write(f.first, f.second);
    // The last field may end inside a byte, so the writer has to finish before the bytes are
    // turned into text.
    w.Flush();
    // Whole zero bytes behind the fields change no field value. They make a text whose sole defect
    // is its length.
    for (uint32_t i = 0; i < extraBytes; ++i)
        bytes.Add((uint8_t)0);
    // The index of a sign is its six-bit value, taken from the low end of the bytes first. A first
    // byte of 0x0E gives index 14, the letter O, and leaves two bits for the next sign.
    static const char A[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::wstring text;
    uint32_t     acc = 0, bits = 0;
    for (uint32_t i = 0; i < bytes.Count(); ++i) {
        acc |= (uint32_t)bytes[i] << bits;
        // Each byte adds eight bits and the loop takes sixes while they last. Over three bytes the
        // remainder goes 2, 4, 0, so three bytes become four signs.
        for (bits += 8; bits >= 6; bits -= 6, acc >>= 6)
            text.push_back((wchar_t)A[acc & 63]);
    }
    // Two or four bits can be left over. They get a sign of their own, whose upper bits stay zero;
    // the padding case below sets them.
    if (bits)
        text.push_back((wchar_t)A[acc & 63]);
    return text;
}

// Fields of a one-attribute skill code with the given values.
std::vector<std::pair<uint32_t, uint32_t>> SkillFields(uint32_t primary, uint32_t count, uint32_t attrib, uint32_t skill) {
    // The head is five fields of four bits: type 14, version, primary, secondary and attribute
    // count. Four bits can hold 15, so a profession of 11 or a count of 13 is written intact and
    // has to be refused by the decoder's own bounds.
    std::vector<std::pair<uint32_t, uint32_t>> f = {{4, 14}, {4, 0}, {4, primary}, {4, 0}, {4, count}};
    // The same attribute is repeated with value 10, so a larger count still yields a code with as
    // many records as it promises.
    for (uint32_t i = 0; i < count; ++i) {
        f.push_back({6, attrib});
        f.push_back({8, 10});
    }
    // The bar takes eight fields of 12 bits, with the skill in the first slot and the rest empty.
    // Twelve bits reach 4095, so skill 3422 survives the writing.
    for (int i = 0; i < 8; ++i)
        f.push_back({12, i ? 0 : skill});
    return f;
}

TEST(AccountTemplateCode, SkillAndEquipmentCodesRoundTripExactly) {
    std::vector<uint32_t> fullBar = {3421, 1, 2, 3, 4, 5, 6, 7};
    std::vector<std::pair<uint32_t, uint32_t>> twelve;
    // Runs from attribute 50 with value 255 down to attribute 39 with value 244. That is a full
    // list at the upper limits, as 13 attributes, attribute 51 and value 256 are refused in the
    // tests below.
    for (uint32_t i = 0; i < 12; ++i)
        twelve.push_back({50 - i, 255 - i});
    // An empty record, one at the limits and one in between. The last has its single skill in slot
    // 7, which shows that empty slots before a skill keep their places, and uses attribute 0 as a
    // real attribute.
    const AccountTemplateDataSkill skills[] = {
        Skill(0, 0, {}, {}),
        Skill(10, 10, twelve, fullBar),
        Skill(1, 3, {{0, 12}, {17, 3}}, {0, 0, 0, 0, 0, 0, 0, 411}),
    };
    for (const AccountTemplateDataSkill& d : skills) {
        std::wstring code;
        ASSERT_EQ(1u, AccountCliSkillTemplateEncode(d, &code));
        // These signs mark up a template link in chat, so a code that contained one would break
        // the link around it.
        EXPECT_EQ(std::wstring::npos, code.find_first_of(L"[];"));
        AccountTemplateDataSkill back;
        // Starts at a value the decoder is not expected to give, so the zero below proves that
        // success writes the error too.
        uint32_t                 error = 9;
        EXPECT_EQ(1u, AccountCliSkillTemplateDecode(code.c_str(), &back, &error));
        EXPECT_EQ(0u, error);
        EXPECT_TRUE(Same(d, back)) << std::string(code.begin(), code.end());
        EXPECT_EQ(ACCOUNT_TEMPLATE_TYPE_SKILL, AccountCliTemplateGetType(code.c_str()));
        // A well-formed code of the other type must fail with error 1, the same answer a damaged
        // text gets.
        AccountTemplateDataEquip wrong;
        EXPECT_EQ(0u, AccountCliEquipTemplateDecode(code.c_str(), &wrong, &error));
        EXPECT_EQ(1u, error);
    }
    std::vector<AccountTemplateEquipItem> seven;
    // The first item is slot 8, row 339 and colour 0xFFFFFFFF with three upgrades, the last is
    // slot 2, row 333 and 0xFFFFFFF9. Slot 9, row 340 and upgrade 390 are refused below, so this
    // list touches the limits.
    for (uint32_t i = 0; i < 7; ++i)
        seven.push_back({8 - i, 339 - i, 3, {389, 0, 200 + i}, 0xFFFFFFFFu - i});
    const AccountTemplateDataEquip equips[] = {
        Equip({}),
        Equip(seven),
        Equip({{2, 0, 2, {5, 6, 0}, 12}}),
    };
    for (const AccountTemplateDataEquip& d : equips) {
        std::wstring code;
        ASSERT_EQ(1u, AccountCliEquipTemplateEncode(d, &code));
        AccountTemplateDataEquip back;
        EXPECT_EQ(1u, AccountCliEquipTemplateDecode(code.c_str(), &back, nullptr));
        EXPECT_TRUE(Same(d, back)) << std::string(code.begin(), code.end());
        EXPECT_EQ(ACCOUNT_TEMPLATE_TYPE_EQUIP, AccountCliTemplateGetType(code.c_str()));
    }
}

TEST(AccountTemplateCode, HostileCodesDecodeToNothing) {
    std::wstring good = RawCode(SkillFields(3, 1, 17, 100));
    AccountTemplateDataSkill probe;
    // The unchanged code has to decode first. Otherwise the cases built from it could fail for a
    // reason they do not name.
    ASSERT_EQ(1u, AccountCliSkillTemplateDecode(good.c_str(), &probe, nullptr));

    std::wstring flipped = good;
    // One attribute makes 20 + 14 + 96 = 130 bits, which is 17 bytes or 23 signs. The last sign
    // therefore carries no field bits, and changing it alters nothing but padding.
    flipped.back() = flipped.back() == L'/' ? L'+' : L'/';   // bits past the last byte
    std::vector<std::pair<uint32_t, uint32_t>> version = SkillFields(3, 1, 17, 100);
    version[1].second = 1;
    // Despite its name this is an equipment code with zero records. It is well formed, so the
    // skill decoder has to refuse it by its type.
    std::vector<std::pair<uint32_t, uint32_t>> tooManyRecords = {{4, 15}, {4, 0}, {3, 0}};
    const struct {
        const char*  what;
        std::wstring text;
    } cases[] = {
        {"empty", L""},
        {"outside the alphabet", good.substr(0, 4) + L"!" + good.substr(5)},
        {"a link bracket", good + L"]"},
        {"cut short", good.substr(0, good.size() - 2)},
        {"a byte too many", RawCode(SkillFields(3, 1, 17, 100), 1)},
        {"padding bits set", flipped},
        {"longer than a code", std::wstring(ACCOUNT_TEMPLATE_CODE_CHARS + 4, L'A')},
        {"another version", RawCode(version)},
        {"primary profession 11", RawCode(SkillFields(11, 1, 17, 100))},
        {"13 attributes", RawCode(SkillFields(3, 13, 17, 100))},
        {"attribute 51", RawCode(SkillFields(3, 1, 51, 100))},
        {"skill 3422", RawCode(SkillFields(3, 1, 17, 3422))},
        {"an equipment code", RawCode(tooManyRecords)},
    };
    for (const auto& c : cases) {
        AccountTemplateDataSkill d;
        // Fills the record with junk, so that the comparison with an empty record proves a refused
        // decode clears its output.
        memset(&d, 0x5A, sizeof(d));
        uint32_t error = 0;
        EXPECT_EQ(0u, AccountCliSkillTemplateDecode(c.text.c_str(), &d, &error)) << c.what;
        EXPECT_EQ(1u, error) << c.what;
        EXPECT_TRUE(Same(Skill(0, 0, {}, {}), d)) << c.what;
    }

    // Writes the same record count times. The three upgrade fields are present whatever ups says,
    // so a case changes one value and never the layout.
    auto equipRecord = [](uint32_t count, uint32_t slot, uint32_t item, uint32_t ups, uint32_t up0) {
        std::vector<std::pair<uint32_t, uint32_t>> f = {{4, 15}, {4, 0}, {3, count}};
        for (uint32_t i = 0; i < count; ++i)
            for (auto x : std::vector<std::pair<uint32_t, uint32_t>>{
                     {4, slot}, {9, item}, {2, ups}, {9, up0}, {9, 0}, {9, 0}, {32, 0}})
                f.push_back(x);
        return RawCode(f);
    };
    AccountTemplateDataEquip e;
    // Seven records at the highest slot, item, upgrade count and upgrade row are accepted, which
    // places the refusals below exactly one step past the limits. It also leaves e filled, so the
    // first refused case must empty it.
    ASSERT_EQ(1u, AccountCliEquipTemplateDecode(equipRecord(7, 8, 339, 3, 389).c_str(), &e, nullptr));
    const std::pair<const char*, std::wstring> equipCases[] = {
        {"slot 9", equipRecord(1, 9, 1, 0, 0)},
        {"item row 340", equipRecord(1, 2, 340, 0, 0)},
        {"upgrade row 390", equipRecord(1, 2, 1, 1, 390)},
        {"a skill code", good},
    };
    for (const auto& c : equipCases) {
        EXPECT_EQ(0u, AccountCliEquipTemplateDecode(c.second.c_str(), &e, nullptr)) << c.first;
        EXPECT_TRUE(Same(Equip({}), e)) << c.first;
    }
    // The type is not read from the first four bits alone. This text begins as an equipment code,
    // but its bad slot makes the answer the end value that stands for no type.
    EXPECT_EQ(ACCOUNT_TEMPLATE_TYPES, AccountCliTemplateGetType(equipRecord(1, 9, 1, 0, 0).c_str()));
    EXPECT_EQ(ACCOUNT_TEMPLATE_TYPES, AccountCliTemplateGetType(L"[x;y]"));
}

TEST(AccountTemplateCode, DataOutsideTheBoundsGetNoCode) {
    // Old text in the output shows that a refused encode empties it and does not leave a usable
    // code from an earlier call.
    std::wstring code = L"stale";
    EXPECT_EQ(0u, AccountCliSkillTemplateEncode(Skill(3, 0, {{51, 1}}, {}), &code));
    EXPECT_TRUE(code.empty());
    EXPECT_EQ(0u, AccountCliSkillTemplateEncode(Skill(3, 0, {}, {3422}), &code));
    // The value field has eight bits, so 256 would be written as 0 and decode as a different
    // build. The encoder has to refuse what it cannot represent.
    EXPECT_EQ(0u, AccountCliSkillTemplateEncode(Skill(3, 0, {{1, 256}}, {}), &code));
    AccountTemplateDataEquip eight = Equip({});
    // Raises the count alone. A three-bit field would turn 8 into 0, just as the four upgrades
    // below would become 0 in two bits.
    eight.count = 8;
    EXPECT_EQ(0u, AccountCliEquipTemplateEncode(eight, &code));
    EXPECT_EQ(0u, AccountCliEquipTemplateEncode(Equip({{2, 1, 4, {0, 0, 0}, 0}}), &code));
}

TEST(AccountTemplateCode, SecondaryProfessionCountsOnlyWhenSomethingUsesIt) {
    // Takes the first attribute of profession 2 from the constant tables. The assertion rules out
    // the end value, which would otherwise be written into the record as an attribute.
    uint32_t cursor = 0, secondaryAttrib = ConstAttribNext(2, &cursor);
    ASSERT_LT(secondaryAttrib, CONST_ATTRIBUTES);
    uint32_t secondarySkill = 0;
    // Starts at 1 because skill 0 is an empty slot, and stops at the first skill of profession 2.
    for (uint32_t s = 1; s < CONST_SKILLS && !secondarySkill; ++s)
        if (ConstSkillGetData(s)->profession == 2)
            secondarySkill = s;
    ASSERT_NE(0u, secondarySkill);

    // Profession 2 is named but nothing belongs to it, so the trim resets it to 0.
    AccountTemplateDataSkill none = Skill(1, 2, {}, {});
    EXPECT_FALSE(AccountCliSkillTemplateUsesSecondary(none));
    AccountCliSkillTemplateTrimSecondary(&none);
    EXPECT_EQ(0u, none.profSecondary);

    AccountTemplateDataSkill byAttrib = Skill(1, 2, {{secondaryAttrib, 8}}, {});
    AccountTemplateDataSkill bySkill  = Skill(1, 2, {}, {0, 0, 0, secondarySkill});
    // One attribute or one skill of the secondary is enough to keep it. The skill sits in slot 3
    // behind empty slots, so the search may not stop at the first empty one.
    for (AccountTemplateDataSkill* d : {&byAttrib, &bySkill}) {
        EXPECT_TRUE(AccountCliSkillTemplateUsesSecondary(*d));
        AccountCliSkillTemplateTrimSecondary(d);
        EXPECT_EQ(2u, d->profSecondary);
    }
}

// --- The store on files --------------------------------------------------------------------

std::vector<std::pair<uint32_t, uint32_t>> s_heard;
// Keeps the message and the first 32-bit word behind param, copied at once. Every broadcast heard
// here must therefore pass a pointer to at least one such word: a template id, or the type for the
// ready message.
void Hear(uint32_t msg, void* param) { s_heard.push_back({msg, *(const uint32_t*)param}); }

// Gives each test its own user folder and records what the store announces. The folder override,
// the broadcast hook and s_heard live outside the fixture object, so they are set up and put back
// around each test.
class AccountTemplateStore : public ::testing::Test {
protected:
    void SetUp() override {
        std::string dir = TestTempDir("templates");
        m_user          = fs::path(dir);
        m_skills        = m_user / "Templates" / "Skills";
        AccountCliTemplateSetUserFolderForTest(m_user.wstring().c_str());
        s_heard.clear();
        AccountCliSetBroadcastProc(Hear);
    }
    void TearDown() override {
        AccountCliSetBroadcastProc(nullptr);
        AccountCliTemplateSetUserFolderForTest(nullptr);
    }
    void WriteFile(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        // Binary mode keeps "\r\n" as written. The temporary stream closes at the end of the
        // statement, so the file is complete when the store looks at it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a comparison with expected text
    // fails without a crash.
    std::string ReadFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<std::wstring> Folders(const wchar_t* path) {
        std::vector<std::wstring> out;
        uint32_t                  cursor = 0, id = 0;
        while (AccountCliTemplateDirEnum(0, path, &cursor, &id))
            out.push_back(AccountCliTemplateDirGetName(id));
        return out;
    }
    // Names come in enumeration order, which the tests do not rely on: a caller expecting more
    // than one name sorts them first.
    std::vector<std::wstring> Templates(const wchar_t* path) {
        std::vector<std::wstring> out;
        uint32_t                  cursor = 0, id = 0;
        while (AccountCliTemplateEnum(0, path, &cursor, &id))
            out.push_back(AccountCliTemplateGetName(id));
        return out;
    }
    // Finds a template through the enumeration, as a user of the store would. The result 0 means
    // not listed, which works because real ids are asserted to be nonzero.
    uint32_t IdOf(const wchar_t* folder, const wchar_t* name) {
        uint32_t cursor = 0, id = 0;
        while (AccountCliTemplateEnum(0, folder, &cursor, &id))
            if (std::wstring(AccountCliTemplateGetName(id)) == name)
                return id;
        return 0;
    }
    fs::path m_user, m_skills;
};

TEST_F(AccountTemplateStore, NamesThatLeaveAPlainFileInsideTheRootAreRefused) {
    // Besides separators and wildcards the list holds device names, which Windows recognises in
    // either case and with an extension, and names ending in a dot or space, which Windows strips
    // so that two names would mean one file. Two dots are refused even inside a name.
    const wchar_t* refused[] = {
        L"",          L"a/b",        L"c:\\x",      L"..",          L"..\\..\\escape", L"x\\..\\..\\escape",
        L"a..b",      L"con",        L"CON.txt",    L"lpt1",        L"com9 .x",        L"Nul ",
        L"name.",     L"name ",      L"a\\\\b",     L"a\\",         L"tab\there",      L"star*",
        L"q?",        L"pipe|",      L"\"quoted\"", L"<lt",
    };
    AccountTemplateDataSkill d = Skill(1, 0, {}, {});
    for (const wchar_t* name : refused) {
        uint32_t error = 0;
        EXPECT_EQ(0u, AccountCliSkillTemplateSave(0, name, d, &error)) << fs::path(name).string();
        EXPECT_EQ(ACCOUNT_TEMPLATE_ERROR_NAME, error) << fs::path(name).string();
    }
    // From Templates/Skills, "..\..\escape" would land in the user folder and "x\..\..\escape" in
    // Templates. These are the two places to look for an escaped file.
    EXPECT_FALSE(fs::exists(m_user / "escape.txt"));
    EXPECT_FALSE(fs::exists(m_user / "Templates" / "escape.txt"));
    EXPECT_TRUE(s_heard.empty());

    // Near misses of the rules: a single inner dot, a letter outside ASCII, and com10 and console,
    // which merely begin like device names. A leading backslash means the root, and the missing
    // PvP folder is created.
    const wchar_t* accepted[] = {L"Build", L"\\PvP\\Build 2", L"x.y", L"\u00dcber", L"com10", L"console"};
    for (const wchar_t* name : accepted) {
        uint32_t error = 9;
        EXPECT_EQ(1u, AccountCliSkillTemplateSave(0, name, d, &error)) << fs::path(name).string();
        EXPECT_EQ(0u, error);
    }
    EXPECT_TRUE(fs::exists(m_skills / "PvP" / "Build 2.txt"));
}

TEST_F(AccountTemplateStore, LoadListsFoldersAndTemplatesDirectlyInAFolderWithStableIds) {
    std::wstring code;
    ASSERT_EQ(1u, AccountCliSkillTemplateEncode(Skill(4, 0, {{3, 12}}, {5}), &code));
    std::string text(code.begin(), code.end());
    // The files cover a line break after the code, a nested folder, a text that is no code and a
    // foreign extension. Loading goes by name and place, so the broken text is still listed while
    // notes.doc is not.
    WriteFile(m_skills / "Top.txt", text + "\r\n");
    WriteFile(m_skills / "PvP" / "Runner.txt", text);
    WriteFile(m_skills / "PvP" / "Deep" / "Inner.txt", text);
    WriteFile(m_skills / "PvP" / "broken.txt", "not a code");
    WriteFile(m_skills / "notes.doc", text);
    EXPECT_FALSE(AccountCliTemplateIsReady(0));
    AccountCliTemplateLoad(0);
    EXPECT_TRUE(AccountCliTemplateIsReady(0));
    // Readiness is kept per type: loading type 0 leaves type 1 unloaded and announces type 0 once.
    EXPECT_FALSE(AccountCliTemplateIsReady(1));
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ(std::make_pair((uint32_t)UI_MSG_TEMPLATES_READY, 0u), s_heard[0]);

    EXPECT_EQ(std::vector<std::wstring>{L"\\PvP"}, Folders(L"\\"));
    EXPECT_EQ(std::vector<std::wstring>{L"\\PvP\\Deep"}, Folders(L"\\PvP\\"));
    EXPECT_EQ(std::vector<std::wstring>{L"Top"}, Templates(L"\\"));
    std::vector<std::wstring> inPvp = Templates(L"\\PvP\\");
    // Sorting puts the capital R before the small b, which is the order of the expected list.
    std::sort(inPvp.begin(), inPvp.end());
    EXPECT_EQ((std::vector<std::wstring>{L"Runner", L"broken"}), inPvp);

    uint32_t runner = IdOf(L"\\PvP\\", L"Runner");
    ASSERT_NE(0u, runner);
    EXPECT_EQ(0u, AccountCliTemplateGetType(runner));
    EXPECT_STREQ(L"\\PvP\\Runner", AccountCliTemplateGetRelativeName(runner));
    AccountTemplateDataSkill d;
    uint32_t                 error = 9;
    EXPECT_EQ(1u, AccountCliTemplateGetSkill(runner, &d, &error));
    EXPECT_TRUE(Same(Skill(4, 0, {{3, 12}}, {5}), d));
    AccountTemplateDataEquip e;
    EXPECT_EQ(0u, AccountCliTemplateGetEquip(runner, &e, &error));   // not of that type
    // A readable file without a valid code fails with error 0, while a file that is gone gives
    // error 2 at the end of this test. Callers need both the result and the error to tell these
    // apart.
    EXPECT_EQ(0u, AccountCliTemplateGetSkill(IdOf(L"\\PvP\\", L"broken"), &d, &error));
    EXPECT_EQ(0u, error);   // readable, but no code

    // A reload withdraws readiness and leaves the reading to the next load. The same path must get
    // its old id back, or ids held by a caller would go stale.
    AccountCliTemplatesReload(0);
    EXPECT_FALSE(AccountCliTemplateIsReady(0));
    AccountCliTemplateLoad(0);
    EXPECT_EQ(runner, IdOf(L"\\PvP\\", L"Runner"));
    // The file disappears without the store being told, so the get has to notice the failed read.
    fs::remove(m_skills / "Top.txt");
    EXPECT_EQ(0u, AccountCliTemplateGetSkill(IdOf(L"\\", L"Top"), &d, &error));
    EXPECT_EQ(2u, error);
}

TEST_F(AccountTemplateStore, SaveRenameAndDeleteKeepFilesAndBroadcastsInStep) {
    AccountCliTemplateLoad(0);
    // Drops the ready message, so the list checked at the end begins with the first save.
    s_heard.clear();
    AccountTemplateDataSkill first = Skill(2, 0, {{1, 9}}, {10, 20}), second = Skill(2, 0, {}, {30});
    uint32_t                 error = 9;
    ASSERT_EQ(1u, AccountCliSkillTemplateSave(0, L"Mine", first, &error));
    uint32_t id = IdOf(L"\\", L"Mine");
    ASSERT_NE(0u, id);
    std::wstring code;
    AccountCliSkillTemplateEncode(first, &code);
    EXPECT_EQ(std::string(code.begin(), code.end()) + "\r\n", ReadFile(m_skills / "Mine.txt"));
    // "\Mine" and "Mine" name the same template. The second save therefore keeps the id and
    // announces a change, not an addition.
    ASSERT_EQ(1u, AccountCliSkillTemplateSave(0, L"\\Mine", second, &error));
    EXPECT_EQ(id, IdOf(L"\\", L"Mine"));

    // A successful rename still sets the error to a code of its own, so a nonzero error alone does
    // not mean failure.
    ASSERT_EQ(1u, AccountCliTemplateRename(id, L"\\Kept\\Renamed", &error));
    EXPECT_EQ(ACCOUNT_TEMPLATE_ERROR_RENAMED, error);
    EXPECT_FALSE(fs::exists(m_skills / "Mine.txt"));
    uint32_t renamed = IdOf(L"\\Kept\\", L"Renamed");
    ASSERT_NE(0u, renamed);
    AccountTemplateDataSkill back;
    EXPECT_EQ(1u, AccountCliTemplateGetSkill(renamed, &back, nullptr));
    EXPECT_TRUE(Same(second, back));
    EXPECT_EQ(0u, AccountCliTemplateRename(renamed, L"..\\out", &error));
    EXPECT_EQ(ACCOUNT_TEMPLATE_ERROR_NAME, error);
    EXPECT_TRUE(fs::exists(m_skills / "Kept" / "Renamed.txt"));

    ASSERT_EQ(1u, AccountCliTemplateDelete(renamed, &error));
    EXPECT_FALSE(fs::exists(m_skills / "Kept" / "Renamed.txt"));
    EXPECT_EQ(0u, AccountCliTemplateDelete(renamed, &error));
    EXPECT_EQ(ACCOUNT_TEMPLATE_ERROR_WRITE, error);

    // The renamed template is added before the old id is removed. The refused rename and the
    // second delete appear nowhere, as failures announce nothing.
    const std::vector<std::pair<uint32_t, uint32_t>> heard = {
        {UI_MSG_TEMPLATE_ADDED, id},       {UI_MSG_TEMPLATE_CHANGED, id}, {UI_MSG_TEMPLATE_ADDED, renamed},
        {UI_MSG_TEMPLATE_REMOVED, id},     {UI_MSG_TEMPLATE_REMOVED, renamed},
    };
    EXPECT_EQ(heard, s_heard);
}

TEST_F(AccountTemplateStore, AFailedWriteIsErrorTwoAndAnnouncesNothing) {
    fs::create_directories(m_skills / "Taken.txt");   // a folder where the file would go
    AccountCliTemplateLoad(0);
    s_heard.clear();
    uint32_t error = 0;
    EXPECT_EQ(0u, AccountCliSkillTemplateSave(0, L"Taken", Skill(1, 0, {}, {}), &error));
    EXPECT_EQ(ACCOUNT_TEMPLATE_ERROR_WRITE, error);
    EXPECT_TRUE(s_heard.empty());
    // The folder called Taken.txt carries the right extension but must not be listed as a
    // template.
    EXPECT_TRUE(Templates(L"\\").empty());
}

}  // namespace
