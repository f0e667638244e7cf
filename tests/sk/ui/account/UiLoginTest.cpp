// The login screen: the login control's fields and suffixes, the login
// dialog's local check and its handling of login results, and the order of
// the follow-up dialogs after a successful login.
#include "../UiCtlSkinSupport.h"
#include "../UiGcApiFakes.h"
#include "../UiLoginTestSupport.h"
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/event/Event.h"
#include "engine/text/Text.h"
#include "sk/const/ConstText.h"
#include "sk/net/cli/GcApi.h"
#include "sk/pref/Pref.h"
#include "sk/ui/account/UiLogin.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlHideUi.h"

#include <cstring>
#include <string>

namespace {

// These must equal the flag numbers the login screen reads; otherwise a test would set one
// preference while the screen follows another.
constexpr uint32_t PREF_FLAG_EMAIL_ADDRESS = 45;
constexpr uint32_t PREF_FLAG_AUTO_HIDE_UI  = 20;

class UiLoginTest : public UiTest {
protected:
    // The fake, the language and the recorded calls are global. Draining the calls last means a
    // test's first LoginTakeCalls starts from an empty record.
    void SetUp() override {
        UiTest::SetUp();
        g_loginFake = LoginFake();
        TextSetLanguage(0);
        LoginTakeCalls();
    }
    // Tests change the language and some return without putting it back, so it is restored here.
    void TearDown() override {
        TextSetLanguage(0);
        UiTest::TearDown();
    }
};


// The tests look at the frames right after this returns, so they count on the handlers having run
// by then.
void PostWord(uint32_t eventId, uint32_t word) { UiPostEvent(eventId, &word, sizeof(word)); }

GcApiLoginResult Reply(uint32_t error) {
    GcApiLoginResult r = {};
    r.error            = error;
    wcscpy(r.accountName, L"player@example.com");
    wcscpy(r.secondName, L"Sec Name");
    return r;
}

std::wstring EditText(uint32_t edit) {
    wchar_t text[512];
    CtlEditGetText(edit, 512, text);
    return text;
}

// The block is filled with 0x55 first, so a field the control leaves unwritten reads as junk
// rather than as an empty string. The check that the password block is zeroed depends on this.
LoginCredentials Credentials(uint32_t control) {
    LoginCredentials c;
    memset(&c, 0x55, sizeof(c));
    FrameSendMsg(control, LOGIN_MSG_GET_CREDENTIALS, &c, nullptr);
    return c;
}

// 7 is neither yes nor no, so a control that does not answer fails both comparisons.
uint32_t IsComplete(uint32_t control) {
    uint32_t answer = 7;
    FrameSendMsg(control, LOGIN_MSG_IS_COMPLETE, nullptr, &answer);
    return answer;
}

// The notifications the test's "parent" frame received, as "n<id>".
std::vector<std::string> Notices() {
    std::vector<std::string> out;
    // Taking the log also empties it, so a second call returns just the notices that came in
    // between.
    for (const std::string& line : TestTakeLog({FRAME_MSG_NOTIFY})) {
        // The id runs from the "n" to the next blank. With "(n" at position 10 and the blank at
        // 13, substr(11, 2) gives "n6". Notices received by other frames are dropped by the test
        // for "@parent".
        size_t at = line.find("(n");
        if (at != std::string::npos && line.find("@parent") != std::string::npos)
            out.push_back(line.substr(at + 1, line.find(' ', at) - at - 1));
    }
    return out;
}

}  // namespace

// --- Login control -------------------------------------------------------------------------

