// The requests: one transaction class per kind, its client message and its
// result. Every request returns at once (see GcApi.h).
#include "sk/net/cli/GcApiPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/MemOps.h"
#include "base/rtl/Product.h"
#include "base/rtl/Str.h"
#include "net/gamelib/Gm.h"
#include "net/gamelib/RsaOaep.h"

#include <cstring>

// Turns calls on the client API into queued transactions that talk to the auth and game
// connections. The public functions copy their arguments into a heap-allocated transaction and
// hand it to GcApiQueue, so what is sent later comes from the transaction's own storage. Send
// passes a numeric message code and its fields, where texts, ids and arrays go as pointers into
// the transaction. PostResult overrides call PostRecord to report the result and bring the shared
// GcAccountState into line with it. Some requests also change that state earlier, when they are
// queued or sent, so the order of calls matters.
static constexpr uint32_t CHUNK_BYTES = 512;
static constexpr uint32_t CARD_TAIL_CHARS = 4;
static constexpr uint32_t DELETED_STATUS = 3600;

// Forgets which character is selected. Ending the name at its first character is enough for a
// text, while the district id is raw bytes and has to be cleared over its full length.
static void ClearCurrentCharacter() {
    GcAccountState* a = GcApiAccount();
    a->characterName[0] = 0;
    memset(a->districtId, 0, sizeof(a->districtId));
}

// Lets optional texts through: a null src is replaced by a literal, so StrCopy is not handed a
// null pointer. Callers that require a text assert it and call StrCopy directly.
static void Copy(wchar_t* dst, const wchar_t* src, uint32_t chars) {
    StrCopy(dst, src ? src : L"", chars);
}

// --- Account creation and login -----------------------------------------

uint32_t CGcCreateAccountTrans::Connect() {
    GcAuthRestart(0);
    return 1;
}

void CGcCreateAccountTrans::Send() {
    // The state is reset here rather than in GcApiCreateAccount, so the previous account's data
    // stays readable while the request is only queued.
    GcApiResetAccountState();
    m_type |= GC_TYPE_SESSION;
    SendMsg(3, { (uintptr_t)m_event.email, (uintptr_t)m_digest });
}

void CGcCreateAccountTrans::PostResult() {
    PostRecord();
    // The result is posted before the auth connection is dropped, and only error 1 drops it; other
    // errors leave the connection up.
    if (m_error == 1)
        GcConnDisconnect(GC_KIND_AUTH);
}

void CGcCreateAccountTrans::TakeText(const wchar_t* text) {
    Copy(m_event.email, text, 64);
}

void GcApiCreateAccount(const wchar_t* email, const wchar_t* password) {
    ASSERT(email && password);
    // Cancelling comes before the new request is queued, so the mask cannot catch this request
    // itself.
    GcApiCancelMask(GC_CANCEL_ALL);
    CGcCreateAccountTrans* t = new CGcCreateAccountTrans;
    // The address is lower-cased first and the digest is computed from that stored copy, so the
    // digest and the email sent with it agree. The password itself is not kept in the transaction.
    StrCopyLower(t->m_event.email, email, 64);
    GmHashAccountPassword(t->m_event.email, password, t->m_digest);
    GcApiQueue(t);
}

uint32_t CGcLoginTrans::Connect() {
    GcAuthRestart(0);
    return 1;
}

void CGcLoginTrans::Send() {
    GcApiResetAccountState();
    m_type |= GC_TYPE_SESSION;
    SendMsg(56, { (uintptr_t)m_userId, (uintptr_t)m_token, (uintptr_t)m_event.characterName,
                  (uintptr_t)m_event.secondName });
}

void CGcLoginTrans::PostResult() {
    GcAccountState* a = GcApiAccount();
    // The account state is filled in before PostRecord, so it already matches the login when the
    // result is reported. On an error none of these fields are touched.
    if (!m_error) {
        a->homeRegion = m_event.region;
        a->currentRegion = m_event.region;
        memcpy(a->accountId, m_event.accountId, 16);
        memcpy(a->districtId, m_event.districtId, 16);
        a->accountValue = m_event.accountValue;
        a->connectionKind = m_event.loginValue;
        a->accountCounter = m_event.accountCounter;
        a->mailStatus = m_event.mailStatus;
        GcApiSetProducts((const uint8_t*)m_products.Ptr(), m_products.Bytes());
        GcApiApplyMasks(m_event.contentMask, m_event.unlockMask);
        StrCopy(a->accountName, m_event.accountName, 64);
        StrCopy(a->characterName, m_event.characterName, 20);
        StrCopy(a->secondName, m_event.secondName, 20);
        // With no character name in the result, the first entry of the character list becomes the
        // current one. If the list is empty too, the name stays empty.
        if (!a->characterName[0] && a->characters.Count())
            StrCopy(a->characterName, a->characters[0].name, 20);
        // The player status is set only for a login whose caller passed no character name, and
        // only while the session is still up.
        if (m_noCharacterName && GcAuthIsSessionUp())
            GcApiSetPlayerStatus(1);
    }
    PostRecord();
    if (m_error == 1)
        GcConnDisconnect(GC_KIND_AUTH);
}

