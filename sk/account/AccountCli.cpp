// The account client's state and its rows (AccountCli.h has the reading of
// the server's messages).
#include "sk/account/AccountCli.h"
#include "sk/account/AccountPrivate.h"

#include "base/rtl/Log.h"
#include "engine/text/Text.h"
#include "sk/const/Const.h"
#include "sk/net/cli/GcRecordRead.h"
#include "sk/ui/msg/UiMsg.h"

#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Turns the rows the game server sends into login state that the interface can query.
// AccountCliDispatch picks a handler by row code; the handler checks the row against its bounds,
// logs and drops a bad one, changes s_account and then broadcasts a UI message. The getters
// further down read the same s_account, and the setters write it without a server row. State
// changes before the broadcast goes out, so a listener that calls a getter sees the new values.
// Nothing here locks, so all calls belong on one thread.
constexpr uint32_t FEATURES     = 132;    // the account features' ids are below
constexpr uint32_t SKILLS       = 3422;   // the skills' ids are below
// One piece covers 64 * 32 = 2048 skills, so the full range of 3422 ids (107 words) takes at least
// two pieces.
constexpr uint32_t PIECE_WORDS  = 64;     // row 26's words at most

enum : uint32_t {
    RECV_UNLOCK_TEXT    = 15,
    RECV_FEATURE        = 16,
    RECV_SKILL_UNLOCKED = 18,
    RECV_SKILL_BITS     = 26,
    RECV_UNLOCK_BITS    = 30,
};

// Both counts are kept as received, even when used exceeds granted; Available does the clamping.
struct Feature {
    uint32_t id, granted, used;
};

// Login state.
struct Account {
    std::vector<Feature>  features;
    std::vector<uint32_t> unlocks;       // bit n of word n / 32
    std::vector<uint32_t> skills;        // unlocked skills, bit per skill id
    bool                  unlocksReady = false;
    struct UnlockText {
        std::wstring name, description;
        uint32_t     word = 0;
    };
    // A map keeps its entries in place, so text pointers handed out for one unlock survive adding
    // another.
    std::map<uint32_t, UnlockText> unlockTexts;
} s_account;

// Kept outside s_account so that AccountCliReset does not disconnect the interface.
void (*s_broadcast)(uint32_t msgId, void* param) = nullptr;

void Broadcast(uint32_t msgId, void* param) {
    if (s_broadcast)
        s_broadcast(msgId, param);
}

