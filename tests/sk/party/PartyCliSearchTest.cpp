// The party search's listings, own id and request marks as the party
// client reads them, its search requests, and the hostile rows it drops.
#include "PartyCliTestRecorder.h"
#include "sk/ui/msg/UiMsg.h"
#include "tests/support/GcHostile.h"
#include "tests/support/GcTestRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace PartyCliTest;

std::vector<Words> s_told;   // message, then the id (and the changed bits)
std::vector<Words>& s_sent = Sent();

// Keeps the first word of param for messages without their own branch, and the message alone when
// param is null. A message whose later words matter to a test needs a branch here. A listing's id
// is read during the call, so the record holds no pointer into the client.
void Tell(uint32_t msg, void* param) {
    Words w = {msg};
    if (msg == UI_MSG_PARTY_SEARCH_ADDED) {
        w.push_back(((const PartyCliSearchListing*)param)->id);
    } else if (msg == UI_MSG_PARTY_SEARCH_CHANGED) {
        const PartyCliSearchChangedMsg* m = (const PartyCliSearchChangedMsg*)param;
        w.insert(w.end(), {m->listing->id, m->flags});
    } else if (msg == UI_MSG_PARTY_ERROR) {
        w.push_back(((const PartyCliErrorMsg*)param)->code);
    } else if (param) {
        w.push_back(*(const uint32_t*)param);
    }
    s_told.push_back(w);
}

// Filled by position in the tests, so the order of the members matters: {9, 4, 0, 3, 0, 3} is id
// 9, category 4, flags 0, district 3, language 0, size 3. Members left out keep their defaults, so
// {5} is a complete, acceptable listing.
struct Row {
    uint32_t     id, category = 1, flags = 0, district = 3, language = 0, size = 2, second = 0;
    std::wstring message = L"Looking for a healer", leader = L"Wren";
    uint32_t     sort = 10;
};

// The record puts the district ahead of the category, unlike Row, so the two orders must not be
// mixed up. Of the fixed words, the 20 is what the client reads as the level.
CGcRecord Listing(const Row& r) {
    return CGcRecord(482)
        .U32(r.id).U32(r.district).U32(r.category).U32(r.flags).U32(r.language).U32(r.size).U32(r.second)
        .Str(r.message, 32).Str(r.leader, 20).U32(3).U32(1).U32(20).U32(r.sort);
}
CGcRecord One(uint32_t code, uint32_t a) { return CGcRecord(code).U32(a); }
// A non-zero in or out sets that mark and leaves the other as it was. Both at 0 clear the pair.
CGcRecord Marks(uint32_t id, uint32_t in, uint32_t out) { return CGcRecord(485).U32(id).U32(in).U32(out); }

class PartyCliSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_session.reset(new CSession(Tell));
        // Leading matters because a join request is refused to a player who does not lead. The
        // row's own broadcasts are cleared afterwards, so the tests start from empty lists.
        Send(CGcRecord(439).U32(7).U32(1));   // the player leads party 7
        s_told.clear();
        s_sent.clear();
    }
    void TearDown() override { m_session.reset(); }
    static void Send(const CGcRecord& record) { EXPECT_EQ(1u, PartyCliDispatch(record.Bytes().data(), nullptr)); }
    std::unique_ptr<CSession> m_session;
};