void GcApiLoginWithToken(const uint8_t userId[16], const uint8_t token[16], const wchar_t* characterName,
                         const wchar_t* secondName) {
    ASSERT(userId && token);
    GcAccountState* a = GcApiAccount();
    CGcLoginTrans*  t = new CGcLoginTrans;
    memcpy(t->m_userId, userId, 16);
    memcpy(t->m_token, token, 16);
    // Remembers whether the caller named a character. The name field cannot tell later, because a
    // null argument is replaced below by the account's current name.
    t->m_noCharacterName = characterName ? 0 : 1;
    // Account and character names are taken now because Send resets the account state before it
    // builds the message. PostResult later writes the names back from the event.
    StrCopy(t->m_event.accountName, a->accountName, 64);
    Copy(t->m_event.characterName, characterName ? characterName : a->characterName, 20);
    Copy(t->m_event.secondName, secondName, 20);
    GcApiQueue(t);
}

// --- Account requests ---------------------------------------------------

namespace {
// A request that proves the old credential digest with a fresh salt and the
// server's value, and carries a new digest.
template <class R>
class TProofTrans : public TGcTrans<R> {
public:
    uint8_t m_oldDigest[20];
    uint8_t m_newDigest[20];
    using TGcTrans<R>::TGcTrans;
    ~TProofTrans() override {
        memset(m_oldDigest, 0, sizeof(m_oldDigest));
        memset(m_newDigest, 0, sizeof(m_newDigest));
    }
    // Client message code: salt, proof, new digest, then the extra field.
    void SendProof(uint32_t code, const wchar_t* extra) const {
        uint32_t salt;
        uint8_t  proof[20];
        GmRandomDword(&salt);
        // The old digest is not sent itself; it is mixed with the random salt and the server's
        // value. The salt travels beside the proof because the receiver needs it to repeat the
        // calculation.
        GmHashWithChallenge(salt, GcAuthGetServerValue(), m_oldDigest, proof);
        // A null extra shortens the message by one field, while a non-null text is sent even when
        // it is empty. Pass null only for message codes that have no such field.
        if (extra)
            this->SendMsg(code, { salt, (uintptr_t)proof, (uintptr_t)m_newDigest, (uintptr_t)extra });
        else
            this->SendMsg(code, { salt, (uintptr_t)proof, (uintptr_t)m_newDigest });
        memset(proof, 0, sizeof(proof));
    }
};

class CChangeEmailTrans : public TProofTrans<GcApiChangeEmailResult> {
public:
    CChangeEmailTrans() : TProofTrans(GC_TYPE_FLAG | GC_REQ_CHANGE_EMAIL, GCAPI_EVENT_CHANGE_EMAIL) {}
    void Send() override {
        // When the two addresses compare equal, the extra field is still present, because
        // SendProof leaves it out only for null.
        SendProof(5, StrCmp(m_event.newEmail, m_event.oldEmail) ? m_event.newEmail : L"");
    }
    void PostResult() override {
        // The stored account name follows the new address only when the flag is 0. With the flag
        // set, a successful reply leaves the name as it was.
        if (!m_error && !m_event.flag)
            StrCopy(GcApiAccount()->accountName, m_event.newEmail, 64);
        PostRecord();
    }
};

class CChangePasswordTrans : public TProofTrans<GcApiEmailResult> {
public:
    CChangePasswordTrans() : TProofTrans(GC_TYPE_FLAG | GC_REQ_CHANGE_PASSWORD, GCAPI_EVENT_CHANGE_PASSWORD) {}
    void Send() override { SendProof(25, nullptr); }
};

// A request whose only client message carries the listed texts or values
// and whose result is the error alone (or the error and one stored text).
template <class R>
class TFieldsTrans : public TGcTrans<R> {
public:
    uint32_t  m_code;
    uint32_t  m_count = 0;
    // Holds plain values or pointers cast to integers. A pointer must stay valid until Send has
    // run, which is why callers point into the transaction itself.
    uintptr_t m_fields[24];
    TFieldsTrans(uint32_t type, uint32_t eventId, uint32_t code) : TGcTrans<R>(type, eventId), m_code(code) {}
    void Add(uintptr_t value) {
        ASSERT(m_count < 24);
        m_fields[m_count++] = value;
    }
    void Send() override {
        // Two slots more than m_fields, for the message code and the transaction id that come
        // first. With 3 fields added, 5 entries are sent.
        uintptr_t args[26];
        args[0] = m_code;
        args[1] = this->m_transId;
        memcpy(args + 2, m_fields, m_count * sizeof(uintptr_t));
        GcAuthSend(args, m_count + 2);
    }
};

// Owned texts of a request, wiped with it.
template <uint32_t N>
struct TTexts {
    wchar_t chars[N] = {};
    uint32_t used = 0;
    ~TTexts() { MemWipe(chars, sizeof(chars)); }
    // Hands out consecutive slots sized by capacity, not by text length. Capacities 64 and then 16
    // give slots at offsets 0 and 64 and leave used at 80. The returned pointer points into this
    // object, so the owner must not be copied or moved while the pointer is in use.
    const wchar_t* Put(const wchar_t* text, uint32_t capacity) {
        ASSERT(used + capacity <= N);
        wchar_t* at = chars + used;
        StrCopy(at, text ? text : L"", capacity);
        used += capacity;
        return at;
    }
};

class CTextsTrans : public TFieldsTrans<GcApiErrorResult> {
public:
    TTexts<1024> m_texts;
    using TFieldsTrans::TFieldsTrans;
    void AddText(const wchar_t* text, uint32_t capacity) { Add((uintptr_t)m_texts.Put(text, capacity)); }
};

// Needs no text store of its own, because the one text it sends lives in the event and is reported
// back with the result.
class CEmailTrans : public TFieldsTrans<GcApiEmailResult> {
public:
    using TFieldsTrans::TFieldsTrans;
};

class CUploadTrans : public TGcTrans<GcApiErrorResult> {
public:
    uint32_t m_bytes = 0;
    uint8_t  m_data[GCAPI_AUTH_DATA_MAX];
    CUploadTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_UPLOAD_AUTH, GCAPI_EVENT_UPLOAD_AUTH_DATA) {}
    void Send() override {
        SendMsg(33, { m_bytes });
        // The total length goes out first, then the data in order in pieces of at most
        // CHUNK_BYTES. For 1200 bytes the pieces are 512, 512 and 176; for 0 bytes only the length
        // message is sent.
        for (uint32_t at = 0; at < m_bytes; at += CHUNK_BYTES) {
            uint32_t chunk = m_bytes - at < CHUNK_BYTES ? m_bytes - at : CHUNK_BYTES;
            SendMsg(32, { chunk, (uintptr_t)(m_data + at) });
        }
    }
    void PostResult() override {
        // Keeps the outcome where GcApiUploadAuthData looks for it: an error stored here makes the
        // next call send even identical data again.
        GcApiAccount()->authDataError = (int32_t)m_error;
        PostRecord();
    }
};
}  // namespace

