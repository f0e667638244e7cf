// The account screens' entry panels: the postal address ("Address", form
// "ActCrAddress") and the e-mail address with the password ("Email", form
// "ActCrEmail"). Each checks its fields on every change, shows one status
// picture per check (image 1 passed, 3 failed) and tells its parent
// ACTENTRY_NOTIFY_VALID or ACTENTRY_NOTIFY_INVALID. The parent reads the
// content with ACTENTRY_MSG_GET (the address also takes one with
// ACTENTRY_MSG_SET). Passwords are masked in their fields; a record that
// carried one is wiped by whoever read it once it is sent.
#pragma once
#include "engine/frame/Frame.h"

#include <cstddef>
#include <cstdint>

enum : uint32_t {
    ACTENTRY_MSG_GET = FRAME_MSG_EX,      // param: the record to fill
    ACTENTRY_MSG_SET = FRAME_MSG_EX + 1,  // param: the address record to show
};
enum : uint32_t {
    ACTENTRY_NOTIFY_VALID   = FRAME_NOTIFY_EX,
    ACTENTRY_NOTIFY_INVALID = FRAME_NOTIFY_EX + 1,
};

constexpr uint32_t ACT_NAME_CHARS = 28;
constexpr uint32_t ACT_LINE_CHARS = 32;
constexpr uint32_t ACT_POSTAL_CHARS = 12;
constexpr uint32_t ACT_EMAIL_CHARS = 64;
constexpr uint32_t ACT_PASSWORD_CHARS = 101;
constexpr uint32_t ACT_PASSWORD_MIN = 7;  // a password is longer than 6 characters

// UTF-16 fields, each zero-terminated within its size.
struct ActAddressRecord {
    uint32_t reserved;
    wchar_t  firstName[ACT_NAME_CHARS];
    wchar_t  lastName[ACT_NAME_CHARS];
    wchar_t  line1[ACT_LINE_CHARS];
    wchar_t  line2[ACT_LINE_CHARS];
    wchar_t  postalCode[ACT_POSTAL_CHARS];
    wchar_t  city[ACT_NAME_CHARS];
    wchar_t  country[ACT_NAME_CHARS];  // the two-letter code, "__" for none
};
static_assert(offsetof(ActAddressRecord, firstName) == 4 && offsetof(ActAddressRecord, lastName) == 60 &&
                  offsetof(ActAddressRecord, line1) == 116 && offsetof(ActAddressRecord, line2) == 180 &&
                  offsetof(ActAddressRecord, postalCode) == 244 && offsetof(ActAddressRecord, city) == 268 &&
                  offsetof(ActAddressRecord, country) == 324 && sizeof(ActAddressRecord) == 380,
              "address record");

struct ActEmailRecord {
    wchar_t email[ACT_EMAIL_CHARS];
    wchar_t password[ACT_PASSWORD_CHARS];
    wchar_t reserved;
};
static_assert(offsetof(ActEmailRecord, password) == 128 && sizeof(ActEmailRecord) == 332, "e-mail record");

// Child codes the parents and tests name.
enum : uint32_t {
    ACTADDR_CHILD_FIRST_EDIT = 1,
    ACTADDR_CHILD_LAST_EDIT = 3,
    ACTADDR_CHILD_LINE1_EDIT = 6,
    ACTADDR_CHILD_LINE2_EDIT = 8,
    ACTADDR_CHILD_CITY_EDIT = 10,
    ACTADDR_CHILD_POSTAL_EDIT = 12,
    ACTADDR_CHILD_COUNTRY = 14,
    ACTADDR_CHILD_ERROR_IMG = 16,
    ACTADDR_CHILD_ERROR = 18,
};
enum : uint32_t {
    ACTEMAIL_CHILD_EMAIL_EDIT = 3,
    ACTEMAIL_CHILD_VERIFY_EDIT = 5,
    ACTEMAIL_CHILD_PASSWORD_EDIT = 7,
    ACTEMAIL_CHILD_PASSWORD_VERIFY_EDIT = 9,
    ACTEMAIL_CHILD_FIRST_IMG = 11,   // 11-14: the four checks' pictures
    ACTEMAIL_CHILD_FIRST_ERROR = 16, // 16-19: the four checks' texts
};
enum : int32_t {
    ACTENTRY_IMAGE_PASSED = 1,
    ACTENTRY_IMAGE_FAILED = 3,
};

// --- The rules ---------------------------------------------------------------------

// First and last name, city and postal code filled, and line 1 or line 2.
bool ActAddressHasRequired(const ActAddressRecord& record);
// A country other than "__" chosen.
bool ActAddressHasCountry(const wchar_t* code);
// The four e-mail checks in order: the address, its confirmation, the
// password (longer than 6), its confirmation.
void ActEmailChecks(const wchar_t* email, const wchar_t* emailVerify, const wchar_t* password,
                    const wchar_t* passwordVerify, bool passed[4]);
// The country list's order: 1 when item A goes after item B. The codes "__",
// "CA", "FR", "DE", "IT", "ES", "GB", "US" come first in that order; the rest
// by name without regard to case.
int ActCountryCompare(const wchar_t* nameA, const char* codeA, const wchar_t* nameB, const char* codeB);

// The account creation screen (UiAccountCreateProc is this screen as the
// Game frame's child 1); its create parameter points to the territory
// (int32_t, -1 counts as 0).
uint32_t ActCreateProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActCrAddressProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t ActCrEmailProc(const FrameMsgHdr* hdr, void* param, void* result);
