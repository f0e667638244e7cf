// The save window's actions on a scratch store: what a typed name names in
// the current folder, and saving under folder and name with its chat line.
#include "sk/ui/game/templates/TemplatesActions.h"

#include "base/rtl/Prop.h"
#include "sk/chat/Chat.h"
#include "sk/comm/CommCli.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/sk/ui/game/templates/TemplatesTestStore.h"
#include "tests/support/TestChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the save window's name lookup and named saves without opening a window. Each test starts on
// a scratch store with a current property context, and the teardown resets the process-wide hooks.
// Chat lines land in s_channels, a reference to a shared list of the channels heard. Names are
// resolved against a folder path first, then data is saved under folder and name, read back and
// matched against the channels.
std::vector<uint32_t>& s_channels = TemplatesHeardChannels();

class TemplatesActions : public ::testing::Test {
protected:
    void SetUp() override {
        m_user   = TemplatesScratchStore("templateactions");
        m_skills = m_user / "Templates" / "Skills";
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        // One bit per string, 200000 / 8 = 25000 bytes. Being static, the table outlives SetUp,
        // which only passes its address on.
        static uint8_t bits[200000 / 8] = {};
        TextSetStringCount(200000, bits);
    }
    // The context is made non-current before it is destroyed, so no destroyed context stays
    // current.
    void TearDown() override {
        TextRecycleBuffers();
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ChatSetBroadcastProc(nullptr);
        AccountCliTemplateSetUserFolderForTest(nullptr);
    }
    // Walks the skill templates of one folder with the store's cursor. The comparison is
    // case-sensitive, and 0 means that no template there has the name.
    uint32_t TemplateId(const wchar_t* path, const wchar_t* name) {
        uint32_t cursor = 0, id = 0;
        while (AccountCliTemplateEnum(0, path, &cursor, &id))
            if (!wcscmp(AccountCliTemplateGetName(id), name))
                return id;
        return 0;
    }
    fs::path     m_user, m_skills;
    PropContext* m_context = nullptr;
};

TEST_F(TemplatesActions, TypedNamesOpenFoldersGoUpOrSelectATemplate) {
    uint32_t cursor = 0, pvp = 0;
    // Takes the first folder listed in the root as PvP, so the scratch store must list it first.
    ASSERT_TRUE(AccountCliTemplateDirEnum(0, L"\\", &cursor, &pvp));
    // A trailing backslash makes the name a folder request, and both folders and templates match
    // in any case. A plain name that matches nothing is still a template name, with id 0: Runner
    // lies in PvP, so from the root it gives 0.
    const struct {
        const wchar_t* path;
        const wchar_t* name;
        uint32_t       kind, id;
    } cases[] = {
        {L"\\", L"pvp\\", TEMPLATES_NAME_FOLDER, pvp},
        {L"\\PvP\\", L"..\\", TEMPLATES_NAME_PARENT, 0},
        {L"\\", L"nowhere\\", TEMPLATES_NAME_NOTHING, 0},
        {L"\\", L"Deep\\", TEMPLATES_NAME_NOTHING, 0},   // not directly in the root
        {L"\\PvP\\", L"RUNNER", TEMPLATES_NAME_TEMPLATE, TemplateId(L"\\PvP\\", L"Runner")},
        {L"\\", L"Runner", TEMPLATES_NAME_TEMPLATE, 0},
        {L"\\", L"", TEMPLATES_NAME_TEMPLATE, 0},
    };
    for (const auto& c : cases) {
        TemplatesNameLookup got = TemplatesSaveLookupName(0, c.path, c.name);
        EXPECT_EQ(c.kind, got.kind) << fs::path(c.name).string();
        EXPECT_EQ(c.id, got.id) << fs::path(c.name).string();
    }
}

TEST_F(TemplatesActions, SavingWritesTheFileInTheFolderAndReportsOnChannelTen) {
    AccountTemplateDataSkill data;
    // Clears padding as well as members, because the round trip below is compared byte by byte.
    memset(&data, 0, sizeof(data));
    data.profPrimary = 3;
    data.skill[0]    = 5;
    EXPECT_EQ(TEMPLATES_TEXT_SAVED, TemplatesSaveNamed(0, L"\\PvP\\", L"Fresh", &data, nullptr));
    EXPECT_TRUE(fs::exists(m_skills / "PvP" / "Fresh.txt"));
    AccountTemplateDataSkill back;
    EXPECT_EQ(1u, AccountCliTemplateGetSkill(TemplateId(L"\\PvP\\", L"Fresh"), &back, nullptr));
    EXPECT_EQ(0, memcmp(&data, &back, sizeof(data)));

    // The name would climb out of the template folder, so it is turned down with a different text
    // than a failed write.
    EXPECT_EQ(TEMPLATES_TEXT_SAVE_FAILED, TemplatesSaveNamed(0, L"\\", L"..\\..\\out", &data, nullptr));
    // A directory already holding the file's name makes the write itself fail.
    fs::create_directories(m_skills / "Busy.txt");
    EXPECT_EQ(TEMPLATES_TEXT_WRITE_FAILED, TemplatesSaveNamed(0, L"\\", L"Busy", &data, nullptr));
    // The two failed saves report on the channel as well as the successful one.
    EXPECT_EQ((std::vector<uint32_t>{TEMPLATES_CHAT_CHANNEL, TEMPLATES_CHAT_CHANNEL, TEMPLATES_CHAT_CHANNEL}),
              s_channels);
    EXPECT_EQ(TEMPLATES_TEXT_APPLY_FAILED, TemplatesApplyStored(1, 0));   // no such template: no line
    EXPECT_EQ(3u, s_channels.size());
}

}  // namespace