void GcApiChangeAccountEmail(const wchar_t* newEmail, const wchar_t* password) {
    ASSERT(newEmail && password);
    GcAccountState*    a = GcApiAccount();
    CChangeEmailTrans* t = new CChangeEmailTrans;
    StrCopy(t->m_event.oldEmail, a->accountName, 64);
    StrCopy(t->m_event.newEmail, newEmail, 64);
    // The flag is 0 only if the validation mail was rejected or returned.
    // CChangeEmailTrans::PostResult reads it to decide whether the stored account name changes.
    t->m_event.flag = a->mailStatus == NET_MAIL_VALIDATION_REJECTED || a->mailStatus == NET_MAIL_VALIDATION_RETURNED
                          ? 0
                          : 1;
    // The digest is made from the address as well as the password, so a new address needs a new
    // digest even though the password stays the same.
    GmHashAccountPassword(a->accountName, password, t->m_oldDigest);
    GmHashAccountPassword(t->m_event.newEmail, password, t->m_newDigest);
    GcApiQueue(t);
}

void GcApiRequestValidationMail() {
    GcApiQueue(new CTextsTrans(GC_TYPE_FLAG | GC_REQ_VALIDATION_MAIL, GCAPI_EVENT_VALIDATION_MAIL, 23));
}

void GcApiRequestPasswordReset(const wchar_t* email) {
    ASSERT(email);
    CEmailTrans* t = new CEmailTrans(GC_TYPE_FLAG | GC_REQ_PASSWORD_RESET, GCAPI_EVENT_PASSWORD_RESET, 24);
    StrCopyLower(t->m_event.email, email, 64);
    // The field points at the event's own buffer, which lives as long as the transaction.
    t->Add((uintptr_t)t->m_event.email);
    GcApiQueue(t);
}

void GcApiChangePassword(const wchar_t* oldPassword, const wchar_t* newPassword) {
    ASSERT(oldPassword && newPassword);
    GcAccountState*       a = GcApiAccount();
    CChangePasswordTrans* t = new CChangePasswordTrans;
    StrCopy(t->m_event.email, a->accountName, 64);
    GmHashAccountPassword(a->accountName, oldPassword, t->m_oldDigest);
    GmHashAccountPassword(a->accountName, newPassword, t->m_newDigest);
    GcApiQueue(t);
}

