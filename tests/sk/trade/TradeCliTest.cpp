// The trade client on decoded records: its requests on a recording
// connection, its reading of the server's answers and the broadcasts the
// trade window hears, and what it drops.
#include "sk/trade/TradeCli.h"
#include "sk/ui/msg/UiMsg.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Plays the server to the trade client: tests call its functions, feed it records as word lists
// and compare what it sends and broadcasts. Record and Hear are installed as its two outlets and
// fill s_sent and s_heard, which the fixture clears before a test. A record's first word is the
// message code, and codes sent by the client are numbered apart from those it receives. Most
// requests here need an open trade and an answer to the previous request, hence the helpers
// OpenDirect and Done.
std::vector<std::vector<uint32_t>> s_sent;
std::vector<std::pair<uint32_t, uintptr_t>> s_heard;   // id, first word or the word itself

void Record(uint32_t bytes, const void* record) {
    const uint32_t* w = (const uint32_t*)record;
    // Copies the record as 32-bit words, so it can be compared after the client's buffer is gone.
    s_sent.emplace_back(w, w + bytes / 4);
}
void Hear(uint32_t msgId, void* param) {
    uintptr_t word = (uintptr_t)param;
    // The start message points to a structure, so its two fields are packed into one word while
    // the pointer is valid: player 4 invited by the other side gives 1 << 16 | 4. For other
    // messages the parameter itself is kept.
    if (msgId == UI_MSG_TRADE_START)
        word = ((const TradeCliStartMsg*)param)->fromOther << 16 | ((const TradeCliStartMsg*)param)->player;
    s_heard.push_back({msgId, word});
}

// Every message keeps the connection (a dropped one is only logged).
void Server(std::initializer_list<uint32_t> words) {
    std::vector<uint32_t> record(words);
    // Pads short messages with zeros, so {7} becomes {7, 0, 0, 0} and reading a later field stays
    // inside the vector.
    record.resize(4, 0);
    EXPECT_EQ(1u, TradeCliDispatch(record.data(), nullptr)) << "message " << record[0];
}

class TradeCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        TradeCliReset();
        TradeCliSetSendProc(Record);
        TradeCliSetBroadcastProc(Hear);
        s_sent.clear();
        s_heard.clear();
    }
    void TearDown() override {
        // The recorders are taken out before the reset, so nothing it causes lands in the lists.
        TradeCliSetSendProc(nullptr);
        TradeCliSetBroadcastProc(nullptr);
        TradeCliReset();
    }
    // Opens a trade with player 4 by message 5, which needs no reply, and forgets the start
    // broadcast so that tests see just what follows.
    void OpenDirect() {
        Server({5, 4});
        s_sent.clear();
        s_heard.clear();
    }
    // Message 1 carries the result of the waiting request, and 0 means it was carried out.
    void Done() { Server({1, 0}); }
    std::vector<uint32_t> Heard() const {
        std::vector<uint32_t> ids;
        for (const auto& h : s_heard)
            ids.push_back(h.first);
        return ids;
    }
};

TEST_F(TradeCliTest, AnInvitationIsAnsweredAndADirectOpeningIsNot) {
    Server({0, 4});
    // The client answers the invitation by itself, sending the player number back.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0, 4}}), s_sent);
    ASSERT_EQ(1u, s_heard.size());
    EXPECT_EQ(UI_MSG_TRADE_START, s_heard[0].first);
    EXPECT_EQ((1u << 16 | 4), s_heard[0].second);
    EXPECT_TRUE(TradeCliIsOpen());

    // A second opening while the trade is open is dropped.
    s_sent.clear();
    s_heard.clear();
    Server({5, 6});
    EXPECT_TRUE(s_sent.empty());
    EXPECT_TRUE(s_heard.empty());

    TradeCliReset();
    Server({5, 6});
    EXPECT_TRUE(s_sent.empty());
    ASSERT_EQ(1u, s_heard.size());
    // A bare 6 means that fromOther is 0 in a direct opening.
    EXPECT_EQ(6u, s_heard[0].second);
}

