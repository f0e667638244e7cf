// The page history of multi-page windows: Next, Back and page swaps.
#include "sk/ui/shared/UiInterfaceState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs a script of moves on a five-page chain starting at page 0 and returns
// the pages visited: n<k> sets the current page's Next link, > goes next,
// < goes back, c<k> changes the current page.
std::string Walk(const char* script) {
    CUiInterfaceState chain(5, 0);
    std::string        seen = std::to_string(chain.GetState());
    for (const char* p = script; *p; ++p) {
        switch (*p) {
        case 'n':
            chain.SetNextState((uint32_t)(*++p - '0'));
            continue;
        case '>':
            chain.GoNext();
            break;
        case '<':
            chain.GoBack();
            break;
        case 'c':
            if (!chain.ChangeState((uint32_t)(*++p - '0')))
                seen += "=";
            break;
        }
        seen += std::to_string(chain.GetState());
    }
    return seen;
}

TEST(UiInterfaceState, PageChainOrders) {
    struct {
        const char* script;
        const char* pages;
    } cases[] = {
        {"n2><", "020"},                 // Next to 2, Back returns to 0
        {"n2>c3<", "0230"},              // a swapped-in page returns where the old one did
        {"n2>c3<>", "02303"},            // and Next from 0 now leads to the swapped-in page
        {"n1>n2>n4><<<", "0124210"},     // a longer chain walks back the same way
        {"n1>n3><n2>", "01312"},         // a changed choice on page 1 replaces the old Next
        {"c0", "0=0"},                   // the current page: nothing changes
        {"c4", "04"},                    // a swap with no previous page keeps none
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.pages), Walk(c.script)) << c.script;
}

TEST(UiInterfaceState, LinksStartUnsetAndTheFirstPageIsOptional) {
    CUiInterfaceState none(3);
    EXPECT_EQ((uint32_t)-1, none.GetState());
    EXPECT_FALSE(none.ValidateState(3));
    none.SetState(2);
    EXPECT_EQ(-1, none.GetNextState());
    EXPECT_EQ(-1, none.GetPrevState());
    none.SetStatePrev(2, 1);
    EXPECT_EQ(1u, none.GoBack());
    EXPECT_EQ(-1, none.GetNextState());  // Back leaves the links alone
}

}  // namespace