TEST_F(UiLoginTest, SuffixTerritoryByLoginTerritoryThenLanguageThenClient) {
    // The first source that decides wins. Login territory 2 gives 6 and 1 gives 5, whatever the
    // rest says: {2, 1, 1} is 6. With 0 or 3 the language decides: 1 gives 1, 6 gives 3 and 8
    // gives 4. After that the client territory counts if it is 1, 3 or 4, and any other listed
    // value gives 0, no suffix.
    struct Case {
        uint32_t login, language;
        int32_t  client;
        uint32_t want;
    } const cases[] = {
        {2, 1, 1, 6},  {1, 8, 4, 5},  {3, 1, -1, 1}, {3, 6, 1, 3}, {3, 8, 1, 4}, {0, 6, -1, 3},
        {3, 0, 1, 1},  {3, 0, 3, 3},  {3, 0, 4, 4},  {3, 0, 0, 0}, {3, 0, 2, 0}, {3, 0, 5, 0},
        {3, 0, 6, 0},  {3, 0, -1, 0}, {3, 7, 6, 0},  {0, 0, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, LoginSuffixTerritory(c.login, c.language, c.client))
            << c.login << "/" << c.language << "/" << c.client;
    // Five territories have a suffix, and it starts with the at sign itself. For 0 and 2 the text
    // is null, so a caller has to check before appending it.
    for (uint32_t t : {1u, 3u, 4u, 5u, 6u}) {
        ASSERT_NE(nullptr, LoginSuffixText(t));
        EXPECT_EQ(L'@', LoginSuffixText(t)[0]);
    }
    EXPECT_EQ(nullptr, LoginSuffixText(0));
    EXPECT_EQ(nullptr, LoginSuffixText(2));
}

// The suffix is not part of the text in the field; it is added when the credentials are read, and
// the choice is made anew after an edit.
TEST_F(UiLoginTest, AccountNameCarriesTheSuffixUntilAnAtSignIsTyped) {
    g_loginFake.clientTerritory = 1;
    uint32_t     parent  = TestCreate(0, "parent");
    LoginCtlInit init    = {L"name", nullptr};
    uint32_t     control = FrameCreate(parent, 0, 1, ActCtlLoginProc, &init, nullptr);
    // Inside the login control child 1 is the account, 4 the password and 7 the security name; the
    // tests below reach the fields by these codes.
    uint32_t     account = FrameGetChild(control, 1);
    std::wstring korea   = std::wstring(L"name") + LoginSuffixText(1);
    EXPECT_EQ(korea, std::wstring(Credentials(control).accountName));

    CtlEditSetText(account, L"name@home.net");
    EXPECT_EQ(std::wstring(L"name@home.net"), Credentials(control).accountName);
    CtlEditSetText(account, L"name");
    EXPECT_EQ(korea, std::wstring(Credentials(control).accountName)) << "deleting the at sign brings it back";

    // The simplified-Chinese choice wins over the client territory; the
    // whole name stays within 64 characters.
    FrameSendMsg(control, LOGIN_MSG_SET_TERRITORY, (void*)(uintptr_t)1, nullptr);
    EXPECT_EQ(std::wstring(L"name") + LoginSuffixText(5), Credentials(control).accountName);
    // 60 letters leave room for three characters of the suffix: 60 + 3 = 63, and the terminator
    // makes 64. The suffix is cut, not the typed name.
    std::wstring longName(60, L'a');
    CtlEditSetText(account, longName.c_str());
    std::wstring got = Credentials(control).accountName;
    EXPECT_EQ(63u, got.size());
    EXPECT_EQ(longName + std::wstring(LoginSuffixText(5)).substr(0, 3), got);
    FrameDestroy(parent);
}

TEST_F(UiLoginTest, KoreanLanguageShowsItsSuffixBeforeTheTerritoryIsKnown) {
    // Language 1 selects suffix 1 before the client territory is looked at, so the fake's starting
    // value does not matter here.
    TextSetLanguage(1);
    uint32_t     parent  = TestCreate(0, "parent");
    LoginCtlInit init    = {L"name", nullptr};
    uint32_t     control = FrameCreate(parent, 0, 1, ActCtlLoginProc, &init, nullptr);
    EXPECT_EQ(std::wstring(L"name") + LoginSuffixText(1), Credentials(control).accountName);
    FrameDestroy(parent);
}

// The password has two limits, one for the field and a shorter one for what a login sends, and
// whether one is required at all depends on the account name.
TEST_F(UiLoginTest, CredentialsCutThePasswordAndABackslashNameNeedsNone) {
    uint32_t     parent   = TestCreate(0, "parent");
    // A null e-mail leaves the account field empty, and that puts the key focus there instead of
    // on the password.
    LoginCtlInit init     = {nullptr, L"Sec Name"};
    uint32_t     control  = FrameCreate(parent, 0, 1, ActCtlLoginProc, &init, nullptr);
    uint32_t     account  = FrameGetChild(control, 1);
    uint32_t     password = FrameGetChild(control, 4);
    EXPECT_TRUE(FrameHasKeyFocus(account)) << "no e-mail given: the account field first";
    EXPECT_TRUE(FrameTestStyles(password, CTLEDIT_STYLE_PASSWORD));

    // Three letters more than fit are set, and the field must drop exactly those.
    std::wstring typed(LOGIN_PASSWORD_FIELD - 1, L'p');  // the count holds the terminator
    CtlEditSetText(password, (typed + L"xyz").c_str());
    EXPECT_EQ(typed, EditText(password)) << "the field takes 403";
    EXPECT_EQ(0u, IsComplete(control)) << "no account name";
    CtlEditSetText(account, L"who@where.net");
    EXPECT_EQ(1u, IsComplete(control));
    // The field still holds 403 characters; the cut to 100 happens while the credentials are
    // filled in.
    LoginCredentials c = Credentials(control);
    EXPECT_EQ(std::wstring(100, L'p'), std::wstring(c.password)) << "a login sends 100";
    EXPECT_EQ(std::wstring(L"Sec Name"), c.securityName);
    // Index 100 holds the terminator. The rest would still read 0x5555 if the control wrote the
    // string without clearing the block, and remains of a longer password could travel with it.
    for (uint32_t i = 101; i < LOGIN_PASSWORD_CHARS; ++i)
        ASSERT_EQ(0, c.password[i]) << "the block is zeroed first";

    // With the password gone the ordinary account name is no longer enough, which shows that the
    // next name passes on its backslash alone.
    FrameSendMsg(control, LOGIN_MSG_CLEAR_PASSWORD, nullptr, nullptr);
    EXPECT_EQ(0u, IsComplete(control));
    CtlEditSetText(account, L"domain\\user");
    EXPECT_EQ(1u, IsComplete(control)) << "a backslash name needs no password";
    FrameDestroy(parent);
}

TEST_F(UiLoginTest, FieldsAreGameEditBoxesAndThePasswordDrawsOnlyMasks) {
    uint32_t     parent  = TestCreate(0, "parent");
    LoginCtlInit init    = {L"name@home.net", L"Sec"};
    uint32_t     control = FrameCreate(parent, 0, 1, ActCtlLoginProc, &init, nullptr);
    for (uint32_t code : {1u, 4u, 7u}) {
        uint32_t edit = FrameGetChild(control, code);
        // The field answers to both classes: the game's look is layered on the plain edit control,
        // so the CtlEdit functions keep working on it.
        EXPECT_TRUE(FrameHasClass(edit, UiCtlEditBoxProc)) << code;
        EXPECT_TRUE(FrameHasClass(edit, CtlEditProc)) << code;
        // The rows are 30 high and start at 140, 260 and 380, so the fields have an area to draw
        // in and do not overlap.
        FrameSetRect(edit, {100, 100.0f + 40 * code}, {300, 30});
    }
    uint32_t password = FrameGetChild(control, 4);
    EXPECT_TRUE(FrameHasKeyFocus(password)) << "an e-mail given: the password first";
    CtlEditSetText(password, L"secret");
    // Drawing happens on a tick, so the layers are read after it.
    SkinTick();
    // Six letters draw as six asterisks, while reading the credentials below still returns the
    // real text.
    EXPECT_EQ((Lines{"text ****** 0xfff0f0f0"}), SkinLayer(password, 6));
    EXPECT_EQ((Lines{"text name@home.net 0xfff0f0f0"}), SkinLayer(FrameGetChild(control, 1), 6));
    EXPECT_EQ(std::wstring(L"secret"), Credentials(control).password);
    // The account field keeps its own rule under the game look: the at sign
    // leaves the suffix out, and its absence brings it back.
    g_loginFake.clientTerritory = 3;
    CtlEditSetText(FrameGetChild(control, 1), L"name");
    EXPECT_EQ(std::wstring(L"name") + LoginSuffixText(3), Credentials(control).accountName);
    // The next control takes the same child code 1 under the same parent, so this one has to go
    // first.
    FrameDestroy(control);

    // Empty strings must count as no e-mail, just as null does.
    LoginCtlInit empty = {L"", L""};
    control            = FrameCreate(parent, 0, 1, ActCtlLoginProc, &empty, nullptr);
    EXPECT_TRUE(FrameHasKeyFocus(FrameGetChild(control, 1))) << "no e-mail: the account first";
    FrameDestroy(parent);
}

// --- Login dialog -------------------------------------------------------------------------

class UiLoginDlgTest : public UiLoginTest {
protected:
    // The login control sits two levels down, as child 0 of the dialog's child 1. The logs are
    // drained last, so the notices and calls of creating the frames do not count as the test's
    // own.
    void SetUp() override {
        UiLoginTest::SetUp();
        m_parent = TestCreate(0, "parent");
        m_dialog = FrameCreate(m_parent, 0, 11, ActDlgLoginProc, nullptr, L"Login");
        m_control = FrameGetChild(FrameGetChild(m_dialog, 1), 0);
        m_account = FrameGetChild(m_control, 1);
        m_password = FrameGetChild(m_control, 4);
        TestTakeLog();
        UiTakeCalls();
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        UiLoginTest::TearDown();
    }
    void Type(const wchar_t* account, const wchar_t* password) {
        CtlEditSetText(m_account, account);
        CtlEditSetText(m_password, password);
    }
    // Sends the dialog the notice that its login button, child 2, gives when clicked. The button's
    // own mouse handling and enabled state play no part.
    void Press() { FrameNotifyParent(FrameGetChild(m_dialog, 2), 6, 0, 0); }

    uint32_t m_parent = 0, m_dialog = 0, m_control = 0, m_account = 0, m_password = 0;
};

// A name needs an at sign or a backslash before a request goes out. The fake's starting territory
// supplies no suffix, so nothing adds the at sign to "Bad Name".
TEST_F(UiLoginDlgTest, ANameWithoutAtSignIsRefusedLocally) {
    Type(L"Bad Name", L"secret");
    Press();
    EXPECT_TRUE(LoginTakeCalls().empty()) << "no traffic";
    EXPECT_TRUE(FrameGetChild(m_dialog, 12)) << "the box with text 1276";
    EXPECT_FALSE(FrameGetChild(m_dialog, 11)) << "no wait dialog";
    EXPECT_FALSE(FrameIsEnabled(m_dialog)) << "disabled until the box closes";
    // Notice 6 from the box is its confirmation; it enables the dialog again and clears the
    // password, so the player has to type it anew.
    FrameNotifyParent(FrameGetChild(m_dialog, 12), 6, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(m_dialog));
    EXPECT_EQ(L"", EditText(m_password));

    Type(L"Domain\\User", L"secret");
    Press();
    // The friend list is reset before the login request, and the comparison is exact, so a swapped
    // order or an extra call fails.
    EXPECT_EQ((std::vector<std::string>{"FriendCliReset", "GcApiPortalLogin Domain\\User - "}), LoginTakeCalls())
        << "a backslash stands for the at sign";
    EXPECT_TRUE(FrameGetChild(m_dialog, 11));
}

// The territory choice shows only on installations of the two territories
// that need it, or in the language of one of them.
TEST_F(UiLoginTest, TerritoryChoiceShowsForItsInstallationsOrLanguage) {
    // Installation 5 is enough in language 0, and language 7 is enough with no known installation
    // (-1). Installations 2 and 4 and language 6 do not bring the choice up.
    struct Case {
        int32_t  install;
        uint32_t language;
        bool     shown;
    } cases[] = {{-1, 0, false}, {2, 0, false}, {5, 0, true}, {6, 1, true}, {-1, 7, true}, {4, 6, false}};
    for (const Case& c : cases) {
        // The dialog is created after the installation and the language are set, and anew for each
        // row, so no choice carries over from the row before.
        g_loginFake.installTerritory = c.install;
        TextSetLanguage(c.language);
        uint32_t parent = TestCreate(0, "parent");
        uint32_t dialog = FrameCreate(parent, 0, 11, ActDlgLoginProc, nullptr, L"Login");
        EXPECT_EQ(c.shown, FrameIsShown(FrameGetChild(dialog, 4)) != 0) << c.install << "/" << c.language;
        EXPECT_EQ(c.shown, FrameIsShown(FrameGetChild(dialog, 5)) != 0) << c.install << "/" << c.language;
        FrameDestroy(parent);
        TextSetLanguage(0);
    }
}

TEST_F(UiLoginDlgTest, AutoLoginUsesTheGivenPasswordAndWipesIt) {
    Type(L"who@where.net", L"typed");
    // The message replaces just the password: the request takes "given" instead of "typed", but
    // the account name still comes from the field.
    FrameSendMsg(m_dialog, LOGIN_DLG_LOGIN_WITH, (void*)L"given", nullptr);
    EXPECT_EQ(L"given", g_loginFake.lastPassword);
    EXPECT_EQ((std::vector<std::string>{"FriendCliReset", "GcApiPortalLogin who@where.net - "}), LoginTakeCalls());

    // The pre-game frame's automatic login reaches the dialog through the frame.
    uint32_t frame = FrameCreate(m_parent, 0, 3, ActFrLoginProc, nullptr, nullptr);
    uint32_t dialog = FrameGetChild(frame, 11);
    ASSERT_TRUE(dialog);
    // From the frame the account field is four levels down: dialog 11, its child 1, the control at
    // 0, the field at 1.
    CtlEditSetText(FrameGetChild(FrameGetChild(FrameGetChild(dialog, 1), 0), 1), L"a@b");
    // Of the three strings only the password is used. The request names a@b from the field, not
    // the name passed here.
    ActFrLoginAutoLogin(frame, L"ignored@x", L"auto", L"ignored");
    EXPECT_EQ(L"auto", g_loginFake.lastPassword);
    EXPECT_EQ((std::vector<std::string>{"FriendCliReset", "GcApiPortalLogin a@b - "}), LoginTakeCalls());
}

// Success leaves the dialog disabled and tells the parent with n6. Error 1, a cancelled request,
// returns to editing without a box, and 3039 opens child 10 over a dialog that stays enabled. The
// other errors open box 12 and keep the dialog disabled; of these just 8 also logs out.
TEST_F(UiLoginDlgTest, LoginResultsByErrorCode) {
    struct Case {
        uint32_t    error;
        bool        enabled;          // right after the result
        uint32_t    box;              // child code of the box, 0 none
        bool        loggedOut;
        const char* notice;           // to the login frame
    } const cases[] = {
        {0, false, 0, false, "n6"},  {1, true, 0, false, nullptr},  {3039, true, 10, false, nullptr},
        {8, false, 12, true, nullptr}, {45, false, 12, false, nullptr}, {245, false, 12, false, nullptr},
    };
    for (const Case& c : cases) {
        Type(L"who@where.net", L"secret");
        Press();
        ASSERT_TRUE(FrameGetChild(m_dialog, 11)) << c.error;
        // The mail status is an event of its own and comes between the request and the result, so
        // it is already known when the result is handled.
        PostWord(GCAPI_EVENT_MAIL_STATUS, 2);
        // Drops what the login request itself recorded, so the checks below see the effects of the
        // result alone.
        TestTakeLog();
        UiTakeCalls();
        GcApiLoginResult r = Reply(c.error);
        UiPostEvent(GCAPI_EVENT_LOGIN, &r, sizeof(r));
        EXPECT_FALSE(FrameGetChild(m_dialog, 11)) << c.error << ": the wait dialog goes";
        EXPECT_EQ(c.enabled, FrameIsEnabled(m_dialog) != 0) << c.error;
        // Both codes are checked for each error, so the wrong box fails as well as a missing one.
        for (uint32_t box : {10u, 12u})
            EXPECT_EQ(box == c.box, FrameGetChild(m_dialog, box) != 0) << c.error << " box " << box;
        std::vector<std::string> calls = UiTakeCalls({"GcApiLogout"});
        EXPECT_EQ(c.loggedOut, !calls.empty()) << c.error;
        std::vector<std::string> notices = Notices();
        EXPECT_EQ(c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{}, notices) << c.error;
        EXPECT_EQ(L"", EditText(m_password)) << c.error << ": no password survives a result";
        // Back to editing.
        if (uint32_t box = FrameGetChild(m_dialog, 10))
            FrameDestroy(box);
        if (uint32_t box = FrameGetChild(m_dialog, 12))
            FrameNotifyParent(box, 6, 0, 0);
        // The success row leaves the dialog and its control disabled, and without this the next
        // row could not log in.
        FrameEnable(m_dialog, 1);
        FrameEnable(m_control, 1);
    }
}

// With the preference on, the names from the server's reply are stored, not the typed ones. With
// it off, the old names are wiped rather than left alone.
TEST_F(UiLoginDlgTest, SuccessStoresOrClearsTheRememberedNames) {
    for (uint32_t remember : {1u, 0u}) {
        PrefSetFlag(PREF_FLAG_EMAIL_ADDRESS, remember);
        // Old values stand in both strings, so neither pass can succeed by doing nothing.
        PrefSetString(PREF_STRING_EMAIL, L"old@mail");
        PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"Old");
        // The first pass ends in a successful login, which leaves both disabled.
        FrameEnable(m_dialog, 1);
        FrameEnable(m_control, 1);
        Type(L"who@where.net", L"secret");
        Press();
        GcApiLoginResult r = Reply(0);
        UiPostEvent(GCAPI_EVENT_LOGIN, &r, sizeof(r));
        EXPECT_EQ(std::wstring(remember ? L"player@example.com" : L""), PrefGetString(PREF_STRING_EMAIL));
        EXPECT_EQ(std::wstring(remember ? L"Sec Name" : L""), PrefGetString(PREF_STRING_SECURITY_CHARACTER_NAME));
    }
}

