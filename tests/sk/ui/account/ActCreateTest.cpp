// The account creation screen and its entry panels: the address and e-mail
// rules as tables, and the screen driven through its children's
// notifications on the recording login-server client.
#include "../UiGcApiFakes.h"
#include "../UiLoginTestSupport.h"
#include "../UiTestSupport.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlDropList.h"
#include "sk/const/ConstText.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActEntry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Tests the entry rules directly with tables, then drives the address panel, the e-mail panel and
// the whole creation screen on frames. Type and ChooseCountry change a control and send its
// notification, the panel checks its fields again and notifies its parent, and HostProc records
// what reaches the host as "child code:notification". From a panel, 6 means valid and 7 invalid.
// Server answers are broadcast as posted messages, and the outgoing requests are read back from
// the recorded calls.
ActAddressRecord Address(const wchar_t* first, const wchar_t* last, const wchar_t* line1, const wchar_t* line2,
                         const wchar_t* postal, const wchar_t* city) {
    // Zeroing first keeps each field terminated, since the copies stop one character short of the
    // field's size. The country stays empty until a caller fills it in.
    ActAddressRecord r = {};
    wcsncpy(r.firstName, first, ACT_NAME_CHARS - 1);
    wcsncpy(r.lastName, last, ACT_NAME_CHARS - 1);
    wcsncpy(r.line1, line1, ACT_LINE_CHARS - 1);
    wcsncpy(r.line2, line2, ACT_LINE_CHARS - 1);
    wcsncpy(r.postalCode, postal, ACT_POSTAL_CHARS - 1);
    wcsncpy(r.city, city, ACT_NAME_CHARS - 1);
    return r;
}

TEST(ActEntryRules, AnAddressNeedsNamesCityPostalCodeAndOneLine) {
    struct Case {
        ActAddressRecord r;
        bool             passes;
    } cases[] = {
        {Address(L"Ada", L"Byron", L"1 Road", L"", L"123", L"Town"), true},
        {Address(L"Ada", L"Byron", L"", L"Flat 2", L"123", L"Town"), true},  // only line 2
        {Address(L"Ada", L"Byron", L"", L"", L"123", L"Town"), false},
        {Address(L"", L"Byron", L"1 Road", L"", L"123", L"Town"), false},
        {Address(L"Ada", L"", L"1 Road", L"", L"123", L"Town"), false},
        {Address(L"Ada", L"Byron", L"1 Road", L"", L"", L"Town"), false},
        {Address(L"Ada", L"Byron", L"1 Road", L"", L"123", L""), false},
    };
    // The loop variable must be a reference: its distance from the start of the table is the row
    // number printed on failure.
    for (const Case& c : cases)
        EXPECT_EQ(c.passes, ActAddressHasRequired(c.r)) << (&c - cases);
    // Both the "__" placeholder and an empty code count as no country.
    EXPECT_FALSE(ActAddressHasCountry(L"__"));
    EXPECT_FALSE(ActAddressHasCountry(L""));
    EXPECT_TRUE(ActAddressHasCountry(L"CA"));
}

TEST(ActEntryRules, EmailChecksRunInOrderAndConfirmationsNeedTheirField) {
    struct Case {
        const wchar_t *email, *verify, *password, *passwordVerify;
        // The results come in the order e-mail, its confirmation, password, its confirmation. A
        // confirmation fails along with its field even if the two texts are equal, as the "123456"
        // row shows.
        bool           passed[4];
    } cases[] = {
        {L"a@b.cd", L"a@b.cd", L"1234567", L"1234567", {true, true, true, true}},  // seven characters pass
        {L"a@b.cd", L"a@b.cd", L"123456", L"123456", {true, true, false, false}},  // six do not
        {L"a@b.cd", L"a@b.ce", L"1234567", L"1234568", {true, false, true, false}},
        {L"ab.cd", L"ab.cd", L"1234567", L"1234567", {false, false, true, true}},  // no "@": neither e-mail check
        {L"", L"", L"", L"", {false, false, false, false}},
        {L"A@b.cd", L"a@b.cd", L"Secret1", L"secret1", {true, false, true, false}},  // exact comparisons
    };
    for (const Case& c : cases) {
        bool passed[4] = {};
        ActEmailChecks(c.email, c.verify, c.password, c.passwordVerify, passed);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.passed[i], passed[i]) << (&c - cases) << " check " << i;
    }
}

