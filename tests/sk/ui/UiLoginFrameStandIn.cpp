// A recording login screen for the pre-game frame's tests.
#include "UiTestSupport.h"

#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActFrLogin.h"

uint32_t ActFrLoginProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiRecordScreen("ActFrLoginProc", hdr, param, result);
}

void ActFrLoginAutoLogin(uint32_t, const wchar_t* account, const wchar_t*, const wchar_t*) {
    std::wstring name(account ? account : L"");
    UiNoteCall("ActFrLoginAutoLogin " + std::string(name.begin(), name.end()));
}

// The login screen's tests define this one; until they land it is here.
void GcApiCancelRequests(uint32_t number) { UiNoteCall("GcApiCancelRequests " + std::to_string(number)); }