TEST_F(PartyCliSearchTest, ListingsArriveChangeAndGoWithTheirBroadcasts) {
    Send(Listing({5}));
    Row other = {9};
    other.category = 4;
    other.leader = L"Finch";
    Send(Listing(other));
    // Makes listing 5 the player's own. The client then reports it through PartyCliSearchGetOwnId
    // and refuses join requests to it.
    Send(One(484, 5));
    ASSERT_NE(nullptr, PartyCliSearchGetParty(9));
    const PartyCliSearchListing& nine = *PartyCliSearchGetParty(9);
    EXPECT_EQ(4u, nine.category);
    EXPECT_STREQ(L"Finch", nine.leader);
    EXPECT_STREQ(L"Looking for a healer", nine.message);
    EXPECT_EQ(3u, nine.district);
    EXPECT_EQ(20u, nine.level);
    EXPECT_EQ(10u, nine.sortValue);
    EXPECT_EQ(5u, PartyCliSearchGetOwnId());

    // A second row names what changed: each field group on its own bit.
    const struct {
        const char* what;
        Row         row;
        uint32_t    bits;
    } changes[] = {
        {"the size", {9, 4, 0, 3, 0, 3}, PARTY_CLI_SEARCH_CHANGED_SIZE},
        {"the category", {9, 2, 0, 3, 0, 3}, PARTY_CLI_SEARCH_CHANGED_CATEGORY},
        {"the flags and district", {9, 2, 1, 4, 0, 3}, PARTY_CLI_SEARCH_CHANGED_OTHER},
        {"nothing", {9, 2, 1, 4, 0, 3}, 0},
    };
    s_told.clear();
    for (const auto& c : changes) {
        Row r = c.row;
        // Row's default leader is Wren, while listing 9 was stored with Finch. Without this line
        // the leader would change too and blur which field set the bit.
        r.leader = L"Finch";
        Send(Listing(r));
    }
    Row message = changes[3].row;
    message.leader = L"Finch";
    // An empty message is a valid change, whereas an empty leader gets a listing dropped in the
    // hostile rows below.
    message.message = L"";
    Send(Listing(message));
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_SEARCH_CHANGED, 9, PARTY_CLI_SEARCH_CHANGED_SIZE},
                                  {UI_MSG_PARTY_SEARCH_CHANGED, 9, PARTY_CLI_SEARCH_CHANGED_CATEGORY},
                                  {UI_MSG_PARTY_SEARCH_CHANGED, 9, PARTY_CLI_SEARCH_CHANGED_OTHER},
                                  {UI_MSG_PARTY_SEARCH_CHANGED, 9, 0},
                                  {UI_MSG_PARTY_SEARCH_CHANGED, 9, PARTY_CLI_SEARCH_CHANGED_MESSAGE}}),
              s_told);
    EXPECT_EQ(2u, PartyCliSearchGetParty(9)->category);

    // The enumeration goes by id; a removed listing is gone with its marks.
    Send(Listing({7}));
    Send(Marks(7, 1, 0));
    std::vector<uint32_t> ids;
    // The listings arrived as 5, 9, 7 and come back as 5, 7, 9. The loop ends when the call
    // returns null.
    for (uint32_t cursor = 0; const PartyCliSearchListing* l = PartyCliSearchEnum(&cursor);)
        ids.push_back(l->id);
    EXPECT_EQ((std::vector<uint32_t>{5, 7, 9}), ids);
    s_told.clear();
    Send(One(483, 7));
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_SEARCH_REMOVED, 7}}), s_told);
    EXPECT_EQ(nullptr, PartyCliSearchGetParty(7));
    EXPECT_FALSE(PartyCliSearchHasIncoming(7));
    // Listing the same id again shows that the mark was really dropped with the listing. The check
    // before it could also pass because the listing was unknown.
    Send(Listing({7}));
    EXPECT_FALSE(PartyCliSearchHasIncoming(7)) << "listed again without its old mark";
    EXPECT_EQ(3u, PartyCliSearchGetCount());
    PartyCliReset();
    EXPECT_EQ(0u, PartyCliSearchGetCount());
    EXPECT_EQ(0u, PartyCliSearchGetOwnId());
}

TEST_F(PartyCliSearchTest, RequestMarksAreSetOneByOneAndClearedTogether) {
    Send(Listing({5}));
    Send(Listing({9}));
    Send(One(484, 5));
    s_told.clear();
    // Marks add up: the later row with in 0 and out 1 keeps the incoming mark. Clearing takes a
    // row with both at 0 and makes one broadcast, while setting both at once makes two, incoming
    // first.
    Send(Marks(9, 1, 0));
    Send(Marks(9, 1, 0));   // known already: no second broadcast
    Send(Marks(9, 0, 1));
    EXPECT_TRUE(PartyCliSearchHasIncoming(9));
    EXPECT_TRUE(PartyCliSearchHasOutgoing(9));
    Send(Marks(9, 0, 0));
    EXPECT_FALSE(PartyCliSearchHasIncoming(9));
    EXPECT_FALSE(PartyCliSearchHasOutgoing(9));
    Send(Marks(9, 1, 1));
    // The marks go without a UI_MSG_PARTY_SEARCH_REQUEST_CLEARED; the reset broadcast with the own
    // id 5 stands for them, so a listener has to drop its marks on either message.
    Send(One(484, 5));   // a reset clears every mark
    EXPECT_FALSE(PartyCliSearchHasIncoming(9));
    EXPECT_FALSE(PartyCliSearchHasOutgoing(9));
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_SEARCH_REQUEST_IN, 9},
                                  {UI_MSG_PARTY_SEARCH_REQUEST_OUT, 9},
                                  {UI_MSG_PARTY_SEARCH_REQUEST_CLEARED, 9},
                                  {UI_MSG_PARTY_SEARCH_REQUEST_IN, 9},
                                  {UI_MSG_PARTY_SEARCH_REQUEST_OUT, 9},
                                  {UI_MSG_PARTY_SEARCH_RESET, 5}}),
              s_told);
}

