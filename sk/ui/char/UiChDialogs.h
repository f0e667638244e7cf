// The dialogs of the character select screen: delete, rename (free and
// paid) and the offer panel. Each opens as the screen's child of that code
// and notifies it: 2 disables and 3 enables the screen, 6 confirms (delete:
// the name; renames: {old name, new name}, 20 units each).
//
// Each dialog is a modal popup (style 48) with the game dialog class over the
// screen, created with the character's current name; it answers 6 once the
// player confirmed (delete) or the server accepted (renames), 7 on cancel.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// What the dialogs answer their parent, beside the frame's own created (2)
// and destroyed (3) notifications.
enum : uint32_t {
    CHARDLG_NOTIFY_CONFIRMED = 6,  // delete: the name; renames: {old name, new name}
    CHARDLG_NOTIFY_CANCELLED = 7,
};

void CharDeleteDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name);
void CharRenameDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name);
void CharPaidRenameDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name);
// The offer panel ("Purchase", UiChOffer.h) as child childCode of parent,
// made when it is missing, then given the offer flags of the server's answer.
void CharSelectOfferOpen(uint32_t parent, uint32_t childCode, uint32_t offerValue);

// The dialogs' frame procedures (create parameter: the current name).
uint32_t CharDeleteDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CharRenameDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CharPaidRenameDlgProc(const FrameMsgHdr* hdr, void* param, void* result);