// Returns 0 only while an earlier upload is pending. A return of 1 means either that a request was
// queued or that the same data is already in place without an error.
uint32_t GcApiUploadAuthData(uint32_t bytes, const void* data) {
    ASSERT(data || !bytes);
    GcAccountState* a = GcApiAccount();
    if (a->authDataError == NET_PENDING)
        return 0;
    // Count and content must both match for the upload to be skipped. The zero-length case is
    // tested first, so memcmp does not run on a null data pointer.
    if (!a->authDataError && a->authData.Count() == bytes && (!bytes || !memcmp(a->authData.Ptr(), data, bytes)))
        return 1;
    // sizeof does not evaluate its operand, so the member's size is available without an object
    // and the null pointer is not read.
    ASSERT(bytes <= sizeof(((CUploadTrans*)nullptr)->m_data));
    CUploadTrans* t = new CUploadTrans;
    t->m_bytes = bytes;
    if (bytes)
        memcpy(t->m_data, data, bytes);
    a->authData.Assign((const uint8_t*)data, bytes);
    GcApiQueue(t);
    return 1;
}

void GcApiSetAccountAddress(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d,
                            const wchar_t* e, const wchar_t* f, const wchar_t* g) {
    CTextsTrans* t = new CTextsTrans(GC_TYPE_FLAG | GC_REQ_SET_ADDRESS, GCAPI_EVENT_SET_ADDRESS, 40);
    const wchar_t* texts[7] = { a, b, c, d, e, f, g };
    // Capacities pair with texts by index, and the loop's order is the field order of the message.
    // They add up to 188 characters, well within the 1024 of the text store.
    const uint32_t sizes[7] = { 28, 28, 32, 32, 12, 28, 28 };
    for (uint32_t i = 0; i < 7; ++i)
        t->AddText(texts[i], sizes[i]);
    GcApiQueue(t);
}

void GcApiGetAccountAddress() {
    GcApiQueue(new CGcAddressTrans);
}

void GcApiGetAccountContent() {
    GcApiQueue(new CGcContentTrans);
}

// --- Characters -----------------------------------------------------------

namespace {
class CDeleteTrans : public TGcTrans<GcApiCharNameResult> {
public:
    CDeleteTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_DELETE_CHAR, GCAPI_EVENT_DELETE_CHARACTER) {}
    void Send() override {
        // Deleting the selected character also deselects it, and this happens when the message is
        // sent, not when the reply arrives. Other characters leave the selection alone.
        if (!StrCmp(m_event.name, GcApiAccount()->characterName)) {
            ClearCurrentCharacter();
            m_type |= GC_TYPE_SESSION;
        }
        SendMsg(7, { (uintptr_t)m_event.name });
    }
    void PostResult() override {
        PostRecord();
        // The entry is only marked with a status; it is not taken out of the character list here.
        if (!m_error)
            GcApiCharacterByName(m_event.name)->status = DELETED_STATUS;
    }
};

class CCreateCharTrans : public TGcTrans<GcApiCreateCharResult> {
public:
    uint8_t m_id[16];
    CCreateCharTrans() : TGcTrans(GC_TYPE_FLAG | GC_REQ_CREATE_CHAR, GCAPI_EVENT_CREATE_CHARACTER) {}
    void Send() override {
        SendMsg(9, { (uintptr_t)m_event.name, m_event.summaryBytes, (uintptr_t)m_event.summary });
    }
    void PostResult() override {
        PostRecord();
        if (m_error)
            return;
        // The list entry gets the id and summary that were sent, so these copies must stay
        // unchanged in the transaction until the result arrives.
        GcApiCharacter* c = GcApiCharacterByName(m_event.name);
        c->status = 0;
        memcpy(c->id, m_id, 16);
        c->summaryBytes = m_event.summaryBytes;
        memcpy(c->summary, m_event.summary, sizeof(c->summary));
    }
};

class CRenameTrans : public TGcTrans<GcApiRenameResult> {
public:
    uint32_t m_code;
    CRenameTrans(uint32_t eventId, uint32_t code)
        : TGcTrans(GC_TYPE_FLAG | GC_REQ_RENAME_CHAR, eventId), m_code(code) {}
    // The new name comes before the old one in the message, the reverse of the argument order of
    // the public functions.
    void Send() override { SendMsg(m_code, { (uintptr_t)m_event.newName, (uintptr_t)m_event.oldName }); }
    void PostResult() override {
        PostRecord();
        if (m_error)
            return;
        GcAccountState* a = GcApiAccount();
        for (GcApiCharacter& c : a->characters) {
            if (!StrCmp(c.name, m_event.oldName)) {
                // Clearing the whole buffer first leaves no characters of a longer old name behind
                // the new one's terminator.
                memset(c.name, 0, sizeof(c.name));
                StrCopy(c.name, m_event.newName, 20);
                c.value = 0;
            }
        }
    }
};
}  // namespace