TEST_F(PartyCliSearchTest, RequestsSendTheirRecordsOrAreRefused) {
    // Without an own listing: posting (with a join request) is the way in.
    Send(Listing({9}));
    EXPECT_TRUE(PartyCliSearchPost(2, L"Any", 9));
    // A null message and listing 0 are both accepted: 0 means that no join request goes with the
    // post, and it is sent as 0 in word 18.
    EXPECT_TRUE(PartyCliSearchPost(0, nullptr, 0));
    EXPECT_FALSE(PartyCliSearchRemove()) << "no own listing";
    EXPECT_FALSE(PartyCliSearchSetCategory(1)) << "no own listing";
    Send(Listing({5}));
    Send(One(484, 5));
    EXPECT_TRUE(PartyCliSearchRequestJoin(9));
    EXPECT_TRUE(PartyCliSearchRefuse(9));
    EXPECT_TRUE(PartyCliSearchSetCategory(4));
    EXPECT_TRUE(PartyCliSearchRemove());
    // Two posts, then join, refuse, category and remove. The two requests refused before the own
    // listing existed add nothing, which keeps the indexes below in step.
    ASSERT_EQ(6u, s_sent.size());
    const Words& post = s_sent[0];
    // The code, the category, 32 units of 2 bytes in 16 words, and the listing id: 1 + 1 + 16 + 1
    // = 19, so the id sits at index 18.
    ASSERT_EQ(19u, post.size());
    EXPECT_EQ(177u, post[0]);
    EXPECT_EQ(2u, post[1]);
    uint16_t text[32];
    memcpy(text, &post[2], sizeof(text));
    EXPECT_EQ((std::u16string(u"Any")), std::u16string((const char16_t*)text));
    EXPECT_EQ(9u, post[18]);
    EXPECT_EQ(0u, s_sent[1][18]);
    EXPECT_EQ((Words{179, 9}), s_sent[2]);
    EXPECT_EQ((Words{180, 9}), s_sent[3]);
    EXPECT_EQ((Words{181, 4}), s_sent[4]);
    EXPECT_EQ((Words{178}), s_sent[5]);

    // Refusals send nothing and tell why.
    s_sent.clear();
    s_told.clear();
    // 32 characters would fill the message field and leave no place for the terminator, so 31 is
    // the longest that fits.
    const std::wstring tooLong(32, L'x');
    EXPECT_FALSE(PartyCliSearchPost(5, L"Any", 0)) << "category 5";
    EXPECT_FALSE(PartyCliSearchPost(1, tooLong.c_str(), 0));
    EXPECT_FALSE(PartyCliSearchPost(1, L"a\x0001", 0));
    EXPECT_FALSE(PartyCliSearchPost(1, L"Any", 44)) << "an unknown listing";
    EXPECT_FALSE(PartyCliSearchRequestJoin(5)) << "the own listing";
    EXPECT_FALSE(PartyCliSearchRefuse(44));
    EXPECT_FALSE(PartyCliSearchSetCategory(9));
    Send(CGcRecord(439).U32(7).U32(0));   // no longer the leader
    s_told.clear();
    // The same request for listing 9 was sent earlier in this test, so the lost leadership is what
    // refuses it now. The clear above removes what the 439 row broadcast and leaves the one error
    // to compare.
    EXPECT_FALSE(PartyCliSearchRequestJoin(9));
    EXPECT_TRUE(s_sent.empty());
    EXPECT_EQ((std::vector<Words>{{UI_MSG_PARTY_ERROR, PARTY_CLI_ERROR_NOT_LEADER}}), s_told);
}

TEST_F(PartyCliSearchTest, HostileRowsAreLoggedAndDropped) {
    Send(Listing({5}));
    Send(One(484, 5));
    // The malformed rows use id 6, which is not listed, so accepting one would raise the count
    // checked after the loop.
    Row badCategory = {6};
    badCategory.category = 5;
    Row noLeader = {6};
    noLeader.leader = L"";
    Row controls = {6};
    // A hex escape takes in as many hex digits as follow it, so the next letter must not be one.
    // The y here and the n in the leader name end their escapes.
    controls.message = L"x\x0007y";
    Row controlName = {6};
    controlName.leader = L"W\x001bn";
    const GcHostileRow rows[] = {
        {"a category above 4", Listing(badCategory)},
        {"a listing without an id", Listing({0})},
        {"a listing without a leader", Listing(noLeader)},
        {"a message with control characters", Listing(controls)},
        {"a leader name with control characters", Listing(controlName)},
        {"an unknown listing goes", One(483, 6)},
        {"marks of an unknown listing", Marks(6, 1, 0)},
        {"marks of the own listing", Marks(5, 1, 0)},
    };
    // Read after the setup rows, so the total must rise by one line with each hostile row. The
    // broadcasts are cleared once, before the loop, and the check after it covers the whole table.
    const uint32_t before = Lines();
    uint32_t       fed = 0;
    s_told.clear();
    for (const auto& row : rows) {
        GcHostileResult result = GcHostileFeed(row.record.Bytes());
        EXPECT_EQ("", result.fault) << row.what;
        EXPECT_TRUE(LinesReach(before + fed + 1)) << row.what << ": no line";
        ++fed;
    }
    EXPECT_TRUE(s_told.empty());
    EXPECT_EQ(1u, PartyCliSearchGetCount());

    // A server that lists without end stops at the client's bound.
    Row r = {1};
    // Each row gets a new id, from 100 upwards, because a repeated id would change a listing
    // instead of adding one. Listing 5 already takes a place, so the last 51 rows exceed the bound
    // and must not be stored.
    GcHostileResult flood = GcHostileFeedRepeated(
        PARTY_CLI_SEARCH_MAX + 50,
        [&](uint32_t i) {
            r.id = 100 + i;
            return Listing(r);
        },
        4u << 20);
    EXPECT_EQ("", flood.fault);
    EXPECT_EQ(PARTY_CLI_SEARCH_MAX, PartyCliSearchGetCount());
}

}  // namespace
