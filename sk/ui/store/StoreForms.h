// The store's forms: the payment details and billing address forms of the
// checkout page, and the country order shared with the store account pages.
// Game thread.
#pragma once
#include <cstdint>

// Payment details form (StoreCardFormProc).
enum : uint32_t {
    STORECARD_MSG_RESET   = 70,
    STORECARD_MSG_FILL    = 71,  // StoreCheckoutRecord*
    STORECARD_MSG_OPTIONS = 72,  // GcApiCheckoutResult*
};
// Billing address form (StoreAddressFormProc).
constexpr uint32_t STOREADDRESS_MSG_FILL = 70;  // StoreCheckoutRecord*
// Both forms: empty every field (what was typed is wiped).
constexpr uint32_t STOREFORM_MSG_WIPE = 90;

// The country list's order: "__" (no country), then CA, FR, DE, IT, ES, GB
// and US, then every other entry by its name without regard to case.
// Non-zero when A sorts after B.
int StoreCountrySortCompare(const wchar_t* textA, const char* codeA, const wchar_t* textB, const char* codeB);
// The code of a country or state list item's data: 0 is "__", k the entry
// k - 1 of the table.
const char* StoreCountryCodeOfData(uint32_t data);
const char* StoreStateCodeOfData(uint32_t data);
// Fills a country list (with the "__" entry first when asked) or a state list.
void StoreFillCountryList(uint32_t list, bool withNone);
void StoreFillStateList(uint32_t list);
// The data of the list item showing the code, or the count when none does.
uint32_t StoreFindListCode(uint32_t list, const char* code, bool state);
// Fills the country and state lists of a form again (a new language) and
// selects the chosen codes again; a list without a choice, or whose choice
// is gone, selects entry 1.
void StoreRefillLists(uint32_t form, uint32_t countryCode, const char* country, uint32_t stateCode, const char* state);
// The payment form's completeness for an option type and its fields.
struct StoreCardFields {
    uint32_t type;          // 0 none selected
    uint32_t nameLength, numberLength, codeLength;
    bool     noStartDate;
    uint32_t expiryYear, expiryMonth, startYear, startMonth;  // months 1-12
    uint32_t accountLengths[3];
};
bool StoreCardComplete(const StoreCardFields& f);