void GcApiDeleteCharacter(const wchar_t* name) {
    ASSERT(name);
    CDeleteTrans* t = new CDeleteTrans;
    StrCopy(t->m_event.name, name, 20);
    GcApiQueue(t);
}

void CGcPlayTrans::Send() {
    // The old selection is dropped before the request goes out. On success PostResult stores the
    // new district id; after an error the district id stays cleared.
    ClearCurrentCharacter();
    m_type |= GC_TYPE_SESSION;
    SendMsg(10, { (uintptr_t)m_event.name });
}

void CGcPlayTrans::PostResult() {
    if (!m_error)
        memcpy(GcApiAccount()->districtId, m_event.districtId, 16);
    PostRecord();
}

void GcApiPlayCharacter(const wchar_t* name) {
    ASSERT(name);
    CGcPlayTrans* t = new CGcPlayTrans;
    StrCopy(t->m_event.name, name, 20);
    GcApiQueue(t);
}

void GcApiCreateCharacter(const wchar_t* name, const uint8_t id[16], uint32_t summaryBytes, const void* summary) {
    ASSERT(name && id);
    CCreateCharTrans* t = new CCreateCharTrans;
    // The summary is copied into a fixed buffer in the event, so its size has to be checked before
    // the memcpy below.
    ASSERT(summaryBytes <= sizeof(t->m_event.summary) && "charSummaryBytes <= sizeof(trans->m_event.inCharacterData)");
    ASSERT(summary || !summaryBytes);
    StrCopy(t->m_event.name, name, 20);
    memcpy(t->m_id, id, 16);
    t->m_event.summaryBytes = summaryBytes;
    if (summaryBytes)
        memcpy(t->m_event.summary, summary, summaryBytes);
    GcApiQueue(t);
}

// Both kinds of rename share one transaction class and request type; they differ only in event id
// and message code.
static void QueueRename(uint32_t eventId, uint32_t code, const wchar_t* oldName, const wchar_t* newName) {
    ASSERT(oldName && newName);
    CRenameTrans* t = new CRenameTrans(eventId, code);
    StrCopy(t->m_event.newName, newName, 20);
    StrCopy(t->m_event.oldName, oldName, 20);
    GcApiQueue(t);
}

void GcApiRenameCharacterPaid(const wchar_t* oldName, const wchar_t* newName) {
    QueueRename(GCAPI_EVENT_RENAME_PAID, 55, oldName, newName);
}

void GcApiRenameCharacter(const wchar_t* oldName, const wchar_t* newName) {
    QueueRename(GCAPI_EVENT_RENAME_CHARACTER, 42, oldName, newName);
}

// --- Friends ----------------------------------------------------------------

void CGcFriendAddTrans::Send() {
    // A request by id sends no friend name. GcApiFriendAddById still stores the name it was given,
    // so that the event can report it.
    if (m_byId)
        SendMsg(12, { m_event.listType, (uintptr_t)m_event.playerId });
    else
        SendMsg(26, { m_event.listType, (uintptr_t)m_event.characterName, (uintptr_t)m_event.friendName });
}

void CGcFriendAddTrans::TakeText(const wchar_t* text) {
    // An empty or null text keeps the name given by the caller, unlike
    // CGcFriendRemoveTrans::TakeText, where it overwrites the stored name.
    if (text && text[0])
        StrCopy(m_event.friendName, text, 20);
}

void CGcFriendRemoveTrans::Send() {
    SendMsg(27, { (uintptr_t)m_event.playerId, (uintptr_t)m_event.name });
}

void CGcFriendRemoveTrans::TakeText(const wchar_t* text) {
    Copy(m_event.name, text, 20);
}

void GcApiFriendAddByName(const wchar_t* characterName, const wchar_t* friendName, uint32_t listType) {
    CGcFriendAddTrans* t = new CGcFriendAddTrans;
    t->m_event.listType = listType;
    Copy(t->m_event.characterName, characterName, 20);
    Copy(t->m_event.friendName, friendName, 20);
    GcApiQueue(t);
}

void GcApiFriendAddById(const uint8_t playerId[16], const wchar_t* friendName, uint32_t listType) {
    ASSERT(playerId);
    CGcFriendAddTrans* t = new CGcFriendAddTrans;
    t->m_byId = 1;
    t->m_event.listType = listType;
    memcpy(t->m_event.playerId, playerId, 16);
    Copy(t->m_event.friendName, friendName, 20);
    GcApiQueue(t);
}

void GcApiFriendRemove(const uint8_t playerId[16], const wchar_t* name) {
    ASSERT(playerId);
    CGcFriendRemoveTrans* t = new CGcFriendRemoveTrans;
    memcpy(t->m_event.playerId, playerId, 16);
    Copy(t->m_event.name, name, 20);
    GcApiQueue(t);
}

