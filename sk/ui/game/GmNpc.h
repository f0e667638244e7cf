// The NPC dialogue window "NPCInteract" (the view's dialog 25): the speaker's
// name over the dialogue text in a scrolling page, one button per answer, and
// window buttons along the bottom. A click answers once: the page sends the
// chosen value to the server for a character (CharCliSendSkillAction) or an
// object (CharCliSendGadgetAction), after a web link's page was opened or
// declined, and never again; the value 128 closes the window unsent.
//
// Three frame procedures: the window (create parameter: the GmNpcDialogMsg of
// UI_MSG_NPC_DIALOG, a non-empty text), the page inside its view (the same
// parameter) and the answer button (a GmNpcButtonMsg).
//
// What the server gives is checked: a web link names a URL id of the fixed
// table or is refused with a log line (the click then answers as a declined
// launch does); a skill offer's skill is checked against the skill table;
// the anchors of the marked-up text become buttons whose labels are literal
// texts, never markup. A send the character client refuses (no living
// controlled character) leaves the page unanswered, so the next click may
// still answer. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// UI_MSG_NPC_DIALOG_BUTTON's record, one per answer.
struct GmNpcButtonMsg {
    uint32_t       kind;        // the icon; GM_NPC_KIND_WINDOW_BUTTON, _SKILL_OFFER, _WEB_LINK
    const wchar_t* codedText;
    uint32_t       value;       // what a click sends; GM_NPC_VALUE_CLOSE closes
    uint32_t       extra;       // the skill of a skill offer, the URL id of a web link
};

enum : uint32_t {
    GM_NPC_KIND_WINDOW_BUTTON = 12,
    GM_NPC_KIND_SKILL_OFFER   = 27,
    GM_NPC_KIND_WEB_LINK      = 28,
    GM_NPC_KIND_NONE          = 29,   // a button not set yet
};
enum : uint32_t {
    GM_NPC_VALUE_CLOSE = 128,
};
// The page's answer of a window button (class message 70, the value), sent
// by the window through its view.
constexpr uint32_t GM_NPC_MSG_ANSWER = 70;

// Children.
enum : uint32_t {
    GM_NPC_CHILD_NAME       = 0,   // of the window
    GM_NPC_CHILD_WINDOW_BTN = 1,
    GM_NPC_CHILD_VIEW       = 2,
    GM_NPC_PAGE_TEXT        = 0,   // of the page
    GM_NPC_PAGE_SERVER_BTN  = 1,
    GM_NPC_PAGE_LINK_BTN    = 2,
    GM_NPC_BUTTON_TEXT      = 0,   // of a button
    GM_NPC_BUTTON_ICON      = 1,
    GM_NPC_BUTTON_SKILL     = 2,
};
// Notifications: a button's click (param: const GmNpcAnswer*); the page's
// close and window button (param: const GmNpcButtonMsg*).
enum : uint32_t {
    GM_NPC_NOTIFY_CLICK      = 6,
    GM_NPC_NOTIFY_CLOSE      = 6,
    GM_NPC_NOTIFY_WINDOW_BTN = 7,
};
struct GmNpcAnswer {
    uint32_t kind, value, extra;
};

// The icon of a button kind: list 0 none, 1 the large (32 x 32), 2 the small
// (16 x 16) icons, 3 the offered skill's image; index of its plain image
// (the next one is the highlighted).
struct GmNpcIcon {
    uint32_t list, index;
};
enum : uint32_t { GM_NPC_ICON_NONE, GM_NPC_ICON_LARGE, GM_NPC_ICON_SMALL, GM_NPC_ICON_SKILL };
GmNpcIcon GmNpcIconOf(uint32_t kind);
// The button kind of an anchor of the dialogue text by its value.
uint32_t  GmNpcAnchorKind(uint32_t value);

uint32_t GmNpcInteractProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmNpcPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmNpcButtonProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether the window's page has answered (false for a frame that is no NPC
// window).
bool     GmNpcHasAnswered(uint32_t window);
