// The receive rows of NPC interaction: the events of a conversation, the
// integer lists collected for a transaction and the transaction's answers.
// Each reads its record and hands it to the event and list operations of the
// character client or broadcasts it to the vendor windows.
#include "sk/char/CharMsgRecv.h"

namespace {

constexpr uint32_t EVENT_WORD_ROOM = 16;
// The kind word of a replaced item's record.
constexpr uint32_t ITEM_REPLACED_KIND = 15;

// The integer-list rows: an array of `room` values appended to one list.
void OnIntList(CCharReader& r, uint32_t list, uint32_t room) {
    uint32_t        count = 0;
    const uint32_t* values = (const uint32_t*)r.Arr(room, 4, &count);
    if (r.Done())
        CharCliOnIntList(list, count, values);
}

}  // namespace

void CharMsgOnIntList(CCharReader& r) { OnIntList(r, 0, 16); }

void CharMsgOnIntListDone(CCharReader& r) { CharMsgPass(r, CharCliOnIntListDone); }

void CharMsgOnIntListPairDone(CCharReader& r) { CharMsgPass(r, CharCliOnIntListPairDone); }

void CharMsgOnEvent(CCharReader& r) { CharMsgPass(r, CharCliOnEvent); }

void CharMsgOnEventSource(CCharReader& r) { CharMsgPass(r, CharCliOnEventSource); }

void CharMsgOnEventList(CCharReader& r) { CharMsgPass<122>(r, CharCliOnEventList); }

void CharMsgOnTransactionFailed(CCharReader& r) {
    uint32_t service = r.U32(), reason = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CHAR_TRANSACTION_FAILED, {service, reason});
}

// The words go on behind their count.
void CharMsgOnEvent3(CCharReader& r) {
    uint32_t        kind = r.U32(), value = r.U32(), count = 0;
    const uint32_t* words = (const uint32_t*)r.Arr(EVENT_WORD_ROOM, 4, &count);
    if (!r.Done())
        return;
    uint32_t local[EVENT_WORD_ROOM + 1] = {count};
    memcpy(local + 1, words, count * 4);
    CharCliOnEvent3(kind, value, count, local + 1);
}

void CharMsgOnEvent2(CCharReader& r) { CharMsgPass(r, CharCliOnEvent2); }

void CharMsgOnEvent1(CCharReader& r) { CharMsgPass(r, CharCliOnEvent1); }

void CharMsgOnEventListFloat(CCharReader& r) { CharMsgPass(r, CharCliOnEventListFloat); }

void CharMsgOnEventPairs(CCharReader& r) { CharMsgPass(r, CharCliOnEventPairs); }

void CharMsgOnTransactionDone(CCharReader& r) {
    uint32_t service = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CHAR_TRANSACTION_DONE, {service});
}

void CharMsgOnEventTyped(CCharReader& r) { CharMsgPass(r, CharCliOnEventTyped); }

void CharMsgOnTransactionItemReplaced(CCharReader& r) {
    uint32_t oldItem = r.U32(), newItem = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CHAR_TRANSACTION_ITEM_REPLACED, {ITEM_REPLACED_KIND, oldItem, newItem});
}

void CharMsgOnIntListsDone(CCharReader& r) { CharMsgPass(r, CharCliOnIntListsDone); }

void CharMsgOnIntListShort(CCharReader& r) { OnIntList(r, 0, 8); }

void CharMsgOnIntList2Short(CCharReader& r) { OnIntList(r, 1, 4); }

// List 2 is the second list; any other the first.
void CharMsgOnIntListSel(CCharReader& r) {
    uint32_t        list = r.U32(), count = 0;
    const uint32_t* values = (const uint32_t*)r.Arr(16, 4, &count);
    if (r.Done())
        CharCliOnIntList(list == 2 ? 1 : 0, count, values);
}

void CharMsgOnIntListsDone2(CCharReader& r) { CharMsgPass(r, CharCliOnIntListsDone2); }

void CharMsgOnTransactionQuote(CCharReader& r) {
    uint32_t item = r.U32(), price = r.U32();
    if (r.Done())
        CharMsgBroadcastWords(UI_MSG_CHAR_TRANSACTION_QUOTE, {item, price});
}

void CharMsgOnIntList2(CCharReader& r) { OnIntList(r, 1, 16); }
