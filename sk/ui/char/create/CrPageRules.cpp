// The rules of the creation pages (see CrPageRules.h).
#include "sk/ui/char/create/CrPageRules.h"

#include "sk/const/ConstChar.h"

// Pure lookups on their arguments: no state is kept, so the pages may call them in any order.
// CrChapterSelected builds on CrChapterEnabled, whose test against 32 comes first because a shift
// by 32 or more is undefined. The head slot's form is chosen by the picker rule itself, so the two
// cannot disagree.
bool CrChapterEnabled(uint32_t accessMask, uint32_t chapter) { return chapter < 32 && (accessMask & (1u << chapter)); }

uint32_t CrChapterSelected(uint32_t accessMask) {
    // Bit 0 is not looked at: mask 0x6 answers 2, while mask 0x1 runs the loop out and answers 1.
    for (uint32_t chapter = 3; chapter >= 1; --chapter) {
        if (CrChapterEnabled(accessMask, chapter))
            return chapter;
    }
    return 1;
}

uint32_t CrProfessionCards(uint32_t chapter, uint32_t* out) {
    uint32_t count = 0;
    for (uint32_t profession = 1; profession <= 10; ++profession) {
        uint32_t home = ConstCharGetProfessionChapter(profession);
        // A home of 0 puts the profession in every chapter's list.
        if (home == 0 || home == chapter)
            out[count++] = profession;
    }
    return count;
}

bool CrProfessionNameShown(uint32_t language) {
    return language == 1 || language == 6 || language == 7 || language == 8;
}

uint32_t CrProfessionDescriptionText(uint32_t profession) {
    // Indexed by profession; 0 and numbers from 11 up give text 0.
    static const uint32_t texts[11] = {0, 425, 428, 429, 430, 431, 432, 426, 427, 31546, 31547};
    return profession < 11 ? texts[profession] : 0;
}

float CrItemColorRestOpacity(uint32_t profession, uint32_t slot) {
    const uint32_t shown = profession == 6 ? 1 : 0;
    return slot == shown ? 1.0f : 0.1f;
}

const wchar_t* CrItemColorGroupForm(uint32_t profession) {
    return profession == 6 || profession == 9 ? L"CharCreate-ItemColorGroupNoHelmColor" : L"CharCreate-ItemColorGroup";
}

bool CrItemColorSlotHasPicker(uint32_t slot, uint32_t headItemType) {
    return slot != 0 || (headItemType != 6 && headItemType != 9);
}

const wchar_t* CrItemColorSlotForm(uint32_t slot, uint32_t headItemType) {
    if (slot != 0)
        return L"CharCreate-ItemColorPick";
    return CrItemColorSlotHasPicker(slot, headItemType) ? L"CharCreate-ItemColorPickHead"
                                                        : L"CharCreate-ItemColorNoHelmColor";
}