// A result of 1 means the first country goes before the second. The names are chosen against the
// expected order, "Zed" ahead of "Alpha", so only the favoured codes can explain a pass.
TEST(ActEntryRules, CountriesListTheFavouredCodesFirstThenByName) {
    const char* order[] = {"__", "CA", "FR", "DE", "IT", "ES", "GB", "US"};
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            if (i != j) {
                EXPECT_EQ(i < j ? 1 : 0, ActCountryCompare(L"Zed", order[i], L"Alpha", order[j])) << i << " " << j;
            }
        }
        EXPECT_EQ(1, ActCountryCompare(L"Zed", order[i], L"Alpha", "AT"));
        EXPECT_EQ(0, ActCountryCompare(L"Alpha", "AT", L"Zed", order[i]));
    }
    // Compared by character value, "B" (66) would come before "a" (97), so this pair passes only
    // if the names are compared without case.
    EXPECT_EQ(1, ActCountryCompare(L"austria", "AT", L"Belgium", "BE"));
    EXPECT_EQ(0, ActCountryCompare(L"Belgium", "BE", L"austria", "AT"));
}

// --- On frames ------------------------------------------------------------------------------

std::vector<std::string> s_notes;

// Notifications below FRAME_NOTIFY_EX are left out of the notes, but every message still goes on
// to FrameDefProc.
uint32_t HostProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n->notifyId >= FRAME_NOTIFY_EX)
            s_notes.push_back(std::to_string(n->childCode) + ":" + std::to_string(n->notifyId));
    }
    return FrameDefProc(hdr, param, result);
}

class ActCreateTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        s_notes.clear();
        // UiTest::SetUp does not reset the login-server client's answers, so that is done here.
        g_uiGcFake = UiGcFake();
        m_host = FrameCreate(0, 0x80, 3, HostProc, nullptr, nullptr);
    }
    void TearDown() override {
        // The host goes first, while the frame system and the property context that the base class
        // takes down still exist.
        FrameDestroy(m_host);
        UiTest::TearDown();
    }
    // The notification is sent by hand after the text is set, so the panel runs its checks as it
    // would after a user's edit.
    static void Type(uint32_t panel, uint32_t code, const wchar_t* text) {
        uint32_t edit = FrameGetChild(panel, code);
        CtlEditSetText(edit, text);
        FrameNotifyParent(edit, CTLEDIT_NOTIFY_CHANGED, 0, 0);
    }
    static void ChooseCountry(uint32_t panel, const char* code) {
        uint32_t list = FrameGetChild(panel, ACTADDR_CHILD_COUNTRY);
        for (uint32_t i = 0; i < CtlDropListGetCount(list); ++i) {
            // Item data 0 marks the "__" entry and other items hold the country index plus one, so
            // data 5 looks up country 4.
            uint32_t data = CtlDropListGetItemData(list, i);
            const char* itemCode = data ? ConstCountryGetCode(data - 1) : "__";
            if (!strcmp(itemCode, code)) {
                CtlDropListSelect(list, i);
                FrameNotifyParent(list, CTL_DROPLIST_NOTIFY_SELECTION, i, 0);
                return;
            }
        }
        // FAIL ends this helper only. The calling test is marked as failed but carries on with no
        // country chosen.
        FAIL() << code;
    }
    static void FillAddress(uint32_t panel) {
        Type(panel, ACTADDR_CHILD_FIRST_EDIT, L"Ada");
        Type(panel, ACTADDR_CHILD_LAST_EDIT, L"Byron");
        Type(panel, ACTADDR_CHILD_LINE2_EDIT, L"Flat 2");
        Type(panel, ACTADDR_CHILD_POSTAL_EDIT, L"12345");
        Type(panel, ACTADDR_CHILD_CITY_EDIT, L"Town");
    }
    std::string LastNote() const { return s_notes.empty() ? "" : s_notes.back(); }
    uint32_t m_host = 0;
};

