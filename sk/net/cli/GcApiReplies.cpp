// What the login server's messages do to the request queue and the account
// state. A message that names a transaction acts only on the transaction of
// that id, only while it is in state sent (messages 9 and 26: in any state)
// and only when its request number is the one the message is meant for;
// otherwise it is dropped. A closing message sets the transaction done; the
// kick that follows every connection event finishes it.
//
// Every length and count in these records was bounded by the codec against
// the field's room; indexes the server sends are checked here. The note time
// is taken as seconds in the clock's own epoch (TimeGetSeconds units).
#include "sk/net/cli/GcApiPrivate.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/rtl/Time.h"

#include <cstddef>
#include <cstring>

namespace {
#pragma pack(push, 1)
// Decoded login-server messages are read through these packed records, so field order, array room
// and packing must match what the codec writes; GcApiReplyRecordBytes exposes the sizes for
// comparison. Each starts with the message code, and those that answer a request carry its
// transaction id next. This one serves four codes: the value is an error in message 3, the mail
// status in 20 and a plain value in 28 and 38.
struct RecTransValue {
    uint32_t code, trans, value;
};
struct RecText {
    uint32_t code, trans;
    wchar_t  text[2048];
};
// The array sizes equal those of GcApiAddressResult; CopyText takes one length for both sides and
// does not compile if they differ.
struct RecAddress {
    uint32_t code, trans;
    wchar_t  a[28], b[28], c[32], d[32], e[12], f[28], g[28];
};
struct RecCharacter {
    uint32_t code, trans;
    uint8_t  id[16];
    uint32_t value;
    wchar_t  name[20];
    uint32_t summaryBytes;
    uint8_t  summary[64];
};
// The error comes last, behind the address, so a failed reply still has the full layout.
struct RecGameAddress {
    uint32_t      code, trans, value;
    ExeAddrRecord address;
    uint32_t      error;
};
struct RecTravel {
    uint32_t      code, trans, a, b;
    ExeAddrRecord address;
    uint32_t      c;
};
struct RecFriend {
    uint32_t code, trans, value;
    uint8_t  playerId[16];
    wchar_t  name[20];
};
// Has no transaction id: the server sends it unasked, and it is posted without a look at the
// queue.
struct RecNotice {
    uint32_t code, value;
    uint8_t  playerId[16];
    wchar_t  names[2][20];
};
struct RecPlayerText {
    uint32_t code, value;
    wchar_t  name[20];
    wchar_t  text[256];
};
struct RecServerText {
    uint32_t code, values[2];
    wchar_t  texts[2][256];
};
// The data is a run of u16 pairs; the 32 bytes hold at most 8 of them.
struct RecContent {
    uint32_t code, trans, value, bytes;
    uint8_t  data[32];
};
struct RecNote {
    uint32_t code, value, time;
    uint8_t  id[16];
    wchar_t  firstName[20], secondName[20];
    wchar_t  text[256];
};
// Arrays take their full room whatever their length field says: value stands at offset 272 even
// when productBytes is 0. The 200 product bytes hold at most 50 pairs of id and count.
struct RecLogin {
    uint32_t code, trans, region, loginValue;
    uint8_t  contentMask[8], unlockMask[8];
    uint8_t  accountId[16], districtId[16];
    uint32_t accountValue;
    uint32_t productBytes;
    uint8_t  products[200];
    uint32_t value;
    uint32_t counter;
};
struct RecAuthData {
    uint32_t code, trans, bytes;
    uint8_t  data[2048];
};
struct RecAccountUpdate {
    uint32_t code, unused;
    uint8_t  contentMask[8], unlockMask[8];
    uint32_t productBytes;
    uint8_t  products[200];
};
struct RecDistricts {
    uint32_t code, trans, count;
    struct {
        uint32_t index, count;
    } items[11];
};
struct RecTwoValues {
    uint32_t code, trans, a, b, error;
};
struct RecCatalogueEnd {
    uint32_t code, trans, a, b;
};
struct RecAmounts {
    uint32_t code, trans, a, b, c;
    float    amounts[5];
};
// Both arrays always occupy 16 entries, so the second count has a fixed place and does not move
// with the first.
struct RecCheckout {
    uint32_t code, trans, count1;
    uint32_t first[16];
    uint32_t count2;
    uint32_t second[16];
};
struct RecNotify {
    uint32_t code;
    wchar_t  name[20];
    uint32_t values[4];
};
struct RecExtra {
    uint32_t code, trans;
    uint8_t  extra[12];
};
struct RecCatalogueEntry {
    uint32_t code, trans, value;
    float    groups[3][4];
    wchar_t  text[16];
};
struct RecPhoneQuote {
    uint32_t code, trans, value;
    float    amount;
    wchar_t  text4[4], text20[20], text16[16];
};
#pragma pack(pop)

template <class T>
const T* As(const void* record) {
    // Nothing here checks the type. The caller must pick T by the message code, since the record
    // was decoded for that code.
    return (const T*)record;
}

// Received strings are copied up to their terminator: the decoded record's
// room behind it holds whatever an earlier message left there.
template <uint32_t N>
void CopyText(wchar_t (&dst)[N], const wchar_t (&src)[N]) {
    // Clearing the whole array first keeps old characters out of the room behind the terminator,
    // because result records are posted as whole structures.
    memset(dst, 0, sizeof(dst));
    StrCopy(dst, src, N);
}

uint64_t Mask(const uint8_t bytes[8]) {
    uint64_t mask;
    memcpy(&mask, bytes, 8);
    return mask;
}

// The named transaction when it is in state sent (or any state) and of that
// request number (or any).
CGcTransaction* Named(uint32_t transId, int32_t number, bool anyState = false) {
    CGcTransaction* t = GcApiFindTrans(transId);
    // A reply that comes before the request was sent or after it was closed is dropped here,
    // unless the caller accepts any state.
    if (!t || (!anyState && t->m_state != GC_TRANS_SENT))
        return nullptr;
    // The number is signed so that -1 can mean any request; 0 is taken by account creation.
    if (number >= 0 && t->Number() != (uint32_t)number)
        return nullptr;
    return t;
}

template <class T>
T* NamedAs(uint32_t transId, uint32_t number, bool anyState = false) {
    // The cast is unchecked. It holds only because each request number belongs to one class, so T
    // and number must always be passed as a matching pair.
    return static_cast<T*>(Named(transId, (int32_t)number, anyState));
}

void AddNote(const RecNote* r) {
    GcApiNote note = {};
    memcpy(note.id, r->id, 16);
    note.value = r->value;
    StrCopy(note.firstName, r->firstName, 20);
    StrCopy(note.secondName, r->secondName, 20);
    // The record has 32-bit seconds while the note keeps a 64-bit file time, so the value is
    // converted once, here.
    note.time = TimeSecondsToFileTime(r->time);
    StrCopy(note.text, r->text, 256);
    GcApiAccount()->notes.Add(note);
}

// Message 17 answers three kinds of request and gives each only the fields its record has. It does
// not close the request: a later message does that. The data stays in the transaction and the
// account state is not touched here.
void OnLoginReply(const RecLogin* r) {
    CGcTransaction* t = Named(r->trans, -1);
    if (!t)
        return;
    switch (t->Number()) {
        case GC_REQ_LOGIN: {
            CGcLoginTrans* login = static_cast<CGcLoginTrans*>(t);
            // A message 8 for the same login writes its own value to this field through
            // TakeAddress, so the later of the two messages decides the region.
            login->m_event.region = r->region;
            login->m_event.loginValue = r->loginValue;
            login->m_event.contentMask = Mask(r->contentMask);
            login->m_event.unlockMask = Mask(r->unlockMask);
            memcpy(login->m_event.accountId, r->accountId, 16);
            memcpy(login->m_event.districtId, r->districtId, 16);
            login->m_event.accountValue = r->accountValue;
            // The length is in bytes and each pair takes 4, so 12 bytes give 3 products. The table
            // is kept beside the result record, which has no field for it.
            login->m_products.Assign((const uint32_t*)r->products, r->productBytes / 4);
            login->m_event.value = r->value;
            login->m_event.accountCounter = r->counter;
            break;
        }
        case GC_REQ_PLAY_CHAR:
            memcpy(static_cast<CGcPlayTrans*>(t)->m_event.districtId, r->districtId, 16);
            break;
        case GC_REQ_CREATE_ACCOUNT: {
            CGcCreateAccountTrans* create = static_cast<CGcCreateAccountTrans*>(t);
            create->m_event.contentMask = Mask(r->contentMask);
            create->m_event.unlockMask = Mask(r->unlockMask);
            break;
        }
    }
}

// Stores the amounts without closing the request; the closing message comes separately and must
// come later, or these amounts are dropped.
void OnAmounts(const RecAmounts* r) {
    CGcTransaction* t = Named(r->trans, -1);
    if (!t)
        return;
    uint32_t number = t->Number();
    if (number == GC_REQ_PURCHASE || number == GC_REQ_PHONE_PAY) {
        GcApiPurchaseResult& e = static_cast<TGcTrans<GcApiPurchaseResult>*>(t)->m_event;
        // The second and third values change places: a=5, b=6, c=7 is posted as 5, 7, 6.
        e.values[0] = r->a;
        e.values[1] = r->c;
        e.values[2] = r->b;
        memcpy(e.amounts, r->amounts, sizeof(e.amounts));
        // The third amount is posted with its sign reversed: 2.5 from the server becomes -2.5.
        e.amounts[2] = -e.amounts[2];
    } else if (number == GC_REQ_CHECKOUT) {
        // The checkout record has room for two values, so b is left out.
        GcApiCheckoutResult& e = static_cast<CGcCheckoutTrans*>(t)->m_event;
        e.values[0] = r->a;
        e.values[1] = r->c;
        memcpy(e.amounts, r->amounts, sizeof(e.amounts));
        e.amounts[2] = -e.amounts[2];
    }
}

// 0 refuses the message (the connection fails).
uint32_t OnCheckout(const RecCheckout* r) {
    // The two arrays are paired by index and the result has a single count, so unequal counts
    // cannot be represented. The check comes before the lookup and therefore refuses the message
    // even when no request matches.
    if (r->count1 != r->count2) {
        LogMsg(2, "Login server: checkout with %u and %u entries", r->count1, r->count2);
        return 0;
    }
    if (CGcCheckoutTrans* t = NamedAs<CGcCheckoutTrans>(r->trans, GC_REQ_CHECKOUT)) {
        t->m_event.count = r->count1;
        // The full 16 entries are copied; only the first count of them belong to this reply.
        memcpy(t->m_event.second, r->second, sizeof(t->m_event.second));
        memcpy(t->m_event.first, r->first, sizeof(t->m_event.first));
    }
    // A reply without a matching request is dropped but still accepted, so the connection stays
    // up.
    return 1;
}

void OnCatalogueEntry(const RecCatalogueEntry* r) {
    CGcCatalogueTrans* t = NamedAs<CGcCatalogueTrans>(r->trans, GC_REQ_CATALOGUE);
    if (!t)
        return;
    GcApiCatalogueResult& e = t->m_event;
    // Entries 0 to 127 fit. The 129th message closes the request with error 10, and the ones after
    // it find no sent request and are dropped.
    if (e.count >= 128) {
        t->Close(10);
        return;
    }
    e.entryValues[e.count] = r->value;
    // The result keeps one array of 128 per amount, not one block per entry: amount c of group g
    // for entry 5 goes to groups[g][c][5].
    for (uint32_t g = 0; g < 3; ++g) {
        for (uint32_t c = 0; c < 4; ++c)
            e.groups[g][c][e.count] = r->groups[g][c];
    }
    CopyText(e.text, r->text);
    // Raised last, since count is the index for every write above.
    ++e.count;
}

void OnDistricts(const RecDistricts* r) {
    // Accepts any state, so counts are also taken for a request that is not in state sent.
    CGcDistrictCountsTrans* t = NamedAs<CGcDistrictCountsTrans>(r->trans, GC_REQ_DISTRICT_COUNTS, true);
    if (!t)
        return;
    for (uint32_t i = 0; i < r->count && i < 11; ++i) {
        // The index comes from the server and is checked before the write. The total takes every
        // row, also one whose index is out of range: rows (2, 40) and (15, 5) give counts[2] = 40
        // and a total of 45.
        if (r->items[i].index < 11)
            t->m_event.counts[r->items[i].index] = r->items[i].count;
        t->m_event.total += r->items[i].count;
    }
    t->Close(0);
}
}  // namespace

