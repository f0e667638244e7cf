// Account-name lists: the items answer their name to class message 72, and
// the lists sort by it.
#pragma once
#include <cstdint>

constexpr uint32_t VN_ACCT_NAME_MSG_GET_NAME = 72;  // parameter: wchar_t[VN_ACCT_NAME_CHARS]
constexpr uint32_t VN_ACCT_NAME_CHARS        = 64;

// Sort function of a frame list of account-name items: non-zero when item a
// comes after item b. Names order without regard to case, then exactly, so
// names that differ only in case keep one order.
uint32_t VnAcctNameCompare(uint32_t itemA, uint32_t itemB);
// The same order on two names: negative, 0 or positive.
int      VnAcctNameOrder(const wchar_t* a, const wchar_t* b);
