// Recording stand-ins for the login-server client calls of the account
// dialogs and the Game frame's login step.
#include "UiGcApiFakes.h"
#include "UiTestSupport.h"

#include "sk/net/cli/GcApi.h"
#include "sk/net/cli/GcPortalApi.h"

#include <cstring>

// Answers the login-server client calls of the account dialogs from g_uiGcFake and records the
// requests as text through UiNoteCall. Getters copy or lend what the test stored there, while
// requests only leave a line behind and change nothing on the account. Passwords stay out of the
// recorded lines: the two calls that take one put it into lastPassword, where the later call
// replaces the earlier.
UiGcFake g_uiGcFake;

namespace {
// Keeps the low byte of each character, so only plain ASCII survives unchanged. Null reads as
// empty text.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += (char)*text;
    return out;
}
}  // namespace

void GcApiGetAccountName(wchar_t* buffer, uint32_t chars) {
    // With no room at all, chars - 1 would wrap around to a huge count.
    if (!chars)
        return;
    wcsncpy(buffer, g_uiGcFake.accountName.c_str(), chars - 1);
    // wcsncpy writes no terminator when the name fills the space, so the last cell is set by hand:
    // with 4 cells "abcdef" becomes "abc".
    buffer[chars - 1] = 0;
}
// The data is lent, not copied, and holds until authData changes. An empty blob answers null with
// size 0.
void GcApiGetAuthData(uint32_t* bytes, const uint8_t** data) {
    *bytes = (uint32_t)g_uiGcFake.authData.size();
    *data  = g_uiGcFake.authData.empty() ? nullptr : g_uiGcFake.authData.data();
}
uint32_t GcApiFindCharacter(const wchar_t* name, GcApiCharacter* out) {
    for (const GcApiCharacter& c : g_uiGcFake.characters) {
        // Names are equal if their first 20 characters match, and the first match in the list
        // wins. A null name finds nothing and leaves out untouched.
        if (name && !wcsncmp(c.name, name, 20)) {
            *out = c;
            return 1;
        }
    }
    return 0;
}
void GcApiCreateAccount(const wchar_t* email, const wchar_t* password) {
    g_uiGcFake.lastPassword = password ? password : L"";
    UiNoteCall("GcApiCreateAccount " + Narrow(email));
}
void GcApiSetAccountAddress(const wchar_t* a, const wchar_t* b, const wchar_t* c, const wchar_t* d, const wchar_t* e,
                            const wchar_t* f, const wchar_t* g) {
    // Null parts print as nothing, but the six bars remain, so each part keeps its place in the
    // line.
    UiNoteCall("GcApiSetAccountAddress " + Narrow(a) + "|" + Narrow(b) + "|" + Narrow(c) + "|" + Narrow(d) + "|" +
               Narrow(e) + "|" + Narrow(f) + "|" + Narrow(g));
}
void GcApiRequestPasswordReset(const wchar_t* name) { UiNoteCall("GcApiRequestPasswordReset " + Narrow(name)); }
uint32_t GcApiGetConnectionKind() { return g_uiGcFake.connectionKind; }
void     GcApiGetAccountContent() { UiNoteCall("GcApiGetAccountContent"); }
void GcApiRequestValidationMail() { UiNoteCall("GcApiRequestValidationMail"); }
void GcApiChangeAccountEmail(const wchar_t* newEmail, const wchar_t* password) {
    g_uiGcFake.lastPassword = password ? password : L"";
    UiNoteCall("GcApiChangeAccountEmail " + Narrow(newEmail));
}
// Returns the number of rows written, not the number of accounts: three accounts with a max of 2
// give 2.
uint32_t GcApiGetPortalAccounts(wchar_t (*names)[GCAPI_PORTAL_NAME_CHARS], uint32_t max) {
    uint32_t count = 0;
    for (const std::wstring& name : g_uiGcFake.portalAccounts) {
        if (count == max)
            break;
        wcsncpy(names[count], name.c_str(), GCAPI_PORTAL_NAME_CHARS - 1);
        names[count][GCAPI_PORTAL_NAME_CHARS - 1] = 0;
        ++count;
    }
    return count;
}
uint32_t GcApiPortalSecondaryAuth(uintptr_t code, uintptr_t flag) {
    // The code arrives as an integer that holds a pointer to wide text, so it is cast back before
    // it is read.
    UiNoteCall("GcApiPortalSecondaryAuth " + Narrow((const wchar_t*)code) + " " + std::to_string(flag));
    return 0;
}
void GcApiRenameCharacter(const wchar_t* oldName, const wchar_t* newName) {
    UiNoteCall("GcApiRenameCharacter " + Narrow(oldName) + "|" + Narrow(newName));
}
void GcApiRenameCharacterPaid(const wchar_t* oldName, const wchar_t* newName) {
    UiNoteCall("GcApiRenameCharacterPaid " + Narrow(oldName) + "|" + Narrow(newName));
}