TEST_F(UiLoginDlgTest, HidingOrCancellingClearsThePassword) {
    Type(L"who@where.net", L"secret");
    // Hiding must clear the password by itself, without a login or a cancel.
    FrameShow(m_dialog, 0);
    EXPECT_EQ(L"", EditText(m_password));
    FrameShow(m_dialog, 1);
    EXPECT_TRUE(FrameHasKeyFocus(m_password)) << "the account is filled: the password next";

    Type(L"who@where.net", L"secret");
    Press();
    // Notice 7 from the wait dialog is its cancel. It withdraws the request, but its result still
    // arrives and has to be handled, as below.
    FrameNotifyParent(FrameGetChild(m_dialog, 11), 7, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"FriendCliReset", "GcApiPortalLogin who@where.net - ",
                                        "GcApiCancelRequests 1"}),
              LoginTakeCalls());
    // The cancelled request's result: back to editing without a message.
    GcApiLoginResult r = Reply(1);
    UiPostEvent(GCAPI_EVENT_LOGIN, &r, sizeof(r));
    EXPECT_TRUE(FrameIsEnabled(m_dialog));
    EXPECT_FALSE(FrameGetChild(m_dialog, 12));
}

TEST_F(UiLoginDlgTest, SecondaryAuthenticationIsPassedToTheFrame) {
    Type(L"who@where.net", L"secret");
    Press();
    TestTakeLog();
    // The dialog does not open anything itself: it turns the event into notice 10 to its parent.
    // What the login frame does with that notice is tested in
    // PortalChoicesCancelTheLoginWithoutLoggingOut.
    PostWord(GCAPI_EVENT_PORTAL_NOTIFY, 4);
    EXPECT_EQ((std::vector<std::string>{"n10"}), Notices());
}

