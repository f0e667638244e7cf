// The count of paid renames done since the program started: the account's
// rename products are only recounted at the next login, so the interface
// subtracts what it already used.
#include "sk/net/cli/GcApi.h"

namespace {
uint32_t s_renamesUsed;
}  // namespace

uint32_t GcApiGetRenamesUsed() { return s_renamesUsed; }
void     GcApiAddRenameUsed() { ++s_renamesUsed; }