// --- Store --------------------------------------------------------------------

namespace {
class CValueTextsTrans : public TFieldsTrans<GcApiValueResult> {
public:
    TTexts<1024> m_texts;
    using TFieldsTrans::TFieldsTrans;
    void AddText(const wchar_t* text, uint32_t capacity) { Add((uintptr_t)m_texts.Put(text, capacity)); }
};

class CAmountsTextsTrans : public TFieldsTrans<GcApiPurchaseResult> {
public:
    TTexts<1024> m_texts;
    uint8_t      m_block[RSA_OAEP_MODULUS_BYTES] = {};
    // Number of purchased items. It hides the field counter of the same name in TFieldsTrans, but
    // Add and Send belong to the base class and go on using their own counter, so setting this one
    // does not disturb the message.
    uint32_t     m_count = 0;
    uint32_t     m_productIds[128];
    uint32_t     m_quantities[128];
    using TFieldsTrans::TFieldsTrans;
    ~CAmountsTextsTrans() override { MemWipe(m_block, sizeof(m_block)); }
    void AddText(const wchar_t* text, uint32_t capacity) { Add((uintptr_t)m_texts.Put(text, capacity)); }
};
}  // namespace

void GcApiStoreGetPrices(uint32_t a) {
    CTextsTrans* t = new CTextsTrans(GC_TYPE_FLAG | GC_REQ_STORE_PRICES, GCAPI_EVENT_STORE, 29);
    t->Add(a);
    GcApiQueue(t);
}

void GcApiStoreGetCatalogue() {
    GcApiQueue(new CGcCatalogueTrans(39));
}

void GcApiStoreGetCatalogue2() {
    GcApiQueue(new CGcCatalogueTrans(48));
}

void GcApiStoreAddPaymentMethod(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e,
                                const wchar_t* const texts[16]) {
    ASSERT(texts);
    // Capacities by index into texts, in message order. They total 680 of the 1024 characters
    // available, and with the five values before them the request uses 21 of the 24 fields.
    static const uint32_t sizes[16] = { 64, 16, 256, 32, 28, 28, 32, 32, 28, 4, 32, 4, 28, 12, 20, 64 };
    CValueTextsTrans* t = new CValueTextsTrans(GC_TYPE_FLAG | GC_REQ_ADD_PAYMENT, GCAPI_EVENT_STORE, 31);
    for (uint32_t v : { a, b, c, d, e })
        t->Add(v);
    for (uint32_t i = 0; i < 16; ++i)
        t->AddText(texts[i], sizes[i]);
    GcApiQueue(t);
}

void GcApiStoreCheckPaymentMethod(const wchar_t* text64, const wchar_t* text16) {
    CValueTextsTrans* t = new CValueTextsTrans(GC_TYPE_FLAG | GC_REQ_CHECK_PAYMENT, GCAPI_EVENT_STORE, 36);
    t->AddText(text64, 64);
    t->AddText(text16, 16);
    GcApiQueue(t);
}

