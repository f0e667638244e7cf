// Message boxes of the game interface and the texts of failed requests.
//
// A box is a child of the given parent with the child code the caller
// chooses; it notifies its parent (UIMSGBOX_NOTIFY_CLOSED for its button)
// and then destroys itself unless the parent destroyed it. Error texts are coded strings built
// in the text layer's thread buffers.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// A server address as requests keep it: 24 bytes, all zero for none.
struct UiServerAddress {
    uint8_t bytes[24];
};

// The record of a failed request, as far as the error texts read it.
struct UiErrorRecord {
    uint32_t        code;
    const wchar_t*  text;        // the text parameter (a name), or null
    uint32_t        subCode;     // account-portal kinds 55, 59 and 60
    UiServerAddress address;
    uint32_t        territory;   // kind 14
    uint16_t        detail[3];   // kind 14: the server's detail suffix
    int16_t         detailLast;
    uint32_t        blockMinutes, blockReason;  // kind 14, code 45
    uint32_t        flag;        // kind 29
};

// Game frame records of UI_MSG_PLAY_RESULT: {code, address (6 words), flag}.
struct UiPlayResult {
    uint32_t        code;
    UiServerAddress address;
    uint32_t        flag;
};
static_assert(sizeof(UiPlayResult) == 32, "play result record");

// Notifications of the boxes: the box's button (the question's "No", the
// login box's cancel) and the question's "Yes" (the login box: logged in
// again).
enum : uint32_t {
    UIMSGBOX_NOTIFY_CLOSED = 6,
    UIMSGBOX_NOTIFY_YES    = 7,
};
// The message box: one OK button, which answers UIMSGBOX_NOTIFY_CLOSED.
uint32_t UiMsgBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded, bool noSecondButton, bool wide);
// A question: OK answers UIMSGBOX_NOTIFY_YES, Cancel UIMSGBOX_NOTIFY_CLOSED.
uint32_t UiQuestionBoxCreate(uint32_t parent, uint32_t childCode, const wchar_t* coded);
uint32_t UiErrorBoxCreate(uint32_t parent, uint32_t childCode, uint32_t kind, const UiErrorRecord& record);
uint32_t UiErrorBoxCreateForCode(uint32_t parent, uint32_t childCode, uint32_t code);
// The box of a refused character creation: codes 25, 29 and 31 name the
// refused name; 104 asks whether to try again (UIMSGBOX_NOTIFY_YES, or
// UIMSGBOX_NOTIFY_CLOSED for no).
uint32_t UiCharCreateErrorBoxCreate(uint32_t parent, uint32_t childCode, uint32_t code, const wchar_t* name);

// The coded text of a failed request; *errorCode: the code the box shows.
const wchar_t* UiErrorText(uint32_t kind, const UiErrorRecord& record, uint32_t* errorCode);
// The general table: the text of an error code.
const wchar_t* UiErrorCodeText(uint32_t code);
const wchar_t* UiErrorBanText(uint32_t minutes, uint32_t reason);
// Account portal: the text id of a sub-code, 0 when it has no row.
uint32_t       UiErrorPortalSubText(uint32_t subCode);

// Message box procedures (create parameter: the box's coded text).
uint32_t UiMsgBoxProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiErrorQuestionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t UiAuthBoxProc(const FrameMsgHdr* hdr, void* param, void* result);