// --- Login frame: the chain after a successful login ------------------------------------

class UiLoginFrameTest : public UiLoginTest {
protected:
    // The frame creates the login dialog itself, as child 11. Both records are drained after that,
    // so they start with what the test does.
    void SetUp() override {
        UiLoginTest::SetUp();
        m_parent = TestCreate(0, "parent");
        m_frame  = FrameCreate(m_parent, 0, 0, ActFrLoginProc, nullptr, nullptr);
        TestTakeLog();
        LoginTakeCalls();
    }
    void TearDown() override {
        FrameDestroy(m_parent);
        UiLoginTest::TearDown();
    }
    uint32_t Dialog(uint32_t code) { return FrameGetChild(m_frame, code); }
    // The login dialog reports a successful login.
    void LoggedIn(uint32_t mailStatus, uint8_t acceptedVersion, uint32_t matrixFlag) {
        // The reply is a member because the follow-up dialogs open after this function has
        // returned. The ActLoginDone block is a local, so the frame can use its address just
        // during the notice.
        m_reply       = Reply(0);
        m_reply.value = acceptedVersion;
        m_reply.flag  = matrixFlag;
        // Three cell numbers for the matrix card, laid into the reply's extra bytes.
        uint32_t cells[3] = {0, 40, 80};
        memcpy(m_reply.extra, cells, sizeof(cells));
        ActLoginDone done = {&m_reply, mailStatus};
        FrameNotifyParent(Dialog(11), 6, (uintptr_t)&done, 0);
    }
    uint32_t m_parent = 0, m_frame = 0;
    GcApiLoginResult m_reply = {};
};