void GcApiStorePurchase(uint32_t count, const uint32_t* productIds, const uint32_t* quantities,
                        const uint32_t values[5], const wchar_t* const texts[14]) {
    ASSERT(values && texts);
    ASSERT((productIds && quantities) || !count);
    CAmountsTextsTrans* t = new CAmountsTextsTrans(GC_TYPE_FLAG | GC_REQ_PURCHASE, GCAPI_EVENT_STORE_PURCHASE, 54);
    ASSERT(count <= 128);
    // The card (texts[5]) and check (texts[13]) texts travel only encrypted;
    // of the card text a tail is sent in the clear.
    wchar_t card[32], check[6];
    StrCopy(card, texts[5] ? texts[5] : L"", 32);
    StrCopy(check, texts[13] ? texts[13] : L"", 6);
    RsaOaepEncryptPair(sizeof(t->m_block), t->m_block, card, check);
    uint32_t cardChars = StrLen(card);
    // Points into card itself, at its last four characters: 16 characters give card + 12. The
    // length test keeps a short text from yielding a pointer in front of the buffer.
    const wchar_t* tail = card + (cardChars > CARD_TAIL_CHARS ? cardChars - CARD_TAIL_CHARS : 0);
    wchar_t expiry[8];
    // Pads a one-digit part before the slash, so 3/27 becomes 03/27, while 12/27 is copied
    // unchanged. The first character is tested before the second so that an empty text is not read
    // past its end.
    if (texts[7] && texts[7][0] && texts[7][1] == L'/')
        StrPrintf(expiry, 8, L"0%s", texts[7]);
    else
        StrCopy(expiry, texts[7] ? texts[7] : L"", 8);

    for (uint32_t i = 0; i < 5; ++i)
        t->Add(values[i]);
    // A constant field that holds its place between the values and the encrypted block; dropping
    // it would shift all later fields.
    t->Add(0);
    t->Add((uintptr_t)t->m_block);
    t->AddText(tail, 32);
    // Wiping has to wait until here, because the encryption reads both buffers and tail still
    // points into card until AddText has copied it.
    MemWipe(card, sizeof(card));
    MemWipe(check, sizeof(check));
    // Indexes into texts with their capacities. Entry 5 is skipped because it is in the encrypted
    // block, and entry 7 because its padded form follows separately.
    static const uint32_t order[] = { 0, 1, 2, 3, 4, 6 };
    static const uint32_t sizes[] = { 64, 64, 28, 4, 4, 12 };
    for (uint32_t i = 0; i < 6; ++i)
        t->AddText(texts[order[i]], sizes[i]);
    t->AddText(expiry, 8);
    static const uint32_t order2[] = { 8, 9, 10, 11, 12 };
    static const uint32_t sizes2[] = { 32, 28, 64, 64, 10 };
    for (uint32_t i = 0; i < 5; ++i)
        t->AddText(texts[order2[i]], sizes2[i]);
    t->m_count = count;
    if (count) {
        // The arrays are copied because the message carries only pointers to them; the fields
        // below refer to these copies, not to the caller's memory.
        memcpy(t->m_productIds, productIds, count * 4);
        memcpy(t->m_quantities, quantities, count * 4);
    }
    // The count precedes each of the two arrays, so it is added twice. With these four the request
    // has 5 + 1 + 1 + 1 + 6 + 1 + 5 + 4 = 24 fields, exactly the capacity of m_fields; a further
    // field needs a larger array there and in Send.
    t->Add(count);
    t->Add((uintptr_t)t->m_productIds);
    t->Add(count);
    t->Add((uintptr_t)t->m_quantities);
    GcApiQueue(t);
}

void GcApiStorePhonePay(uint32_t a, uint32_t b, uint32_t c, const wchar_t* text18) {
    // Shares the purchase class for its result type; the encrypted block and the item arrays are
    // not added as fields.
    CAmountsTextsTrans* t = new CAmountsTextsTrans(GC_TYPE_FLAG | GC_REQ_PHONE_PAY, GCAPI_EVENT_PHONE_PAY, 51);
    t->Add(a);
    t->Add(b);
    t->Add(c);
    t->AddText(text18, 18);
    GcApiQueue(t);
}

void GcApiStorePhoneQuote(uint32_t a, uint32_t b) {
    CGcPhoneQuoteTrans* t = new CGcPhoneQuoteTrans;
    t->m_a = a;
    t->m_b = b;
    GcApiQueue(t);
}

void CGcCheckoutTrans::Send() {
    // Same counted-array layout as the end of a purchase: the count is repeated in front of each
    // array.
    SendMsg(43, { m_count, (uintptr_t)m_productIds, m_count, (uintptr_t)m_quantities });
}

void GcApiStoreCheckout(uint32_t count, const uint32_t* productIds, const uint32_t* quantities) {
    ASSERT((productIds && quantities) || !count);
    CGcCheckoutTrans* t = new CGcCheckoutTrans;
    ASSERT(count <= sizeof(t->m_productIds) / sizeof(t->m_productIds[0]) &&
           "itemCount <= arrsize(trans->m_productIds)");
    t->m_count = count;
    if (count) {
        memcpy(t->m_productIds, productIds, count * 4);
        memcpy(t->m_quantities, quantities, count * 4);
    }
    GcApiQueue(t);
}

void GcApiStoreGetBalance() {
    GcApiQueue(new CTextsTrans(GC_TYPE_FLAG | GC_REQ_BALANCE, GCAPI_EVENT_STORE_BALANCE, 45));
}

void GcApiGetRegionOffer() {
    GcApiQueue(new CValueTextsTrans(GC_TYPE_FLAG | GC_REQ_REGION_OFFER, GCAPI_EVENT_REGION_OFFER, 53));
}

void GcApiSendAuthCode(const wchar_t* code) {
    CTextsTrans* t = new CTextsTrans(GC_TYPE_FLAG | GC_REQ_AUTH_CODE, GCAPI_EVENT_AUTH_CODE, 50);
    t->AddText(code, 10);
    GcApiQueue(t);
}

// --- Travel and games -----------------------------------------------------

void GcApiDistrictCounts(uint32_t a, uint32_t b, uint32_t c) {
    CGcDistrictCountsTrans* t = new CGcDistrictCountsTrans;
    t->m_event.a = a;
    t->m_event.b = b;
    t->m_event.c = c;
    GcApiQueue(t);
}

