// The quest log's readings of the challenge table and the keyed texts, and
// its two requests: one reading of the records the challenge and keyed-text
// messages fill (name: the coded name; text: the coded group name; text3:
// the extra line; description: the coded description; description2: the
// coded objectives; a keyed text's value: the objective's flags).
//
// A window may still hold the id of a quest or objective that a context
// reset emptied without a removal message: the readings answer false with
// empty texts for an id the client does not hold.
#include "sk/char/CharCliModules.h"

using namespace CharClient;

namespace {

uint32_t ChallengeKey(const Challenge& c) { return c.id; }
uint32_t KeyedKey(const KeyedText& k) { return k.key; }

const Challenge* Find(uint32_t id) { return CharSortedGet(CharCliContext()->challengeSortArray, id, ChallengeKey); }

}  // namespace

bool CharCliQuestGetInfo(uint32_t id, CharCliQuestInfo* out) {
    const Challenge* c = Find(id);
    *out = c ? CharCliQuestInfo{c->text.Get(), c->name.Get(), c->flags} : CharCliQuestInfo{L"", L"", 0};
    return c != nullptr;
}

bool CharCliQuestGetDetails(uint32_t id, CharCliQuestDetails* out) {
    const Challenge* c = Find(id);
    if (!c || !(c->flags & CHAR_CHALLENGE_FLAG_DESC_FILLED)) {
        *out = CharCliQuestDetails{L"", L"", L"", CHAR_MISSION_NONE};
        return false;
    }
    *out = CharCliQuestDetails{c->description.Get(), c->description2.Get(), c->text3.Get(), c->mission};
    return true;
}

void CharCliQuestAbandon(uint32_t id) { CharCliQuestRequest(id); }

void CharCliQuestRequestDetails(uint32_t id) { CharCliQuestChallengeRequest(id); }

int32_t CharCliMissionObjectiveEnum(uint32_t* cursor) { return CharCliKeyedTextEnum(cursor); }

bool CharCliMissionObjectiveGetInfo(uint32_t id, CharCliObjectiveInfo* out) {
    const KeyedText* k = CharSortedGet(CharCliContext()->keyedTextArray, id, KeyedKey);
    *out = k ? CharCliObjectiveInfo{k->text.Get(), k->value} : CharCliObjectiveInfo{L"", 0};
    return k != nullptr;
}