// Each follow-up dialog is answered as the player would go on; the calls
// show the order in which they came.
TEST_F(UiLoginFrameTest, FollowUpDialogsComeInChainOrder) {
    // The order is validation for mail status 2 or 3, then the agreement, then the matrix card if
    // the flag is set, then n6. The agreement depends on the region's number: region 0 has 17, so
    // an accepted 17 skips it while 5 shows it and sends 17. Region 4 has 0 and never asks. Status
    // 3 in region 1 with the flag set goes through all three.
    struct Case {
        uint32_t                 mailStatus, region;
        uint8_t                  accepted;
        uint32_t                 matrix;
        std::vector<std::string> calls;
    } const cases[] = {
        {0, 4, 0, 0, {}},                                       // version 0: no agreement
        {0, 0, 17, 0, {}},                                      // accepted already
        {0, 0, 5, 0, {"agreement", "GcApiSendAccountFlag 17"}},
        {0, 2, 0, 1, {"agreement", "GcApiSendAccountFlag 23", "matrix card"}},
        {2, 4, 0, 0, {"validation"}},
        {3, 1, 0, 1, {"validation", "agreement", "GcApiSendAccountFlag 1", "matrix card"}},
        {1, 9, 0, 0, {}},                                       // a home region outside the table
        {0, 0xFFFFFFFF, 0, 0, {}},                              // no home region
    };
    for (const Case& c : cases) {
        // A finished login leaves the frame disabled, so each row starts with a new one.
        FrameDestroy(m_frame);
        m_frame = FrameCreate(m_parent, 0, 0, ActFrLoginProc, nullptr, nullptr);
        // The region has to be set before the login is reported, because the agreement is chosen
        // by it.
        g_loginFake.accountRegion = c.region;
        TestTakeLog();
        LoginTakeCalls();
        LoggedIn(c.mailStatus, c.accepted, c.matrix);
        // Answer whatever opened: continue, accept, answer the card.
        for (int step = 0; step < 4; ++step) {
            if (uint32_t validation = Dialog(14)) {
                LoginNote("validation");
                EXPECT_TRUE(FrameHasClass(validation, ActDlgValidationErrorProc));
                FrameNotifyParent(validation, 8, 0, 0);
            } else if (uint32_t eula = Dialog(10)) {
                LoginNote("agreement");
                EXPECT_TRUE(FrameHasClass(eula, ActDlgEulaProc));
                const ConstEula* row = ConstEulaGet(c.region);
                EXPECT_FALSE(FrameIsShown(Dialog(11))) << "the login dialog hides";
                // Accepting passes the number of the region's agreement, which is the number then
                // sent as the account flag.
                FrameNotifyParent(eula, 6, row ? row->number : 0, 0);
            } else if (uint32_t matrix = Dialog(12)) {
                LoginNote("matrix card");
                EXPECT_TRUE(FrameHasClass(matrix, ActMatrixCardProc));
                // For the matrix card notice 7 is the answer and 6 the cancel, unlike the
                // agreement, where 6 accepts and 7 declines.
                FrameNotifyParent(matrix, 7, (uintptr_t)L"123", 0);
                LoginNote("answered");
                // Result 0 accepts the code. Until it arrives the chain waits, so "answered" is
                // noted between the sent code and the end.
                PostWord(GCAPI_EVENT_AUTH_CODE, 0);
            }
        }
        std::vector<std::string> calls;
        // Drops the lines that start with "create ": rfind with position 0 returns 0 for those,
        // which reads as false, and npos for all others.
        for (const std::string& call : LoginTakeCalls())
            if (call.rfind("create ", 0))
                calls.push_back(call);
        // The sent code and the note after it are the same for every row with a matrix card, so
        // they are added here rather than repeated in the table.
        std::vector<std::string> want = c.calls;
        if (c.matrix)
            want.insert(want.end(), {"GcApiSendAuthCode 123", "answered"});
        EXPECT_EQ(want, calls) << "status " << c.mailStatus << " region " << c.region;
        // One n6 at the very end: a second one, or one after each dialog, would report the login
        // more than once.
        EXPECT_EQ((std::vector<std::string>{"n6"}), Notices()) << "status " << c.mailStatus << " region " << c.region;
        EXPECT_FALSE(FrameIsEnabled(m_frame)) << "disabled once done";
        for (uint32_t code : {10u, 12u, 14u})
            EXPECT_FALSE(Dialog(code)) << code;
    }
}

