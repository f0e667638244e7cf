// Shared by the request queue's files: the transaction classes and the
// account state.
#pragma once
#include "base/rtl/Array.h"
#include "base/rtl/List.h"
#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcPrivate.h"

#include <cstdint>
#include <initializer_list>

// Declares the objects that carry one login-server request each from queueing to its posted
// result, and the account state that requests and server messages share. A request function fills
// a transaction and hands it to GcApiQueue; Connect, Send and PostResult are the steps a class can
// override. Replies find the transaction by id, write into its result record and end it with
// Close. The state numbers are not in order of progress: done is 1, below connecting and sent, so
// compare them for equality and not with less or greater.
enum : uint32_t {
    GC_TRANS_NEW        = 0,
    GC_TRANS_DONE       = 1,
    GC_TRANS_CONNECTING = 2,
    GC_TRANS_SENT       = 3,
};

// The type combines these high flags with a request number in the low 16 bits. A travel request is
// 0x80000000 | 0x40000000 | 0x0F = 0xC000000F, and Number() gives back 0x0F.
enum : uint32_t {
    GC_TYPE_FLAG     = 0x80000000,
    GC_TYPE_TRAVEL   = 0x40000000,
    GC_TYPE_SESSION  = 0x10000000,
    GC_CANCEL_LEAVE  = 0x20000000,
    GC_CANCEL_ALL    = 0xFFFFFFFF,
};

// Request numbers (the low 16 bits of the type).
enum : uint32_t {
    // Zero is a real request number, so code that accepts any request has to say so with a
    // negative value, as Named does.
    GC_REQ_CREATE_ACCOUNT  = 0x00,
    GC_REQ_LOGIN           = 0x01,
    GC_REQ_CHANGE_EMAIL    = 0x02,
    GC_REQ_VALIDATION_MAIL = 0x03,
    GC_REQ_PASSWORD_RESET  = 0x04,
    GC_REQ_CHANGE_PASSWORD = 0x05,
    GC_REQ_UPLOAD_AUTH     = 0x07,
    GC_REQ_SET_ADDRESS     = 0x09,
    GC_REQ_GET_ADDRESS     = 0x0A,
    GC_REQ_CONTENT         = 0x0B,
    GC_REQ_DELETE_CHAR     = 0x0C,
    GC_REQ_DISTRICT_COUNTS = 0x0E,
    GC_REQ_TRAVEL          = 0x0F,
    GC_REQ_JOIN            = 0x10,
    GC_REQ_PLAY_CHAR       = 0x11,
    GC_REQ_CREATE_CHAR     = 0x12,
    GC_REQ_RENAME_CHAR     = 0x13,
    GC_REQ_FRIEND_ADD      = 0x16,
    GC_REQ_FRIEND_REMOVE   = 0x18,
    GC_REQ_STORE_PRICES    = 0x1C,
    GC_REQ_CATALOGUE       = 0x1D,
    GC_REQ_ADD_PAYMENT     = 0x1E,
    GC_REQ_CHECK_PAYMENT   = 0x1F,
    GC_REQ_PURCHASE        = 0x20,
    GC_REQ_PHONE_PAY       = 0x21,
    GC_REQ_PHONE_QUOTE     = 0x22,
    GC_REQ_CHECKOUT        = 0x23,
    GC_REQ_BALANCE         = 0x24,
    GC_REQ_REGION_OFFER    = 0x25,
    GC_REQ_AUTH_CODE       = 0x26,
};

// The base holds a pointer to the result record inside the derived object. Copying is deleted
// because a copy would still point at the record of the original.
class CGcTransaction {
public:
    TLink<CGcTransaction> m_link;
    uint32_t              m_type;
    uint32_t              m_protocol;
    uint32_t              m_state = GC_TRANS_NEW;
    uint32_t              m_error = 0;
    uint32_t              m_connId = 0;
    // Sent as the first field of the client message; the server's replies name the transaction by
    // it.
    uint32_t              m_transId;

    CGcTransaction(uint32_t type, uint32_t protocol, uint32_t eventId, void* result, uint32_t resultBytes);
    virtual ~CGcTransaction();
    CGcTransaction(const CGcTransaction&) = delete;
    CGcTransaction& operator=(const CGcTransaction&) = delete;

    // 1 when the transaction may go on to connecting.
    virtual uint32_t Connect();
    virtual void     Send() {}
    virtual void     PostResult();
    // Messages 4 and 8 call TakeText and TakeAddress on whatever sent request they name, without
    // looking at its number. The empty defaults let a request that has no use for the text or
    // address ignore it.
    virtual void     TakeText(const wchar_t*) {}
    virtual void     TakeAddress(const ExeAddrRecord&, uint32_t) {}