// The pointer leads into the vector, so it must not be used after a push_back.
Feature* FindFeature(uint32_t id) {
    for (Feature& f : s_account.features)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Unsigned subtraction would wrap: 3 granted and 5 used must give 0, not a huge count.
uint32_t Available(const Feature& f) { return f.granted > f.used ? f.granted - f.used : 0; }

// A bit past the end of the array reads as clear, so an empty array means nothing is unlocked.
bool TestBit(const std::vector<uint32_t>& words, uint32_t bit) {
    uint32_t word = bit >> 5;
    return word < words.size() && ((words[word] >> (bit & 31)) & 1);
}

// Grows the array as needed: bit 70 is bit 6 of word 2, so an empty array becomes three words.
// Callers bound the bit first, as it decides the allocation.
void SetBit(std::vector<uint32_t>& words, uint32_t bit) {
    uint32_t word = bit >> 5;
    if (words.size() <= word)
        words.resize(word + 1, 0);
    words[word] |= 1u << (bit & 31);
}

void OnFeature(uint32_t id, uint32_t granted, uint32_t used) {
    if (id >= FEATURES) {
        LogMsg(2, "Account: feature %u dropped: there are %u", id, FEATURES);
        return;
    }
    Feature* f = FindFeature(id);
    if (!f) {
        s_account.features.push_back(Feature{id, 0, 0});
        f = &s_account.features.back();
    }
    // A feature seen for the first time starts at 0 and 0, so a first row with both counts 0 adds
    // the entry but broadcasts nothing.
    const uint32_t before = Available(*f);
    const bool     changed = f->granted != granted || f->used != used;
    f->granted = granted;
    f->used = used;
    // The message points at the local id, so a listener has to copy it during the call.
    if (changed || before != Available(*f))
        Broadcast(UI_MSG_ACCOUNT_FEATURE_CHANGED, &id);
}

void OnSkillUnlocked(uint32_t skill) {
    if (skill >= SKILLS) {
        LogMsg(2, "Account: unlocked skill %u dropped: there are %u", skill, SKILLS);
        return;
    }
    SetBit(s_account.skills, skill);
    uint32_t msg[2] = {skill, 0};
    Broadcast(UI_MSG_ACCOUNT_SKILL_UNLOCKED, msg);
}

// Row 26: word 0 the first word, 1 the last flag, 2 the count, 3.. the words.
void OnSkillBits(const void* record) {
    const uint32_t first = GcRecordWord(record, 0), last = GcRecordWord(record, 1);
    const uint32_t count = GcRecordWord(record, 2);
    // The order of the tests matters: first is known to be at most 128 before it is subtracted, so
    // the difference cannot wrap. With first 100 and count 40, 40 > 28 drops the piece.
    if (count > PIECE_WORDS || first > ACCOUNT_SKILL_BITS_WORDS || count > ACCOUNT_SKILL_BITS_WORDS - first) {
        LogMsg(2, "Account: unlocked skills of words %u+%u dropped: the array has %u", first, count,
               ACCOUNT_SKILL_BITS_WORDS);
        return;
    }
    if (first == 0)
        s_account.skills.clear();
    // Only ever grows here, so words from earlier pieces stay. Pieces 0+64 and 64+43 end with 107
    // words; a skipped range would read as zeros.
    if (s_account.skills.size() < first + count)
        s_account.skills.resize(first + count, 0);
    for (uint32_t i = 0; i < count; ++i)
        s_account.skills[first + i] = GcRecordWord(record, 3 + i);
    // Earlier pieces change the array silently; until the last one arrives the getters can see a
    // half-filled array.
    if (last)
        Broadcast(UI_MSG_ACCOUNT_SKILLS_RESET, nullptr);
}

// Row 30: word 0 the count, 1.. the words.
void OnUnlockBits(const void* record) {
    const uint32_t count = GcRecordWord(record, 0);
    if (count > ACCOUNT_UNLOCK_BITS_WORDS) {
        LogMsg(2, "Account: %u words of unlock bits dropped: at most %u", count, ACCOUNT_UNLOCK_BITS_WORDS);
        return;
    }
    // Replaces the whole array, so bits missing from a shorter row are cleared and not left over.
    s_account.unlocks.assign(count, 0);
    for (uint32_t i = 0; i < count; ++i)
        s_account.unlocks[i] = GcRecordWord(record, 1 + i);
    // Set before the broadcast, so a listener asking AccountCliUnlocksReady gets true.
    s_account.unlocksReady = true;
    Broadcast(UI_MSG_ACCOUNT_UNLOCKS_READY, nullptr);
}

// Row 15: word 0 the unlock, 1 the row word, 2.. the name, then the
// description.
void OnUnlockText(const void* record) {
    const uint32_t     unlock = GcRecordWord(record, 0), word = GcRecordWord(record, 1);
    const std::wstring name = GcRecordText(record, 2, ACCOUNT_UNLOCK_NAME_CHARS);
    // Two characters share a word: the 64 of the name fill words 2 to 33, and the description
    // starts at 34.
    const std::wstring description =
        GcRecordText(record, 2 + ACCOUNT_UNLOCK_NAME_CHARS / 2, ACCOUNT_UNLOCK_DESCRIPTION_CHARS);
    // The first failing test gives the logged reason. An empty description passes, and is never
    // handed to the validator.
    const char* why = unlock >= ITEM_PVP_UNLOCK_COUNT                                 ? "unlock past the table"
                      : name.empty()                                                  ? "no name"
                      : !TextValidateCoded(name.c_str())                              ? "the name is no coded text"
                      : !description.empty() && !TextValidateCoded(description.c_str()) ? "the description is no coded text"
                                                                                      : nullptr;
    if (why) {
        LogMsg(2, "Account: text of unlock %u dropped: %s", unlock, why);
        return;
    }
    AccountCliSetUnlockText(unlock, name.c_str(), description.c_str(), word);
}

}  // namespace