void CGcTravelTrans::Send() {
    int32_t a = (int32_t)m_event.a;
    // Only the low five bits of a non-negative value choose the message. 2 and 34 both leave 2 and
    // send the id with code 37; 11 leaves 11 and sends v with code 41, as does every negative
    // value.
    if (a >= 0 && (a & 0x1F) == 2)
        SendMsg(37, { m_event.a, m_event.b, m_event.c, (uint32_t)m_event.region, (uintptr_t)m_event.id });
    else
        SendMsg(41, { m_event.a, m_event.b, m_event.c, (uint32_t)m_event.region, m_event.v });
}

void CGcTravelTrans::PostResult() {
    if (!m_error)
        GcApiAccount()->currentRegion = (uint32_t)m_event.region;
    PostRecord();
    // The session flag is added only once the result is in, whereas login and play set it as they
    // send.
    m_type |= GC_TYPE_SESSION;
}

void GcApiTravel(uint32_t a, uint32_t b, uint32_t c, int32_t region, const wchar_t* characterName,
                 const uint8_t districtId[16], const uint8_t id[16], uint32_t v) {
    // Pending requests with the travel flag, which includes joins, are cancelled before this one
    // is queued, so a new travel replaces them.
    GcApiCancelMask(GC_TYPE_TRAVEL);
    GcAccountState* s = GcApiAccount();
    CGcTravelTrans* t = new CGcTravelTrans;
    t->m_event.a = a;
    t->m_event.b = b;
    t->m_event.c = c;
    // The placeholder is resolved at the time of the call, so a later change of the current region
    // does not alter this request.
    t->m_event.region = region == GCAPI_REGION_CURRENT ? (int32_t)s->currentRegion : region;
    t->m_event.v = v;
    if (districtId)
        memcpy(t->m_event.districtId, districtId, 16);
    if (id)
        memcpy(t->m_event.id, id, 16);
    // Name and district become current as soon as travel is requested; only the region waits for a
    // successful result. The district is read from the event because the argument may be null.
    Copy(s->characterName, characterName, 20);
    memcpy(s->districtId, t->m_event.districtId, 16);
    GcApiQueue(t);
}

void GcApiTravelDefault() {
    GcAccountState* s = GcApiAccount();
    // GcApiTravel writes its name argument into s->characterName, so passing that field directly
    // would make source and destination the same buffer.
    wchar_t name[20];
    StrCopy(name, s->characterName, 20);
    GcApiTravel(11, 0, 0, GCAPI_REGION_CURRENT, name, nullptr, nullptr, 0);
}

namespace {
#pragma pack(push, 1)
struct GameHello {
    uint32_t header;
    uint32_t build;
    uint32_t programId;
    uint32_t a, b, c;
    uint8_t  accountId[16];
    uint8_t  districtId[16];
    uint32_t d, e;
};
#pragma pack(pop)
// Packing removes padding, and the sum is 6 * 4 + 2 * 16 + 2 * 4 = 64. The struct is passed on as
// raw bytes, so a changed or reordered field changes the message itself.
static_assert(sizeof(GameHello) == 64, "game hello is 64 bytes");

class CJoinTrans : public TGcTrans<GcApiJoinResult> {
public:
    CJoinTrans() : TGcTrans(GC_TYPE_FLAG | GC_TYPE_TRAVEL | GC_REQ_JOIN, GCAPI_EVENT_JOIN_GAME, GC_KIND_GAME) {}
    uint32_t Connect() override {
        // Does not start a second join while one is under way, and leaves the latency data
        // untouched in that case.
        if (GcGameIsJoining())
            return 0;
        GcApiClearLatency();
        GcAccountState* s = GcApiAccount();
        GameHello hello = { GC_CONNECT_HEADER_GAME, ProductGetBuildId(), ProductGetProgramId(), m_event.a, m_event.b,
                            m_event.c, {}, {}, m_event.d, m_event.e };
        // The ids are read when the connection starts, not when the join is queued, so the hello
        // carries the account and district current at that moment.
        memcpy(hello.accountId, s->accountId, 16);
        memcpy(hello.districtId, s->districtId, 16);
        GcGameJoin(m_transId, &m_event.address, sizeof(hello), &hello);
        return 1;
    }
};
}  // namespace

void GcApiJoinGame(uint32_t a, uint32_t b, const ExeAddrRecord* address, uint32_t c, uint32_t d, uint32_t e) {
    ASSERT(address);
    // Clears pending travel, earlier joins and leave requests before this join is queued, so they
    // cannot interfere with it.
    GcApiCancelMask(GC_TYPE_TRAVEL | GC_CANCEL_LEAVE);
    CJoinTrans* t = new CJoinTrans;
    t->m_event.a = a;
    t->m_event.b = b;
    // The address is copied by value, so the caller's record need not outlive this call.
    t->m_event.address = *address;
    t->m_event.c = c;
    t->m_event.d = d;
    t->m_event.e = e;
    GcApiQueue(t);
}