    uint32_t Number() const { return m_type & 0xFFFF; }
    // A closing reply: done, with the error when it carries one.
    void     Close(uint32_t error) {
        // Once done, the transaction no longer matches replies that require the sent state, so a
        // late message cannot change its record.
        m_state = GC_TRANS_DONE;
        // A zero leaves an error set earlier in place; it does not clear it.
        if (error)
            m_error = error;
    }

protected:
    // Client message `code` with the transaction id first, then the fields.
    void SendMsg(uint32_t code, std::initializer_list<uintptr_t> fields) const;
    void PostRecord() const;

    uint32_t m_eventId;
    // Points at m_event of the same object. The base constructor runs before m_event is
    // initialised, so it can keep the address, but whatever it wrote there would be zeroed again.
    void*    m_result;
    uint32_t m_resultBytes;
};

// A transaction whose result record is R (its first u32 the error).
template <class R>
class TGcTrans : public CGcTransaction {
public:
    // Starts all zero, so a field that no reply fills is posted as 0 or as an empty text.
    R m_event = {};
    TGcTrans(uint32_t type, uint32_t eventId, uint32_t protocol = GC_KIND_AUTH)
        : CGcTransaction(type, protocol, eventId, &m_event, sizeof(R)) {}
};

// A transaction that keeps the game-server address a reply hands it.
template <class R, uint32_t R::*ValueField>
class TAddressTrans : public TGcTrans<R> {
public:
    using TGcTrans<R>::TGcTrans;
    void TakeAddress(const ExeAddrRecord& address, uint32_t value) override {
        this->m_event.address = address;
        // The template argument names the member that takes the value: region for the login,
        // addressValue for the other classes here.
        this->m_event.*ValueField = value;
    }
};

// Classes the server's replies fill.
class CGcLoginTrans : public TAddressTrans<GcApiLoginResult, &GcApiLoginResult::region> {
public:
    // This and the token have no initial value; both must be filled before the login is queued.
    uint8_t  m_userId[16];
    uint8_t  m_token[16];
    uint32_t m_noCharacterName = 0;
    TArray<uint32_t> m_products;  // (u16 id, u16 count)
    uint32_t m_productsReceived = 0;

    CGcLoginTrans() : TAddressTrans(GC_TYPE_FLAG | GC_REQ_LOGIN, GCAPI_EVENT_LOGIN) {}
    uint32_t Connect() override;
    void     Send() override;
    void     PostResult() override;
};

class CGcCreateAccountTrans
    : public TAddressTrans<GcApiCreateAccountResult, &GcApiCreateAccountResult::addressValue> {
public:
    uint8_t m_digest[20];
    CGcCreateAccountTrans() : TAddressTrans(GC_TYPE_FLAG | GC_REQ_CREATE_ACCOUNT, GCAPI_EVENT_CREATE_ACCOUNT) {}
    uint32_t Connect() override;
    void     Send() override;
    void     PostResult() override;
    void     TakeText(const wchar_t* text) override;
};

// Its result comes from two messages: 17 brings the district id and 8 brings the address and
// closes the request. A 17 arriving after the 8 would be dropped.
class CGcPlayTrans : public TAddressTrans<GcApiPlayResult, &GcApiPlayResult::addressValue> {
public:
    CGcPlayTrans() : TAddressTrans(GC_TYPE_FLAG | GC_REQ_PLAY_CHAR, GCAPI_EVENT_PLAY_CHARACTER) {}
    void Send() override;
    void PostResult() override;
};

// Message 9 fills this record directly and has no address value, so addressValue then keeps what
// it had, 0 from the start.
class CGcTravelTrans : public TAddressTrans<GcApiTravelResult, &GcApiTravelResult::addressValue> {
public:
    CGcTravelTrans() : TAddressTrans(GC_TYPE_FLAG | GC_TYPE_TRAVEL | GC_REQ_TRAVEL, GCAPI_EVENT_TRAVEL) {}
    void Send() override;
    void PostResult() override;
};

class CGcFriendAddTrans : public TGcTrans<GcApiFriendResult> {
public:
    uint32_t m_byId = 0;
    CGcFriendAddTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_FRIEND_ADD, GCAPI_EVENT_FRIEND_ADD) {}
    void Send() override;
    void TakeText(const wchar_t* text) override;
};

class CGcFriendRemoveTrans : public TGcTrans<GcApiFriendRemoveResult> {
public:
    CGcFriendRemoveTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_FRIEND_REMOVE, GCAPI_EVENT_FRIEND_REMOVE) {}
    void Send() override;
    void TakeText(const wchar_t* text) override;
};