// Whichever dialog is refused, the way back is the same: one logout, the follow-up dialogs gone
// and the login dialog shown and enabled. That is why the rows can share one frame.
TEST_F(UiLoginFrameTest, DeclinesAndCancelsLogOutAndShowTheLoginDialogAgain) {
    struct Case {
        uint32_t    region, flag, mailStatus, dialog, notice;
        // Region 4 has no agreement, so the card and the validation dialog open at once with
        // nothing before them.
        const char* call;  // besides GcApiLogout
    } const cases[] = {
        {0, 0, 0, 10, 7, nullptr},           // agreement declined
        {4, 1, 0, 12, 6, nullptr},           // matrix card cancelled
        {4, 0, 2, 14, 7, nullptr},           // validation: log out
        {4, 0, 2, 14, 6, nullptr},           // validation: change the e-mail, then cancel it
    };
    for (const Case& c : cases) {
        g_loginFake.accountRegion = c.region;
        LoggedIn(c.mailStatus, 0, c.flag);
        ASSERT_TRUE(Dialog(c.dialog)) << c.dialog;
        UiTakeCalls();
        FrameNotifyParent(Dialog(c.dialog), c.notice, 0, 0);
        // Notice 6 from the validation dialog does not end the login but opens child 13 to change
        // the e-mail. The logout follows when that dialog is cancelled.
        if (c.dialog == 14 && c.notice == 6) {
            ASSERT_TRUE(Dialog(13)) << "change of e-mail";
            EXPECT_FALSE(FrameIsShown(Dialog(11)));
            FrameNotifyParent(Dialog(13), 7, 0, 0);
        }
        EXPECT_EQ((std::vector<std::string>{"GcApiLogout"}), UiTakeCalls({"GcApiLogout"})) << c.dialog;
        EXPECT_TRUE(FrameIsShown(Dialog(11))) << c.dialog;
        EXPECT_TRUE(FrameIsEnabled(Dialog(11))) << c.dialog;
        // Child 11, the login dialog, must be the only one of these codes left; a forgotten dialog
        // would cover it at the next attempt.
        for (uint32_t code = 10; code <= 16; ++code)
            EXPECT_EQ(code == 11, Dialog(code) != 0) << c.dialog << " leaves " << code;
        EXPECT_TRUE(Notices().empty());
    }
}

// A wrong code does not end the login at once: the card is enabled again under the error box, and
// closing the box removes the card and logs out.
TEST_F(UiLoginFrameTest, AFailedMatrixAnswerShowsAnErrorAndLogsOut) {
    g_loginFake.accountRegion = 4;
    LoggedIn(0, 0, 1);
    ASSERT_TRUE(Dialog(12));
    FrameNotifyParent(Dialog(12), 7, (uintptr_t)L"999", 0);
    EXPECT_FALSE(FrameIsEnabled(Dialog(12))) << "disabled until the result";
    PostWord(GCAPI_EVENT_AUTH_CODE, 37);
    EXPECT_TRUE(FrameIsEnabled(Dialog(12)));
    ASSERT_TRUE(Dialog(7)) << "the error box";
    UiTakeCalls();
    FrameNotifyParent(Dialog(7), 6, 0, 0);
    EXPECT_FALSE(Dialog(12));
    EXPECT_EQ((std::vector<std::string>{"GcApiLogout"}), UiTakeCalls({"GcApiLogout"}));
    EXPECT_TRUE(Notices().empty()) << "not logged in";
}