// Dispatches one decoded message by its leading code. The return value tells the connection
// whether to go on: 1 accepts the message, also when it was dropped for want of a matching
// request, and 0 refuses it. Some messages fill a transaction, some change the account state at
// once and some are posted straight to the game, so a request's own result can come after events
// that its replies caused.
uint32_t GcApiOnAuthMessage(const void* record, void*) {
    uint32_t code;
    memcpy(&code, record, 4);
    GcAccountState* account = GcApiAccount();
    switch (code) {
        case 2:
            return 1;
        // The general closing reply: the value is the error, with 0 for success, and it ends
        // whichever sent request it names.
        case 3: {
            const RecTransValue* r = As<RecTransValue>(record);
            if (CGcTransaction* t = Named(r->trans, -1))
                t->Close(r->value);
            return 1;
        }
        // Hands over a text without ending the request, which stays open for its closing message.
        case 4: {
            const RecText* r = As<RecText>(record);
            if (CGcTransaction* t = Named(r->trans, -1))
                t->TakeText(r->text);
            return 1;
        }
        case 5: {
            const RecAddress* r = As<RecAddress>(record);
            if (CGcAddressTrans* t = NamedAs<CGcAddressTrans>(r->trans, GC_REQ_GET_ADDRESS)) {
                GcApiAddressResult& e = t->m_event;
                CopyText(e.a, r->a);
                CopyText(e.b, r->b);
                CopyText(e.c, r->c);
                CopyText(e.d, r->d);
                CopyText(e.e, r->e);
                CopyText(e.f, r->f);
                CopyText(e.g, r->g);
                t->Close(0);
            }
            return 1;
        }
        // One message per character while the login is still open. The entries go straight into
        // the account's list and not into the login result.
        case 7: {
            const RecCharacter* r = As<RecCharacter>(record);
            if (Named(r->trans, GC_REQ_LOGIN)) {
                GcApiCharacter* c = GcApiCharacterByName(r->name);
                c->status = 0;
                c->summaryBytes = r->summaryBytes;
                memcpy(c->id, r->id, 16);
                // Cleared first because the record may already hold a longer summary; only
                // summaryBytes of it are overwritten.
                memset(c->summary, 0, sizeof(c->summary));
                memcpy(c->summary, r->summary, r->summaryBytes);
                c->value = r->value;
            }
            return 1;
        }
        case 8: {
            const RecGameAddress* r = As<RecGameAddress>(record);
            if (CGcTransaction* t = Named(r->trans, -1)) {
                // The address is stored before the close and whatever the error is, so the
                // receiver must look at the error before using it.
                t->TakeAddress(r->address, r->value);
                t->Close(r->error);
            }
            return 1;
        }
        // Has no error field, so it always closes the travel request as a success. It is accepted
        // in any state.
        case 9: {
            const RecTravel* r = As<RecTravel>(record);
            if (CGcTravelTrans* t = NamedAs<CGcTravelTrans>(r->trans, GC_REQ_TRAVEL, true)) {
                t->m_event.address = r->address;
                t->m_event.a = r->a;
                t->m_event.b = r->b;
                t->m_event.c = r->c;
                t->Close(0);
            }
            return 1;
        }
        // Posts a friend record of its own and leaves the named request open. The event id is the
        // one the add request's result uses, so receivers can get it more than once for one
        // request. The characterName stays empty here.
        case 10: {
            const RecFriend* r = As<RecFriend>(record);
            if (Named(r->trans, -1)) {
                GcApiFriendResult e = {};
                e.listType = r->value;
                memcpy(e.playerId, r->playerId, 16);
                StrCopy(e.friendName, r->name, 20);
                GcApiPostEvent(GCAPI_EVENT_FRIEND_ADD, &e, sizeof(e));
            }
            return 1;
        }
        case 11: {
            const RecNotice* r = As<RecNotice>(record);
            GcApiPlayerNotice e = {};
            e.value = r->value;
            memcpy(e.playerId, r->playerId, 16);
            CopyText(e.names[0], r->names[0]);
            CopyText(e.names[1], r->names[1]);
            GcApiPostEvent(GCAPI_EVENT_PLAYER_NOTICE, &e, sizeof(e));
            return 1;
        }
        case 12: {
            const RecPlayerText* r = As<RecPlayerText>(record);
            struct {
                uint32_t value;
                wchar_t  name[20];
                wchar_t  text[256];
            } e = {};
            e.value = r->value;
            CopyText(e.name, r->name);
            CopyText(e.text, r->text);
            // Only the used part of the text is posted. The text starts at 4 + 40 = 44, so "abc"
            // with its terminator makes 44 + 2 * 4 = 52 bytes.
            uint32_t bytes = (uint32_t)(offsetof(decltype(e), text) + 2 * (StrLen(e.text) + 1));
            GcApiPostEvent(GCAPI_EVENT_PLAYER_TEXT, &e, bytes);
            return 1;
        }
        case 13: {
            const RecServerText* r = As<RecServerText>(record);
            GcApiOnGameText(r->values[0], r->values[1], r->texts[0], r->texts[1]);
            return 1;
        }
        case 14: {
            const RecContent* r = As<RecContent>(record);
            if (CGcContentTrans* t = NamedAs<CGcContentTrans>(r->trans, GC_REQ_CONTENT)) {
                t->m_event.value = r->value;
                // Four bytes make one entry, so 12 bytes give a count of 3. The loop widens each
                // u16 pair to two u32 and is bounded by the 8 entries of the record.
                t->m_event.count = r->bytes / 4;
                for (uint32_t i = 0; i < t->m_event.count && i < 8; ++i) {
                    uint16_t pair[2];
                    memcpy(pair, r->data + 4 * i, 4);
                    t->m_event.entries[i][0] = pair[0];
                    t->m_event.entries[i][1] = pair[1];
                }
                t->Close(0);
            }
            return 1;
        }
        case 16:
        case 18: {
            const RecNote* r = As<RecNote>(record);
            // Added before the event goes out, so that a receiver can look the note up by the
            // posted id. Message 16 stores its note silently; 18 also announces it.
            AddNote(r);
            if (code == 18)
                GcApiPostEvent(GCAPI_EVENT_NOTE_ADDED, r->id, 16);
            return 1;
        }
        case 17:
            OnLoginReply(As<RecLogin>(record));
            return 1;
        case 19: {
            uint32_t value;
            memcpy(&value, (const uint8_t*)record + 4, 4);
            // A value other than 0 is passed on like a server text with two empty strings. With 0
            // the number of stored notes is posted, and nothing at all when there are none.
            if (value) {
                GcApiOnGameText(value, 0, L"", L"");
            } else if (account->notes.Count()) {
                uint32_t count = account->notes.Count();
                GcApiPostEvent(GCAPI_EVENT_NOTES, &count, sizeof(count));
            }
            return 1;
        }
        case 20: {
            const RecTransValue* r = As<RecTransValue>(record);
            if (CGcLoginTrans* t = NamedAs<CGcLoginTrans>(r->trans, GC_REQ_LOGIN)) {
                t->m_event.mailStatus = r->value;
                account->mailStatus = r->value;
                // Goes out while the login is still open, ahead of its result. The payload is the
                // bare status, not a record that starts with an error.
                GcApiPostEvent(GCAPI_EVENT_MAIL_STATUS, &r->value, 4);
            }
            return 1;
        }
        case 22: {
            const RecAuthData* r = As<RecAuthData>(record);
            if (Named(r->trans, GC_REQ_LOGIN)) {
                account->authData.Assign(r->data, r->bytes);
                // Marks the blob as received; an upload is turned away until one has arrived in
                // the session.
                account->authDataError = 0;
            }
            return 1;
        }
        case 24: {
            const RecAccountUpdate* r = As<RecAccountUpdate>(record);
            // Masks and products are both updated before the event, which has no payload: the
            // receiver reads the new values from the account state.
            GcApiApplyMasks(Mask(r->contentMask), Mask(r->unlockMask));
            GcApiSetProducts(r->products, r->productBytes);
            GcApiPostEvent(GCAPI_EVENT_ACCOUNT_UPDATE, nullptr, 0);
            return 1;
        }
        case 26:
            OnDistricts(As<RecDistricts>(record));
            return 1;
        case 27: {
            const RecTwoValues* r = As<RecTwoValues>(record);
            if (CGcTransaction* t = Named(r->trans, -1)) {
                // The two values are kept for a login only, while the close applies to every kind
                // of request.
                if (t->Number() == GC_REQ_LOGIN) {
                    static_cast<CGcLoginTrans*>(t)->m_event.reply27[0] = r->a;
                    static_cast<CGcLoginTrans*>(t)->m_event.reply27[1] = r->b;
                }
                t->Close(r->error);
            }
            return 1;
        }
        case 28: {
            const RecTransValue* r = As<RecTransValue>(record);
            CGcTransaction* t = Named(r->trans, -1);
            if (!t)
                return 1;
            // The record types differ, so each group of requests needs its own cast. The value is
            // stored without closing the request. For a purchase it shares values[0] with message
            // 30, and the later one stays.
            if (t->Number() == GC_REQ_ADD_PAYMENT || t->Number() == GC_REQ_CHECK_PAYMENT)
                static_cast<TGcTrans<GcApiValueResult>*>(t)->m_event.value = r->value;
            else if (t->Number() == GC_REQ_PURCHASE)
                static_cast<TGcTrans<GcApiPurchaseResult>*>(t)->m_event.values[0] = r->value;
            return 1;
        }
        case 29: {
            const RecCatalogueEnd* r = As<RecCatalogueEnd>(record);
            // Ends the catalogue normally. After too many entries the request is already done and
            // no longer matches, so its error 10 is kept.
            if (CGcCatalogueTrans* t = NamedAs<CGcCatalogueTrans>(r->trans, GC_REQ_CATALOGUE)) {
                t->m_event.values[0] = r->b;
                t->m_event.values[1] = r->a;
                t->Close(0);
            }
            return 1;
        }
        case 30:
            OnAmounts(As<RecAmounts>(record));
            return 1;
        case 31:
            // The one case that can return 0.
            return OnCheckout(As<RecCheckout>(record));
        case 32:
        case 33: {
            const RecNotify* r = As<RecNotify>(record);
            GcApiNotifyRecord e = {};
            CopyText(e.name, r->name);
            memcpy(e.values, r->values, sizeof(e.values));
            GcApiPostEvent(code == 32 ? GCAPI_EVENT_NOTIFY_A : GCAPI_EVENT_NOTIFY_B, &e, sizeof(e));
            return 1;
        }
        case 34: {
            const RecExtra* r = As<RecExtra>(record);
            if (CGcLoginTrans* t = NamedAs<CGcLoginTrans>(r->trans, GC_REQ_LOGIN)) {
                // Tells the receiver that the extra bytes were sent, which zeros in them alone
                // could not show.
                t->m_event.flag = 1;
                memcpy(t->m_event.extra, r->extra, 12);
            }
            return 1;
        }
        case 35:
            OnCatalogueEntry(As<RecCatalogueEntry>(record));
            return 1;
        case 36: {
            const RecPhoneQuote* r = As<RecPhoneQuote>(record);
            // Fills the quote but does not close it; that is left to a closing message.
            if (CGcPhoneQuoteTrans* t = NamedAs<CGcPhoneQuoteTrans>(r->trans, GC_REQ_PHONE_QUOTE)) {
                t->m_event.value = r->value;
                t->m_event.amount = r->amount;
                StrCopy(t->m_event.text4, r->text4, 4);
                StrCopy(t->m_event.text20, r->text20, 20);
                StrCopy(t->m_event.text16, r->text16, 16);
            }
            return 1;
        }
        case 38: {
            const RecTransValue* r = As<RecTransValue>(record);
            if (CGcTransaction* t = Named(r->trans, GC_REQ_REGION_OFFER))
                static_cast<TGcTrans<GcApiValueResult>*>(t)->m_event.value = r->value;
            return 1;
        }
        default:
            // Unknown codes are ignored and do not cost the connection.
            return 1;
    }
}

