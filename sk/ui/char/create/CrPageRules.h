// The rules of the creation pages as plain functions: which cards a page
// shows, which one is chosen first, the item colour page's looks.
#pragma once
#include <cstdint>

// Chapter c (1..3) is open when bit c of the access mask is set.
bool CrChapterEnabled(uint32_t accessMask, uint32_t chapter);
// The highest open chapter, or chapter 1 when none is open.
uint32_t CrChapterSelected(uint32_t accessMask);
// Professions 1..10 whose home chapter is 0 or the chapter, in order; the
// count written to out (room for 11).
uint32_t CrProfessionCards(uint32_t chapter, uint32_t* out);
// The profession's own name is shown beside its description only in the
// text languages that need it (1, 6, 7 and 8).
bool     CrProfessionNameShown(uint32_t textLanguage);
uint32_t CrProfessionDescriptionText(uint32_t profession);

// Item colour page: slots 0..4 (head, torso, legs, hands, feet).
constexpr uint32_t CR_COLOR_SLOTS = 5;
// The resting opacity of a slot: the torso in profession 6, else the head,
// is fully shown; the others are faint.
float CrItemColorRestOpacity(uint32_t profession, uint32_t slot);
// The page's form: professions 6 and 9 wear no coloured helm.
const wchar_t* CrItemColorGroupForm(uint32_t profession);
// The form of a slot frame; the head slot whose item is of type 6 or 9 has
// no colour to pick (its picker is hidden).
const wchar_t* CrItemColorSlotForm(uint32_t slot, uint32_t headItemType);
bool           CrItemColorSlotHasPicker(uint32_t slot, uint32_t headItemType);