// These choices come before the login is complete, so backing out withdraws the pending request,
// and there is no session to log out of.
TEST_F(UiLoginFrameTest, PortalChoicesCancelTheLoginWithoutLoggingOut) {
    FrameNotifyParent(Dialog(11), 10, 4, 0);
    uint32_t secondary = Dialog(16);
    ASSERT_TRUE(secondary);
    EXPECT_TRUE(FrameHasClass(secondary, ActDlgSecondaryAuthProc));
    EXPECT_FALSE(FrameIsShown(Dialog(11)));
    // The same dialog id must come back. A new dialog in its place would throw away what the
    // player has entered so far.
    FrameNotifyParent(Dialog(11), 10, 4, 0);
    EXPECT_EQ(secondary, Dialog(16)) << "a repeated request keeps the open dialog";
    FrameNotifyParent(Dialog(16), 6, 0, 0);
    EXPECT_FALSE(Dialog(16));
    FrameNotifyParent(Dialog(11), 9, 0, 0);
    ASSERT_TRUE(Dialog(15));
    EXPECT_TRUE(FrameHasClass(Dialog(15), ActDlgChooseAcctProc));
    FrameNotifyParent(Dialog(15), 6, (uintptr_t)L"second", 0);
    // The first round picks an account; the dialog is opened a second time to cancel it.
    FrameNotifyParent(Dialog(11), 9, 0, 0);
    FrameNotifyParent(Dialog(15), 7, 0, 0);
    EXPECT_FALSE(Dialog(15));
    std::vector<std::string> calls;
    // Keeps the calls that start with "Gc", so frame creation and other notes do not count.
    for (const std::string& call : LoginTakeCalls())
        if (call.rfind("Gc", 0) == 0)
            calls.push_back(call);
    // In order: leaving the secondary authentication, picking "second", and cancelling the second
    // account choice.
    EXPECT_EQ((std::vector<std::string>{"GcApiCancelRequests 1", "GcApiPortalSetAccount second", "GcApiCancelRequests 1"}),
              calls);
    EXPECT_TRUE(UiTakeCalls({"GcApiLogout"}).empty());
    EXPECT_TRUE(FrameIsShown(Dialog(11)));
}

// Territory 1 brings up children 2, 3 and 9 together, and territory 2 takes all three away again.
TEST_F(UiLoginFrameTest, RatingNoticeFollowsTheTerritory) {
    EXPECT_FALSE(FrameGetChild(m_frame, 2)) << "locale territory 0";
    PostWord(GCAPI_EVENT_HELLO, 1);
    uint32_t rating = FrameGetChild(m_frame, 2);
    ASSERT_TRUE(rating);
    EXPECT_TRUE(FrameGetChild(m_frame, 3));
    EXPECT_TRUE(FrameGetChild(m_frame, 9));
    PostWord(GCAPI_EVENT_HELLO, 1);
    // An equal id shows that the notice was left standing rather than destroyed and built again.
    EXPECT_EQ(rating, FrameGetChild(m_frame, 2)) << "the same territory changes nothing";
    PostWord(GCAPI_EVENT_HELLO, 2);
    for (uint32_t code : {2u, 3u, 9u})
        EXPECT_FALSE(FrameGetChild(m_frame, code)) << code;
    // A Korean locale before the server tells.
    g_loginFake.localeTerritory = 1;
    uint32_t korean = FrameCreate(m_parent, 0, 5, ActFrLoginProc, nullptr, nullptr);
    EXPECT_TRUE(FrameGetChild(korean, 2));
}

TEST_F(UiLoginFrameTest, CreateAccountPassesTheEffectiveTerritory) {
    // Not a territory, so a notice that never arrives cannot look like a correct answer.
    int32_t seen = -5;
    TestOn("parent", FRAME_MSG_NOTIFY, [&seen](const FrameMsgHdr*, void* param, void*) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Other notices carry something else in param, so it is read as a pointer to a territory
        // just for 7, and while the notice is being delivered.
        if (n->notifyId == 7)
            seen = *(const int32_t*)n->param;
        return 0u;
    });
    // The territory the server names must reach the parent with the request to create an account.
    PostWord(GCAPI_EVENT_HELLO, 3);
    FrameNotifyParent(Dialog(11), 7, 0, 0);
    EXPECT_EQ(3, seen);
}

// The button takes its state from the preference when the frame is created, and from then on its
// notices write the preference back.
TEST_F(UiLoginFrameTest, HideUiButtonFollowsTheAutoHidePreference) {
    for (uint32_t on : {1u, 0u}) {
        FrameDestroy(m_frame);
        // Set before the frame is created; a button that already exists would not show whether it
        // read the flag.
        PrefSetFlag(PREF_FLAG_AUTO_HIDE_UI, on);
        m_frame      = FrameCreate(m_parent, 0, 0, ActFrLoginProc, nullptr, nullptr);
        uint32_t hide = FrameGetChild(m_frame, 1);
        ASSERT_TRUE(hide) << on;
        EXPECT_TRUE(FrameHasClass(hide, UiCtlHideUiProc)) << on;
        EXPECT_EQ(on, CtlBtnGetChecked(hide)) << on;
        // Sends the opposite of the present state: with the flag at 1 the unchecked notice must
        // turn it to 0, and the other way round.
        FrameNotifyParent(hide, on ? CTLBTN_NOTIFY_UNCHECKED : CTLBTN_NOTIFY_CHECKED, 0, 0);
        EXPECT_EQ(on ? 0u : 1u, PrefGetFlag(PREF_FLAG_AUTO_HIDE_UI)) << on;
    }
    // Preferences outlive the test, so the flag goes back to off.
    PrefSetFlag(PREF_FLAG_AUTO_HIDE_UI, 0);
}

