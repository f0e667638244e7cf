// The account's unlock bits.
#include "sk/account/AccountCli.h"

#include <vector>

namespace {

std::vector<uint32_t> s_unlocks;   // bit n of word n / 32 (login state)

}  // namespace

void AccountCliSetUnlockBits(const uint32_t* words, uint32_t count) {
    s_unlocks.assign(words, words + (words ? count : 0));
}

bool AccountCliUnlockTest(uint32_t bit) {
    uint32_t word = bit >> 5;
    return word < s_unlocks.size() && ((s_unlocks[word] >> (bit & 31)) & 1);
}
