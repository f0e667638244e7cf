// The fake login server's answers to the in-game store's requests: one row
// per client message of the store, each sending the server messages that
// answer it and closing the transaction. The account's store state (whether
// it has a store account, how often checkout asks to be retried, prices,
// payment options) is a record the caller sets; the answers note only the
// names of the requests and the sizes of their records, never what they
// carry (card numbers, names, codes).
#pragma once
#include "GcTestServer.h"

#include <string>
#include <vector>

struct GcTestStoreItem {
    uint32_t shopId;
    float    price;  // the same in every currency and price set
};

struct GcTestStoreAccount {
    uint32_t                     status          = 0;    // 29: 0 has a store account, 176 none, 11 refused, ...
    uint32_t                     linkResult      = 0;    // 31 and 36
    uint32_t                     checkoutRetries = 0;    // 43 answered 34 that many times first
    uint32_t                     purchaseResult  = 0;    // 54 and 51
    uint32_t                     currency        = 0;
    uint32_t                     discount        = 0;
    uint32_t                     orderNumber     = 4711;
    std::vector<GcTestStoreItem> items           = {{37, 4.99f}, {51, 9.99f}, {3, 2.49f}};
    std::vector<uint32_t>        cardTypes       = {1, 2};
    std::vector<std::string>     log;  // "54 purchase: 1234 bytes"
};

namespace gcteststore {

inline uint32_t Trans(const GcTestRecord& r) { return r.U32(4); }

inline void Close(CGcTestServer& auth, const GcTestRecord& r, uint32_t error) {
    auth.Send(CGcRecord(3).U32(Trans(r)).U32(error));
}

inline void Status(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a) { Close(auth, r, a.status); }

inline void Prices(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a) {
    for (const GcTestStoreItem& item : a.items) {
        CGcRecord entry(35);
        entry.U32(Trans(r)).U32(item.shopId);
        for (uint32_t k = 0; k < 12; ++k)
            entry.F32(item.price);
        auth.Send(entry.Str(L"item", 16));
    }
    auth.Send(CGcRecord(29).U32(Trans(r)).U32(a.discount).U32(a.currency));
}

inline void Account(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a) {
    auth.Send(CGcRecord(28).U32(Trans(r)).U32(0));
    Close(auth, r, a.linkResult);
    if (!a.linkResult)
        a.status = 0;
}

inline void Amounts(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a, float total) {
    auth.Send(CGcRecord(30).U32(Trans(r)).U32(0).U32(a.orderNumber).U32(a.currency).F32(total).F32(0).F32(-total)
                  .F32(0).F32(total));
}

inline void Checkout(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a) {
    if (a.checkoutRetries) {
        --a.checkoutRetries;
        Close(auth, r, 34);
        return;
    }
    Amounts(auth, r, a, a.items.empty() ? 0 : a.items[0].price);
    uint32_t values[16] = {}, types[16] = {};
    uint32_t n          = a.cardTypes.size() < 14 ? (uint32_t)a.cardTypes.size() : 13;
    for (uint32_t i = 0; i < n; ++i) {
        types[i]  = a.cardTypes[i];
        values[i] = (uint32_t)-1;
    }
    // Two arrays of sixteen words, each counted in words.
    auth.Send(CGcRecord(31).U32(Trans(r)).U32(n).Raw(values, 64).U32(n).Raw(types, 64));
    Close(auth, r, 0);
}

inline void Purchase(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a) {
    if (!a.purchaseResult)
        Amounts(auth, r, a, a.items.empty() ? 0 : a.items[0].price);
    Close(auth, r, a.purchaseResult);
}

inline void PhoneQuote(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount& a) {
    auth.Send(CGcRecord(36).U32(Trans(r)).U32(a.currency).F32(0).Str(L"GB", 4).Str(L"0900 000", 20).Str(L"TEXT", 16));
    Close(auth, r, 0);
}

inline void Closed(CGcTestServer& auth, const GcTestRecord& r, GcTestStoreAccount&) { Close(auth, r, 0); }

}  // namespace gcteststore

// The store's client messages and how the fake server answers each.
struct GcTestStoreRow {
    uint32_t    code;
    const char* name;
    void (*answer)(CGcTestServer&, const GcTestRecord&, GcTestStoreAccount&);
};

inline const std::vector<GcTestStoreRow>& GcTestStoreRows() {
    static const std::vector<GcTestStoreRow> rows = {
        {29, "account status", gcteststore::Status},   {39, "prices", gcteststore::Prices},
        {48, "guest prices", gcteststore::Prices},     {31, "create store account", gcteststore::Account},
        {36, "link store account", gcteststore::Account}, {43, "subtotal", gcteststore::Checkout},
        {54, "purchase", gcteststore::Purchase},       {52, "phone details", gcteststore::PhoneQuote},
        {51, "phone purchase", gcteststore::Purchase}, {45, "store closed", gcteststore::Closed},
    };
    return rows;
}

// Answers a store request; false for any other message.
inline bool GcTestStoreAnswer(CGcTestServer& auth, const GcTestRecord& request, GcTestStoreAccount& account) {
    for (const GcTestStoreRow& row : GcTestStoreRows()) {
        if (row.code != request.code)
            continue;
        account.log.push_back(std::to_string(row.code) + " " + row.name + ": " + std::to_string(request.bytes.size()) +
                              " bytes");
        row.answer(auth, request, account);
        return true;
    }
    return false;
}
