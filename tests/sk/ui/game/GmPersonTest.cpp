// The person context: a friend notice and a guild notice about one character
// merge into one record for two seconds, whatever the case of the names;
// the two types stay apart; later notices do not restart the timer; records
// are shown in list order when their time is up; bad notices are dropped.
#include "GmViewTestBase.h"

#include "sk/ui/game/GmPerson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

uint32_t s_shown;

class GmPersonTest : public GmViewFrameTest {
protected:
    void SetUp() override {
        GmViewFrameTest::SetUp();
        PersonContextCreate();
        PersonContextSetShowProc([](const wchar_t* coded) { s_shown += coded != nullptr; });
        s_shown = 0;
    }
    void TearDown() override {
        PersonContextSetShowProc(nullptr);
        PersonContextDestroy();
        GmViewFrameTest::TearDown();
    }
    static std::vector<std::wstring> Records() {
        std::vector<std::wstring> out;
        PersonRecordView          r;
        for (uint32_t i = 0; PersonContextGetRecord(i, &r); ++i)
            out.push_back(std::to_wstring(r.type) + L" " + r.characterName + L"/" + r.friendName + L"/" + r.memberName);
        return out;
    }
};

TEST_F(GmPersonTest, NoticesAboutOneCharacterMergeUntilTheirTimeIsUp) {
    PersonSetFriendName(1, L"Bram", L"Bramble Hero");
    PersonContextUpdate(1.5f);
    PersonSetGuildMemberName(1, L"Brambo", L"BRAMBLE HERO");   // the same character, half a second left
    PersonSetFriendName(0, L"Bram", L"Bramble Hero");          // the other type: a record of its own
    EXPECT_EQ((std::vector<std::wstring>{L"1 Bramble Hero/Bram/Brambo", L"0 Bramble Hero/Bram/"}), Records());
    PersonContextUpdate(0.5f);
    EXPECT_EQ(1u, s_shown) << "at 0 the first is shown";
    EXPECT_EQ((std::vector<std::wstring>{L"0 Bramble Hero/Bram/"}), Records());
    PersonContextUpdate(1.49f);
    EXPECT_EQ(1u, s_shown);
    PersonContextUpdate(0.01f);
    EXPECT_EQ(2u, s_shown);
    EXPECT_EQ(0u, PersonContextGetCount());
}

TEST_F(GmPersonTest, BadNoticesAndAMissingContextAreDropped) {
    PersonSetFriendName(2, L"Bram", L"Bramble");
    PersonSetFriendName(1, L"", L"Bramble");
    PersonSetFriendName(1, L"Bram", nullptr);
    PersonSetGuildMemberName(1, nullptr, L"Bramble");
    EXPECT_EQ(0u, PersonContextGetCount());
    PersonSetFriendName(1, L"Bram", L"Bramble");
    PersonContextReset();
    EXPECT_EQ(0u, PersonContextGetCount());
    PersonContextDestroy();
    PersonSetFriendName(1, L"Bram", L"Bramble");
    PersonContextUpdate(5);
    EXPECT_EQ(0u, s_shown);
    PersonContextCreate();
}

}  // namespace
