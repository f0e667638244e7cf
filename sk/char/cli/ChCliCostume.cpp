// The costumes character agents wear, one record per agent kept sorted by
// agent: the agent view dresses a character in it instead of its own look.
// The record goes when the server removes its agent and with the context.
#include "sk/char/CharCliPrivate.h"

using namespace CharClient;

namespace {

void CheckPiece(uint32_t id) {
    if (id >= CHAR_COSTUME_PIECES)
        ErrAssert("id < 5", __FILE__, __LINE__);
}

uint32_t CostumeKey(const CostumeEntry& entry) { return entry.agent; }

}  // namespace

const Costume* CharCliCostumeGet(uint32_t agent) {
    const CostumeEntry* entry = CharSortedGet(CharCliContext()->costumes, agent, CostumeKey);
    return entry ? &entry->costume : nullptr;
}

uint32_t CharCliCostumePiece(uint32_t agent, uint32_t id) {
    CheckPiece(id);
    const Costume* costume = CharCliCostumeGet(agent);
    return costume ? costume->pieces[id] : 0;
}

uint32_t CharCliCostumeDye(uint32_t agent, uint32_t id) {
    CheckPiece(id);
    const Costume* costume = CharCliCostumeGet(agent);
    return costume ? costume->dyes[id] : 0;
}

void CharCliCostumeSet(uint32_t agent, const Costume* costume) {
    TArray<CostumeEntry>& costumes = CharCliContext()->costumes;
    if (costume) {
        CostumeEntry& entry = CharSortedInsert(costumes, agent, CostumeKey);
        entry.agent = agent;
        entry.costume = *costume;
        return;
    }
    bool     found;
    uint32_t at = CharSortedFind(costumes, agent, CostumeKey, &found);
    if (found)
        costumes.RemoveAt(at);
}