// The size of each server record as the codec lays it out (tests compare).
uint32_t GcApiReplyRecordBytes(uint32_t code) {
    // Codes without a record type here give 0, including 2 and 19, which the dispatcher does
    // accept. Examples: message 3 has 3 * 4 = 12 bytes, and message 4 has 8 + 2 * 2048 = 4104.
    switch (code) {
        case 3: case 20: case 28: case 38: return sizeof(RecTransValue);
        case 4: return sizeof(RecText);
        case 5: return sizeof(RecAddress);
        case 7: return sizeof(RecCharacter);
        case 8: return sizeof(RecGameAddress);
        case 9: return sizeof(RecTravel);
        case 10: return sizeof(RecFriend);
        case 11: return sizeof(RecNotice);
        case 12: return sizeof(RecPlayerText);
        case 13: return sizeof(RecServerText);
        case 14: return sizeof(RecContent);
        case 16: case 18: return sizeof(RecNote);
        case 17: return sizeof(RecLogin);
        case 22: return sizeof(RecAuthData);
        case 24: return sizeof(RecAccountUpdate);
        case 26: return sizeof(RecDistricts);
        case 27: return sizeof(RecTwoValues);
        case 29: return sizeof(RecCatalogueEnd);
        case 30: return sizeof(RecAmounts);
        case 31: return sizeof(RecCheckout);
        case 32: case 33: return sizeof(RecNotify);
        case 34: return sizeof(RecExtra);
        case 35: return sizeof(RecCatalogueEntry);
        case 36: return sizeof(RecPhoneQuote);
        default: return 0;
    }
}