// The logo by text language, picked again when the language changes; the
// band along the bottom.
TEST_F(UiLoginFrameTest, LogoFollowsTheLanguageAndTheBottomBarDrawsTheBand) {
    // A fixed size makes the expected places exact: the logo is 512 wide and centred, so it starts
    // at (1024 - 512) / 2 = 256 and ends at 768.
    FrameSetRect(m_frame, {0, 0}, {1024, 768});
    struct Case {
        uint32_t    language;
        const char* logo;
    } const cases[] = {
        {0, "art 143789 [256,622,768,750]"},
        {6, "art 143787 [256,512,768,768]"},
        {7, "art 143788 [256,538,768,794]"},
        {1, "art 143789 [256,622,768,750]"},
    };
    for (const Case& c : cases) {
        TextSetLanguage(c.language);
        FrameSetFontSet(c.language, 1);  // the language change reaches the frames
        SkinTick();
        EXPECT_EQ((Lines{c.logo}), SkinLayer(m_frame, 0)) << c.language;
    }
    uint32_t bar = FrameGetChild(m_frame, 0);
    // The band fills whatever area the bar has, so the expected rectangle is the one set here.
    FrameSetRect(bar, {0, 0}, {1024, 64});
    SkinTick();
    EXPECT_EQ((Lines{"art 164426 [0,0,1024,64]"}), SkinLayer(bar, 0));
}

// The places are relative to the frame, so its position of 100, 100 does not show in them. The
// picture on layer 5 fills the 200 by 100 area, while the border on layer 0 reaches past it on all
// four sides, by 3, 12, 3 and 5.
TEST_F(UiLoginFrameTest, RatingReasonDrawsItsArtInsideABorder) {
    PostWord(GCAPI_EVENT_HELLO, 1);
    uint32_t reason = FrameGetChild(m_frame, 3);
    ASSERT_TRUE(reason);
    EXPECT_TRUE(FrameHasClass(reason, CtlImgProc));
    FrameSetRect(reason, {100, 100}, {200, 100});
    SkinTick();
    EXPECT_EQ((Lines{"art 164437 [-3,-12,203,105]"}), SkinLayer(reason, 0));
    EXPECT_EQ((Lines{"art 143791 [0,0,200,100]"}), SkinLayer(reason, 5));
    // The insets are compared in the order left, bottom, right, top.
    FrameRect insets = FrameGetInsets(reason);
    EXPECT_EQ((std::vector<float>{9, 10, 9, 3}),
              (std::vector<float>{insets.left, insets.bottom, insets.right, insets.top}));
}

// --- Re-authentication dialog --------------------------------------------------------------

// The security name is the played character's, without its tag, and then
// fixed; outside a map the remembered one, open to change.
TEST_F(UiLoginTest, ReauthenticationTakesThePlayedCharactersName) {
    // A tag in square or round brackets is cut off together with the blank before it. A long name
    // is cut to 19 characters, so "A Very Long Character Name" ends at "Charact". Player 0 means
    // outside a map: the character name is ignored even though the fake still has one.
    struct Case {
        uint32_t     player;
        std::wstring charName, want;
        bool         fixed;
    } const cases[] = {
        {7, L"Hero Name [TAG]", L"Hero Name", true},
        {7, L"Hero Name (Guild)", L"Hero Name", true},
        {7, L"A Very Long Character Name", L"A Very Long Charact", true},
        {0, L"Hero Name", L"Remembered", false},
    };
    g_uiGcFake.accountName = L"player@example.com";
    PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"Remembered");
    for (const Case& c : cases) {
        // The dialog takes its names when it is created, so the player has to be set first.
        g_loginFake.playerId       = c.player;
        g_loginFake.playerCharName = c.charName;
        // The dialog has no parent here, so nothing else would remove it, and each row destroys
        // its own.
        uint32_t dialog  = FrameCreate(0, 0, 0, UiLoginDlgProc, nullptr, nullptr);
        uint32_t control = FrameGetChild(FrameGetChild(dialog, 1), 0);
        uint32_t account = FrameGetChild(control, 1), security = FrameGetChild(control, 7);
        EXPECT_EQ(std::wstring(L"player@example.com"), EditText(account));
        // The account is the one already logged in and may not be changed, whichever row it is.
        EXPECT_FALSE(FrameIsEnabled(account));
        EXPECT_FALSE(FrameGetChild(control, 2)) << "no remember button";
        EXPECT_EQ(c.want, EditText(security));
        EXPECT_EQ(!c.fixed, FrameIsEnabled(security) != 0) << c.player;
        FrameDestroy(dialog);
    }
    // The fake player and the stored name are global; clearing them keeps this test's character
    // out of later ones.
    g_loginFake.playerId = 0;
    PrefSetString(PREF_STRING_SECURITY_CHARACTER_NAME, L"");
}