class CGcAddressTrans : public TGcTrans<GcApiAddressResult> {
public:
    CGcAddressTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_GET_ADDRESS, GCAPI_EVENT_GET_ADDRESS) {}
    void Send() override { SendMsg(34, {}); }
};

class CGcContentTrans : public TGcTrans<GcApiContentResult> {
public:
    CGcContentTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_CONTENT, GCAPI_EVENT_ACCOUNT_CONTENT) {}
    void Send() override { SendMsg(21, {}); }
};

class CGcDistrictCountsTrans : public TGcTrans<GcApiDistrictCountsResult> {
public:
    CGcDistrictCountsTrans()
        : TGcTrans(GC_TYPE_FLAG | GC_TYPE_TRAVEL | GC_REQ_DISTRICT_COUNTS, GCAPI_EVENT_DISTRICT_COUNTS) {}
    // The result record doubles as the request's parameters, which lets the receiver see what the
    // counts belong to. On the wire c goes before b.
    void Send() override { SendMsg(11, { m_event.a, m_event.c, m_event.b }); }
};

class CGcCatalogueTrans : public TGcTrans<GcApiCatalogueResult> {
public:
    // The client message to send. Keeping it as data lets different catalogue messages share one
    // request number and one result record.
    uint32_t m_code;
    explicit CGcCatalogueTrans(uint32_t code)
        : TGcTrans(GC_TYPE_FLAG | GC_REQ_CATALOGUE, GCAPI_EVENT_STORE_CATALOGUE), m_code(code) {}
    void Send() override { SendMsg(m_code, {}); }
};

// Message 28 casts the add-payment and check-payment requests to this base's record type, and
// message 38 the region offer. A class using one of those numbers must keep GcApiValueResult as
// its record.
class CGcStoreValueTrans : public TGcTrans<GcApiValueResult> {
public:
    using TGcTrans::TGcTrans;
};

class CGcAmountsTrans : public TGcTrans<GcApiPurchaseResult> {
public:
    using TGcTrans::TGcTrans;
};

class CGcCheckoutTrans : public TGcTrans<GcApiCheckoutResult> {
public:
    uint32_t m_count = 0;
    // Only the first m_count entries of the two arrays are set, and m_count must not exceed 128.
    // The reply has room for just 16 entries.
    uint32_t m_productIds[128];
    uint32_t m_quantities[128];
    CGcCheckoutTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_CHECKOUT, GCAPI_EVENT_STORE_CHECKOUT) {}
    void Send() override;
};

class CGcPhoneQuoteTrans : public TGcTrans<GcApiPhoneQuoteResult> {
public:
    uint32_t m_a = 0, m_b = 0;
    CGcPhoneQuoteTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_PHONE_QUOTE, GCAPI_EVENT_PHONE_QUOTE) {}
    void Send() override { SendMsg(52, { m_a, m_b }); }
};

// The account state (from login to logout; the character list until logout).
struct GcAccountState {
    wchar_t         accountName[64];
    wchar_t         characterName[20];
    wchar_t         secondName[20];
    uint8_t         accountId[16];
    uint8_t         districtId[16];
    uint32_t        homeRegion;
    uint32_t        currentRegion;
    uint32_t        mailStatus;
    uint64_t        contentMask, unlockMask;
    uint64_t        contentEffective, unlockEffective;
    uint32_t        accountValue;
    uint32_t        connectionKind;  // the login reply's login value
    TArray<uint32_t> products;   // (u16 id, u16 count), sorted by id
    uint32_t        accountCounter;
    TArray<GcApiCharacter> characters;
    TArray<GcApiNote> notes;
    TArray<uint8_t> authData;
    // Message 22 sets this to 0 when the server's blob arrives, even an empty one, so zero bytes
    // of data does not mean that nothing came.
    int32_t         authDataError;
    uint32_t        latency[10];
    float           serverPerf;
    uint32_t        language;
};

GcAccountState* GcApiAccount();
// The transaction with that id (walking from the head), or null.
CGcTransaction* GcApiFindTrans(uint32_t transId);
// Adds a transaction at the tail of the queue and kicks it.
void            GcApiQueue(CGcTransaction* trans);
// Replaces the product table with (u16 id, u16 count) pairs and sorts it.
void            GcApiSetProducts(const uint8_t* pairs, uint32_t bytes);
void            GcApiApplyMasks(uint64_t content, uint64_t unlock);
// Message 7 writes through the returned pointer without a null check and relies on getting a
// record for each name the server lists.
GcApiCharacter* GcApiCharacterByName(const wchar_t* name);
