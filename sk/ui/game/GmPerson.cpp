// The person context: records of characters who logged in or out, merged
// for two seconds, then shown in the chat.
#include "sk/ui/game/GmPerson.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "engine/text/Text.h"
#include "sk/comm/CommCli.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The setters find or create a record by type and character name and fill in one further name;
// PersonContextUpdate counts the records down and turns the expired ones into one coded notice
// each. The list lives in a context that must be created first: without it the setters log and
// drop, and the update does nothing. Names are copied into the record, so a caller's strings need
// not outlive the call.
struct Record {
    uint32_t     type;
    float        seconds;
    std::wstring characterName, friendName, memberName;
};

// Interface state: the records, between PersonContextCreate and Destroy.
struct Context {
    std::vector<Record> records;
};
std::unique_ptr<Context> s_context;
void (*s_show)(const wchar_t*);

constexpr uint32_t CHAT_KIND_NOTICE = 10;
constexpr uint32_t TEXT_PERSON = 70167, TEXT_PERSON_FRIEND = 70168, TEXT_PERSON_BOTH = 70169,
                   TEXT_PERSON_MEMBER = 70170, TEXT_WENT_OFFLINE = 70171, TEXT_CAME_ONLINE = 70172;

// Not symmetric: an empty first name never differs, so a name that was not set is left out of the
// notice. Case is ignored.
bool Differs(const std::wstring& a, const std::wstring& b) { return !a.empty() && StrCmpI(a.c_str(), b.c_str()); }

// Picks the text that shows no name twice when the further names match, testing the fullest form
// first. Character "Aria" with friend "Bram" and member "bram" gives the friend form; member
// "Cole" gives the form with all three.
CodedString PersonText(const Record& r) {
    const bool friendDiffers = Differs(r.friendName, r.characterName);
    const wchar_t* character = r.characterName.c_str();
    if (friendDiffers && Differs(r.memberName, r.friendName))
        return TextEncode(TEXT_PERSON_BOTH, {TextParam(TEXT_PARAM_STR1, character),
                                             TextParam(TEXT_PARAM_STR1 + 1, r.friendName.c_str()),
                                             TextParam(TEXT_PARAM_STR1 + 2, r.memberName.c_str())});
    if (friendDiffers)
        return TextEncode(TEXT_PERSON_FRIEND, {TextParam(TEXT_PARAM_STR1, character),
                                               TextParam(TEXT_PARAM_STR1 + 1, r.friendName.c_str())});
    if (Differs(r.memberName, r.characterName))
        return TextEncode(TEXT_PERSON_MEMBER, {TextParam(TEXT_PARAM_STR1, character),
                                               TextParam(TEXT_PARAM_STR1 + 1, r.memberName.c_str())});
    return TextEncode(TEXT_PERSON, {TextParam(TEXT_PARAM_STR1, character)});
}

void Dispatch(const Record& r) {
    CodedString notice = TextEncode(r.type ? TEXT_CAME_ONLINE : TEXT_WENT_OFFLINE,
                                    {TextParam(TEXT_PARAM_CODED1, PersonText(r))});
    if (s_show)
        s_show(notice);
    else
        CommCliShowMessage(CHAT_KIND_NOTICE, notice);
}

// Has a side effect: an unknown character gets a new record. The pointer aims into the vector, so
// it must be used before the list is changed again.
Record* Find(uint32_t type, const wchar_t* characterName) {
    if (!s_context) {
        LogMsg(2, "Person context: a notice without the context dropped");
        return nullptr;
    }
    if (type >= NOTIFICATION_TYPES || !characterName || !characterName[0]) {
        LogMsg(2, "Person context: a notice of type %u without its character dropped", type);
        return nullptr;
    }
    // The type is part of the key, so going offline and coming online within two seconds stay two
    // notices. The first spelling of the character's name is kept.
    for (Record& r : s_context->records)
        if (r.type == type && !StrCmpI(r.characterName.c_str(), characterName))
            return &r;
    s_context->records.push_back({type, GM_PERSON_SECONDS, characterName, L"", L""});
    return &s_context->records.back();
}

// Sets the friend or guild-member name of the record of that type and character.
void SetName(uint32_t type, const wchar_t* name, const wchar_t* characterName, std::wstring Record::*field,
             const char* what) {
    // Tested before Find, which would otherwise add a record for a notice that is then dropped.
    if (!name || !name[0]) {
        LogMsg(2, "Person context: a notice without the %s name dropped", what);
        return;
    }
    if (Record* r = Find(type, characterName))
        r->*field = name;
}

}  // namespace

void PersonContextCreate() {
    if (s_context)
        LogMsg(2, "Person context: made twice; the records are dropped");
    s_context = std::make_unique<Context>();
}

void PersonContextReset() {
    if (s_context)
        s_context->records.clear();
}

void PersonContextDestroy() { s_context.reset(); }

void PersonContextUpdate(float seconds) {
    if (!s_context)
        return;
    std::vector<Record>& records = s_context->records;
    // Expired records leave the list before the first is dispatched, so a show procedure that
    // calls back into the setters cannot disturb the loop.
    std::vector<Record>  due;
    // The index stays put after an erase because the next record slides into its place. With 0.5
    // and 1.5 seconds left, an update of 1 takes out the first, then finds the second at index 0
    // and leaves it 0.5.
    for (size_t i = 0; i < records.size();) {
        records[i].seconds -= seconds;
        if (records[i].seconds <= 0) {
            due.push_back(std::move(records[i]));
            records.erase(records.begin() + (ptrdiff_t)i);
        } else {
            ++i;
        }
    }
    for (const Record& r : due)
        Dispatch(r);
}

void PersonSetFriendName(uint32_t type, const wchar_t* friendName, const wchar_t* characterName) {
    SetName(type, friendName, characterName, &Record::friendName, "friend's");
}

void PersonSetGuildMemberName(uint32_t type, const wchar_t* memberName, const wchar_t* characterName) {
    SetName(type, memberName, characterName, &Record::memberName, "guild member's");
}

// The view borrows the record's strings, so it holds only until the records next change. On false,
// out is left untouched.
bool PersonContextGetRecord(uint32_t index, PersonRecordView* out) {
    if (!s_context || index >= s_context->records.size() || !out)
        return false;
    const Record& r = s_context->records[index];
    *out = {r.type, r.seconds, r.characterName.c_str(), r.friendName.c_str(), r.memberName.c_str()};
    return true;
}

uint32_t PersonContextGetCount() { return s_context ? (uint32_t)s_context->records.size() : 0; }
// Kept apart from the context, so it outlasts PersonContextDestroy; it is read at dispatch, so
// records already waiting go to the new procedure too.
void     PersonContextSetShowProc(void (*show)(const wchar_t*)) { s_show = show; }