TEST_F(ActCreateTest, TheAddressIsValidOnlyWithACountryAndReadsItsCodeBack) {
    // The third argument is the child code, which is why this panel's notes begin with "2:".
    uint32_t panel = FrameCreate(m_host, 0, 2, ActCrAddressProc, nullptr, L"Address");
    FillAddress(panel);
    EXPECT_EQ("2:7", LastNote()) << "\"__\" keeps the address invalid";
    EXPECT_EQ(ACTENTRY_IMAGE_FAILED, CtlImageListGetIndex(FrameGetChild(panel, ACTADDR_CHILD_ERROR_IMG)));
    ChooseCountry(panel, "FR");
    EXPECT_EQ("2:6", LastNote());
    EXPECT_EQ(ACTENTRY_IMAGE_PASSED, CtlImageListGetIndex(FrameGetChild(panel, ACTADDR_CHILD_ERROR_IMG)));
    Type(panel, ACTADDR_CHILD_CITY_EDIT, L"");
    EXPECT_EQ("2:7", LastNote()) << "editing a field back to empty";

    ActAddressRecord r = {};
    FrameSendMsg(panel, ACTENTRY_MSG_GET, &r, nullptr);
    EXPECT_STREQ(L"FR", r.country);
    EXPECT_STREQ(L"Flat 2", r.line2);

    // A record naming a code no country has selects none: it reads "__".
    ActAddressRecord in = Address(L"Ada", L"Byron", L"1 Road", L"", L"123", L"Town");
    // The record r still holds "FR" from the read above, so finding "__" proves that the unknown
    // code replaced the earlier choice.
    wcscpy(in.country, L"zz");
    FrameSendMsg(panel, ACTENTRY_MSG_SET, &in, nullptr);
    FrameSendMsg(panel, ACTENTRY_MSG_GET, &r, nullptr);
    EXPECT_STREQ(L"__", r.country);
    wcscpy(in.country, L"de");
    FrameSendMsg(panel, ACTENTRY_MSG_SET, &in, nullptr);
    FrameSendMsg(panel, ACTENTRY_MSG_GET, &r, nullptr);
    EXPECT_STREQ(L"DE", r.country) << "codes compare without case";
    EXPECT_STREQ(L"1 Road", r.line1);
}

TEST_F(ActCreateTest, EmailPicturesFollowEachCheckAndThePasswordsAreMasked) {
    uint32_t panel = FrameCreate(m_host, 0, 4, ActCrEmailProc, nullptr, L"Email");
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(panel, ACTEMAIL_CHILD_PASSWORD_EDIT), CTLEDIT_STYLE_PASSWORD));
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(panel, ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT), CTLEDIT_STYLE_PASSWORD));
    Type(panel, ACTEMAIL_CHILD_EMAIL_EDIT, L"a@b.cd");
    Type(panel, ACTEMAIL_CHILD_VERIFY_EDIT, L"a@b.cd");
    Type(panel, ACTEMAIL_CHILD_PASSWORD_EDIT, L"secret7");
    Type(panel, ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT, L"secret7");
    EXPECT_EQ("4:6", LastNote());
    // Only the first address changes. It is still well formed, so its own check passes, while its
    // confirmation no longer matches and fails; the password checks are not affected.
    Type(panel, ACTEMAIL_CHILD_EMAIL_EDIT, L"a@b.ce");
    EXPECT_EQ("4:7", LastNote());
    const int32_t expected[4] = {ACTENTRY_IMAGE_PASSED, ACTENTRY_IMAGE_FAILED, ACTENTRY_IMAGE_PASSED,
                                 ACTENTRY_IMAGE_PASSED};
    // The four pictures have consecutive child codes, in the same order as the results of
    // ActEmailChecks.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], CtlImageListGetIndex(FrameGetChild(panel, ACTEMAIL_CHILD_FIRST_IMG + i))) << i;
}