TEST_F(TradeCliTest, OneRequestWaitsAtATime) {
    EXPECT_EQ(0u, TradeCliAccept()) << "no trade";
    EXPECT_EQ(1u, TradeCliCancel()) << "no trade: nothing to cancel";
    EXPECT_TRUE(s_sent.empty());
    OpenDirect();

    ASSERT_EQ(1u, TradeCliOfferItem(77, 3));
    EXPECT_TRUE(TradeCliIsActive());
    // While the item request waits, further requests return 0 and send nothing; the single record
    // below proves it.
    EXPECT_EQ(0u, TradeCliSubmitOffer(10));
    EXPECT_EQ(0u, TradeCliAccept());
    EXPECT_EQ(0u, TradeCliCancel());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{2, 77, 3}}), s_sent);
    // Starts from 9 so that the zero has to be written by the call.
    uint32_t gold = 9, count = 9;
    const TradeCliItem* items = nullptr;
    TradeCliGetPlayerOffer(&gold, &count, &items);
    EXPECT_EQ(0u, count) << "not in the offer until the server says so";

    Done();
    EXPECT_FALSE(TradeCliIsActive());
    // The item is announced before the acknowledgement, and the offer holds it from then on.
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_TRADE_ITEM_OFFERED, UI_MSG_TRADE_ACKNOWLEDGED}), Heard());
    EXPECT_EQ(77u, s_heard[0].second);
    TradeCliGetPlayerOffer(&gold, &count, &items);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(77u, items[0].item);
    EXPECT_EQ(3u, items[0].quantity);
}

TEST_F(TradeCliTest, RequestsFollowTheOffersState) {
    OpenDirect();
    EXPECT_EQ(0u, TradeCliModifyOffer()) << "not submitted";
    EXPECT_EQ(0u, TradeCliUnaccept()) << "not accepted";
    EXPECT_EQ(0u, TradeCliRevokeItem(77)) << "not offered";
    // Offers the message cannot carry or the offer cannot hold.
    for (const auto& bad : {TradeCliItem{0, 1}, TradeCliItem{5, 0}, TradeCliItem{5, 256}})
        EXPECT_EQ(0u, TradeCliOfferItem(bad.item, bad.quantity)) << bad.item << " x " << bad.quantity;
    EXPECT_TRUE(s_sent.empty());

    // A whole round: submit, accept, take the acceptance back, reopen.
    const struct {
        uint32_t (*call)();
        uint32_t code;
    } steps[] = {
        {[] { return TradeCliSubmitOffer(250); }, 3},
        {TradeCliAccept, 7},
        {TradeCliUnaccept, 4},
        {[] { return TradeCliSubmitOffer(300); }, 3},
        {TradeCliModifyOffer, 6},
    };
    // The order matters, as a step starts from the state the one before it left: an acceptance
    // must exist before it can be taken back, and the offer must be submitted before it can be
    // reopened.
    for (const auto& step : steps) {
        s_sent.clear();
        ASSERT_EQ(1u, step.call()) << step.code;
        ASSERT_EQ(1u, s_sent.size());
        EXPECT_EQ(step.code, s_sent[0][0]);
        // Without an answer the request would still be waiting and the next step would return 0.
        Done();
    }
    EXPECT_FALSE(TradeCliIsSubmitted());
    EXPECT_FALSE(TradeCliIsAccepted());
    uint32_t gold = 0;
    TradeCliGetPlayerOffer(&gold, nullptr, nullptr);
    // Reopening the offer keeps the gold of the second submission.
    EXPECT_EQ(300u, gold);

    // Refusals undo what the request set at once.
    ASSERT_EQ(1u, TradeCliSubmitOffer(400));
    // The state changes when the request is made, before any answer. Result 1 refuses it and puts
    // the state back.
    EXPECT_TRUE(TradeCliIsSubmitted());
    Server({1, 1});
    EXPECT_FALSE(TradeCliIsSubmitted());
    EXPECT_EQ(UI_MSG_TRADE_REFUSED, s_heard.back().first);
    ASSERT_EQ(1u, TradeCliSubmitOffer(400));
    Done();
    ASSERT_EQ(1u, TradeCliAccept());
    Server({1, 1});
    EXPECT_FALSE(TradeCliIsAccepted());
}

TEST_F(TradeCliTest, ARevokeSendsTheOfferedCount) {
    OpenDirect();
    ASSERT_EQ(1u, TradeCliOfferItem(77, 3));
    Done();
    EXPECT_EQ(0u, TradeCliOfferItem(77, 1)) << "offered already";
    s_sent.clear();
    s_heard.clear();
    ASSERT_EQ(1u, TradeCliRevokeItem(77));
    // The caller names just the item; the count of 3 comes from the stored offer.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{5, 77, 3}}), s_sent);
    Done();
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_TRADE_ITEM_WITHDRAWN, UI_MSG_TRADE_ACKNOWLEDGED}), Heard());
    uint32_t count = 9;
    TradeCliGetPlayerOffer(nullptr, &count, nullptr);
    EXPECT_EQ(0u, count);
}

