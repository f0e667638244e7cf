// What the store's tests fake of the login-server client (the account's
// masks, owned products and the store requests) and a recorder of the
// store's broadcasts.
#pragma once
#include "../UiTestSupport.h"

#include <map>
#include <string>
#include <vector>

struct StoreFake {
    uint64_t                     content = 0;   // GcApiGetAccountContentFlags
    uint64_t                     unlock  = 0;   // GcApiGetAccountUnlockFlags
    std::map<uint32_t, uint32_t> products;      // GcApiGetProductCount
    uint32_t                     currentRegion = 0;
    // What the last store requests carried.
    std::vector<std::wstring>    purchaseTexts;   // the fourteen texts of the card purchase
    std::vector<uint32_t>        purchaseValues;  // its five values
    std::vector<uint32_t>        checkoutIds;     // shop item ids of the last subtotal request
    std::vector<std::wstring>    accountTexts;    // the sixteen texts of the store account creation
    std::vector<uint32_t>        accountValues;
    std::wstring                 linkName, linkPassword;
    std::wstring                 phoneCode;
};
extern StoreFake g_storeFake;

// A frame registered for every store message; its lines ("ADDED 5",
// "COUNT 5 2", "REMOVED -1", "REPLACED 37 41", ...) are taken in order.
class StoreRecorder {
public:
    StoreRecorder();
    ~StoreRecorder();
    std::vector<std::string> Take();

private:
    uint32_t m_frame;
};

// Typing into the key focus, as the input layer delivers it.
void StoreType(const wchar_t* text);

class StoreTest : public UiTest {
protected:
    void SetUp() override;
};
