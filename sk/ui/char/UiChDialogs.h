// The dialogs of the character select screen: delete, rename (free and
// paid) and the offer panel. Each opens as the screen's child of that code
// and notifies it: 2 disables and 3 enables the screen, 6 confirms (delete:
// the name; renames: {old name, new name}, 20 units each).
#pragma once
#include <cstdint>

void CharDeleteDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name);
void CharRenameDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name);
void CharPaidRenameDlgOpen(uint32_t parent, uint32_t childCode, const wchar_t* name);
void CharSelectOfferOpen(uint32_t parent, uint32_t childCode, uint32_t offerValue);