TEST_F(TradeCliTest, ThePartnersOfferAndTheEndings) {
    OpenDirect();
    ASSERT_EQ(1u, TradeCliOfferItem(77, 1));
    Done();
    // Message 4 adds an item with its quantity, message 3 sets the gold, and the status that
    // follows gives the count of 2 matching the items sent.
    Server({4, 501, 2});
    Server({4, 502, 1});
    Server({3, 250});
    Server({2, TRADE_STATUS_OFFER_COUNT, 2});
    uint32_t gold = 0, count = 0;
    const TradeCliItem* items = nullptr;
    TradeCliGetPartnerOffer(&gold, &count, &items);
    EXPECT_EQ(250u, gold);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(501u, items[0].item);
    EXPECT_EQ(2u, items[0].quantity);

    // A change of the partner's empties the offer and takes back the own
    // acceptance (7; 8 keeps it).
    ASSERT_EQ(1u, TradeCliSubmitOffer(0));
    Done();
    ASSERT_EQ(1u, TradeCliAccept());
    Done();
    Server({8});
    EXPECT_TRUE(TradeCliIsAccepted());
    Server({7});
    EXPECT_FALSE(TradeCliIsAccepted());
    TradeCliGetPartnerOffer(&gold, &count, nullptr);
    EXPECT_EQ(0u, count);

    // Completion: the own items go, the offers are readable while it is
    // heard, then the trade is closed.
    s_heard.clear();
    // Message 7 emptied the partner's offer, so one new item gives the completion handler a count
    // it can tell from an empty offer.
    Server({4, 503, 1});
    // Records the message as usual, then adds an entry with id 0 holding the partner's item count
    // as read during the broadcast.
    TradeCliSetBroadcastProc([](uint32_t msgId, void* param) {
        Hear(msgId, param);
        if (msgId == UI_MSG_TRADE_COMPLETED) {
            uint32_t n = 0;
            TradeCliGetPartnerOffer(nullptr, &n, nullptr);
            s_heard.push_back({0, n});
        }
    });
    Server({9});
    // The withdrawal is for the own item 77, and it is heard before the completion.
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_TRADE_ITEM_WITHDRAWN, UI_MSG_TRADE_COMPLETED, 0}), Heard());
    EXPECT_EQ(1u, s_heard.back().second) << "the partner's offer is readable at completion";
    EXPECT_FALSE(TradeCliIsOpen());

    // Cancelled by the server.
    TradeCliSetBroadcastProc(Hear);
    // Completion closed the last trade, so a new one can be opened.
    OpenDirect();
    Server({1, 2});
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_TRADE_CANCELLED}), Heard());
    EXPECT_FALSE(TradeCliIsOpen());
}

TEST_F(TradeCliTest, MessagesThatDoNotFitAreDropped) {
    // Without a trade.
    for (uint32_t code : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u})
        Server({code, 0, 0});
    // Codes 0 and 5 are left out of the loop because they open a trade.
    EXPECT_TRUE(s_heard.empty());
    OpenDirect();
    Server({1, 0});                // no request waits
    Server({1, 4});                // a result past the list
    Server({2, 1, 5});             // a status past the list
    Server({4, 0, 1});             // no item
    Server({4, 9, 0});             // no count
    Server({11});                  // no such message
    EXPECT_TRUE(s_heard.empty());
    // The partner's offer holds at most seven items.
    for (uint32_t k = 0; k < TRADE_OFFER_ITEMS_MAX + 2; ++k)
        Server({4, 600 + k, 1});
    uint32_t count = 0;
    TradeCliGetPartnerOffer(nullptr, &count, nullptr);
    // Nine items were sent, 600 to 608, so the last two found no room.
    EXPECT_EQ(TRADE_OFFER_ITEMS_MAX, count);
    // The lock is heard as it comes.
    Server({1, 3});
    // The lock is the one broadcast in the whole test, so the partner's items, taken or dropped,
    // were silent.
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_TRADE_LOCKED}), Heard());
}

TEST_F(TradeCliTest, ACarriedOutCancelClosesTheTrade) {
    OpenDirect();
    ASSERT_EQ(1u, TradeCliCancel());
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{1}}), s_sent);
    // The answer to the client's own cancel closes the trade and is heard as an acknowledgement,
    // whereas a cancel by the server is heard as TRADE_CANCELLED.
    Done();
    EXPECT_FALSE(TradeCliIsOpen());
    EXPECT_EQ((std::vector<uint32_t>{UI_MSG_TRADE_ACKNOWLEDGED}), Heard());
    TradeCliSetPartnerName(L"A name longer than the thirty-one characters kept");
    // One place of the buffer is left for the terminator.
    EXPECT_EQ(TRADE_PARTNER_NAME_CHARS - 1, std::wstring(TradeCliGetPartnerName()).size());
    TradeCliSetPartnerName(nullptr);
    // Null clears the name, and the getter then returns null, not an empty string.
    EXPECT_EQ(nullptr, TradeCliGetPartnerName());
}

}  // namespace