TEST_F(ActCreateTest, TheScreenWalksAddressAndEmailThenCreatesAndSendsTheAddress) {
    int32_t  territory = -1;
    uint32_t screen = FrameCreate(m_host, 0, 1, ActCreateProc, &territory, nullptr);
    uint32_t next = FrameGetChild(screen, 11);
    ASSERT_TRUE(next);
    EXPECT_FALSE(FrameIsEnabled(next)) << "nothing chosen on the start page";
    // Child 9 is the start page, and clicking its child 3 makes the choice that enables Next.
    FrameNotifyParent(FrameGetChild(FrameGetChild(screen, 9), 3), CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_TRUE(FrameIsEnabled(next));
    FrameNotifyParent(next, CTLBTN_NOTIFY_CLICKED, 0, 0);

    uint32_t address = FrameGetChild(screen, 0);
    ASSERT_TRUE(address) << "the address page";
    EXPECT_FALSE(FrameIsEnabled(next)) << "disabled until the address is valid";
    FillAddress(address);
    ChooseCountry(address, "CA");
    EXPECT_TRUE(FrameIsEnabled(next));
    Type(address, ACTADDR_CHILD_FIRST_EDIT, L"");
    EXPECT_FALSE(FrameIsEnabled(next)) << "an edit back to invalid disables it again";
    Type(address, ACTADDR_CHILD_FIRST_EDIT, L"Ada");
    FrameNotifyParent(next, CTLBTN_NOTIFY_CLICKED, 0, 0);

    uint32_t email = FrameGetChild(screen, 5), create = FrameGetChild(screen, 8);
    ASSERT_TRUE(email && create);
    // The address page has to survive the step to the e-mail page, because its fields are sent
    // only after the account has been created.
    EXPECT_FALSE(FrameIsShown(address)) << "kept, hidden";
    EXPECT_FALSE(FrameIsEnabled(create));
    Type(email, ACTEMAIL_CHILD_EMAIL_EDIT, L"new@example.com");
    Type(email, ACTEMAIL_CHILD_VERIFY_EDIT, L"new@example.com");
    Type(email, ACTEMAIL_CHILD_PASSWORD_EDIT, L"secret7");
    EXPECT_FALSE(FrameIsEnabled(create)) << "the password's confirmation is missing";
    Type(email, ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT, L"secret7");
    EXPECT_TRUE(FrameIsEnabled(create));

    // Emptying the list here leaves just the calls made by the click on Create.
    UiTakeCalls();
    FrameNotifyParent(create, CTLBTN_NOTIFY_CLICKED, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiCreateAccount new@example.com"}), UiTakeCalls({"GcApi"}));
    EXPECT_EQ(L"secret7", g_uiGcFake.lastPassword);
    ASSERT_TRUE(FrameGetChild(screen, 16)) << "the wait dialog";
    LoginTakeCalls();
    // Notification 7 from the wait dialog is a cancel. It asks the client to cancel its requests,
    // and the screen goes on waiting for the answer that follows.
    FrameNotifyParent(FrameGetChild(screen, 16), 7, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiCancelRequests 0"}), LoginTakeCalls());

    // Error 0 is success, and it is honoured even though a cancel was asked for: the wait dialog
    // closes and the address is sent.
    GcApiErrorResult result = {0};
    FramePostedMsg   posted = {GCAPI_EVENT_CREATE_ACCOUNT, 0, sizeof(result), &result};
    FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
    EXPECT_FALSE(FrameGetChild(screen, 16));
    EXPECT_EQ((std::vector<std::string>{"GcApiSetAccountAddress Ada|Byron||Flat 2|12345|Town|CA"}),
              UiTakeCalls({"GcApi"}));
    ASSERT_TRUE(FrameGetChild(screen, 19)) << "the message that the account exists";
    // Notification 6 dismisses the message. The screen then logs out and reports its own closing
    // to the host, where it is child 1.
    FrameNotifyParent(FrameGetChild(screen, 19), 6, 0, 0);
    EXPECT_EQ((std::vector<std::string>{"GcApiLogout"}), UiTakeCalls({"GcApi"}));
    EXPECT_EQ("1:6", LastNote()) << "the Game frame hears the screen close";
}

TEST_F(ActCreateTest, ACancelledOrRefusedCreationGivesThePageBack) {
    // A null creation parameter is accepted here, where the test above passes a territory.
    uint32_t screen = FrameCreate(m_host, 0, 1, ActCreateProc, nullptr, nullptr);
    FrameNotifyParent(FrameGetChild(FrameGetChild(screen, 9), 3), CTLBTN_NOTIFY_CLICKED, 0, 0);
    FrameNotifyParent(FrameGetChild(screen, 11), CTLBTN_NOTIFY_CLICKED, 0, 0);
    uint32_t address = FrameGetChild(screen, 0);
    FillAddress(address);
    ChooseCountry(address, "US");
    FrameNotifyParent(FrameGetChild(screen, 11), CTLBTN_NOTIFY_CLICKED, 0, 0);
    uint32_t email = FrameGetChild(screen, 5);
    Type(email, ACTEMAIL_CHILD_EMAIL_EDIT, L"a@b.cd");
    Type(email, ACTEMAIL_CHILD_VERIFY_EDIT, L"a@b.cd");
    Type(email, ACTEMAIL_CHILD_PASSWORD_EDIT, L"1234567");
    Type(email, ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT, L"1234567");
    // Error 1 is a cancel and gives the page back silently; 24 stands for a refusal, which needs
    // its message dismissed first. The second round clicks Create without typing anything, so it
    // also relies on the entries being kept.
    for (uint32_t error : {1u, 24u}) {
        FrameNotifyParent(FrameGetChild(screen, 8), CTLBTN_NOTIFY_CLICKED, 0, 0);
        // The whole screen is disabled while the request is under way.
        EXPECT_FALSE(FrameIsEnabled(screen)) << error;
        GcApiErrorResult result = {error};
        FramePostedMsg   posted = {GCAPI_EVENT_CREATE_ACCOUNT, 0, sizeof(result), &result};
        FrameMsgBroadcast(FRAME_MSG_POSTED, &posted, nullptr);
        if (error != 1) {
            ASSERT_TRUE(FrameGetChild(screen, 18)) << "the error box";
            FrameNotifyParent(FrameGetChild(screen, 18), 6, 0, 0);
        } else {
            EXPECT_FALSE(FrameGetChild(screen, 18)) << "a cancel shows no message";
        }
        EXPECT_TRUE(FrameIsEnabled(screen)) << error;
        EXPECT_FALSE(FrameGetChild(screen, 19)) << error;
    }
    std::vector<std::string> calls = UiTakeCalls({"GcApiSetAccountAddress"});
    EXPECT_TRUE(calls.empty()) << "no address without an account";
    // A short record from the server is dropped.
    FrameNotifyParent(FrameGetChild(screen, 8), CTLBTN_NOTIFY_CLICKED, 0, 0);
    // The size of 2 matches the literal, one character and its terminator, but is smaller than a
    // GcApiErrorResult. The screen must ignore such a record and keep its wait dialog.
    FramePostedMsg shortPosted = {GCAPI_EVENT_CREATE_ACCOUNT, 0, 2, "x"};
    FrameMsgBroadcast(FRAME_MSG_POSTED, &shortPosted, nullptr);
    EXPECT_TRUE(FrameGetChild(screen, 16)) << "still waiting";
}

}  // namespace