// Frees the unlock words and texts, so pointers from the getters are dead afterwards.
void AccountCliReset() { s_account = Account{}; }

void AccountCliBroadcast(uint32_t msgId, void* param) { Broadcast(msgId, param); }

void AccountCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param)) { s_broadcast = broadcast; }

uint32_t AccountCliDispatch(const void* record, void*) {
    if (!record)
        return 1;
    switch (GcRecordCode(record)) {
    case RECV_FEATURE:
        OnFeature(GcRecordWord(record, 0), GcRecordWord(record, 1), GcRecordWord(record, 2));
        break;
    case RECV_SKILL_UNLOCKED: OnSkillUnlocked(GcRecordWord(record, 0)); break;
    case RECV_SKILL_BITS: OnSkillBits(record); break;
    case RECV_UNLOCK_BITS: OnUnlockBits(record); break;
    case RECV_UNLOCK_TEXT: OnUnlockText(record); break;
    default: break;
    }
    return 1;
}

// With null words the count is ignored and the array becomes empty.
void AccountCliSetUnlockBits(const uint32_t* words, uint32_t count) {
    s_account.unlocks.assign(words, words + (words ? count : 0));
}

bool AccountCliUnlockTest(uint32_t bit) { return TestBit(s_account.unlocks, bit); }

const uint32_t* AccountCliGetUnlockBits(uint32_t* count) {
    if (count)
        *count = (uint32_t)s_account.unlocks.size();
    return s_account.unlocks.empty() ? nullptr : s_account.unlocks.data();
}

bool AccountCliUnlocksReady() { return s_account.unlocksReady; }

void AccountCliSetUnlockText(uint32_t unlock, const wchar_t* name, const wchar_t* description, uint32_t word) {
    Account::UnlockText& t = s_account.unlockTexts[unlock];
    t.name = name ? name : L"";
    t.description = description ? description : L"";
    t.word = word;
    // The message carries the stored copies, not the caller's pointers, so listeners may keep them
    // as long as the entry's texts stay unchanged.
    AccountUnlockTextMsg msg = {unlock, t.name.c_str(), t.description.c_str(), word};
    Broadcast(UI_MSG_ACCOUNT_UNLOCK_TEXT, &msg);
}

bool AccountCliGetUnlockText(uint32_t unlock, uint32_t, const wchar_t** name, const wchar_t** description) {
    const auto it = s_account.unlockTexts.find(unlock);
    const bool known = it != s_account.unlockTexts.end();
    // The texts are reported one by one: a known unlock without a description returns true with a
    // null description.
    if (name)
        *name = known && !it->second.name.empty() ? it->second.name.c_str() : nullptr;
    if (description)
        *description = known && !it->second.description.empty() ? it->second.description.c_str() : nullptr;
    return known;
}

// The array can hold 128 * 32 = 4096 bits, more than there are skills, so ids from 3422 up are
// refused whatever their bits say.
bool AccountCliIsSkillUnlocked(uint32_t skill) { return skill < SKILLS && TestBit(s_account.skills, skill); }

// Sends no message, unlike row 16; a caller that needs the interface to update has to broadcast
// itself.
void AccountCliFeatureSetCount(uint32_t feature, uint32_t count) {
    if (Feature* f = FindFeature(feature)) {
        f->granted = count;
        f->used = 0;
        return;
    }
    s_account.features.push_back(Feature{feature, count, 0});
}

uint32_t AccountCliFeatureGetCount(uint32_t feature) {
    const Feature* f = FindFeature(feature);
    return f ? f->granted : 0;
}

uint32_t AccountCliFeatureGetAvailable(uint32_t feature) {
    const Feature* f = FindFeature(feature);
    return f ? Available(*f) : 0;
}
