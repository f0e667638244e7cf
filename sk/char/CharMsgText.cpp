// The receive rows of texts: the account name record, coded-text pieces and
// the chat lines they end in, dialogue lines and their answers, monologues,
// labels, value and keyed texts, and the vote about a player. Each reads its
// record and hands it to the text operations of the character client, or
// checks its texts and broadcasts it to the windows.
#include "sk/char/CharMsgRecv.h"
#include "sk/ui/msg/UiMsgLabel.h"
#include "sk/ui/msg/UiMsgSpeech.h"
#include "sk/ui/msg/UiMsgVote.h"

namespace {

constexpr uint32_t ACCT_NAME_VALUES = 6;

}  // namespace

void CharMsgOnAcctNameData(CCharReader& r) {
    const wchar_t* name = r.Str(32);
    uint32_t       values[ACCT_NAME_VALUES];
    r.Words(ACCT_NAME_VALUES, values);
    if (r.Done())
        CharCliOnAcctNameData(name, values);
}

void CharMsgOnAcctNameSetName(CCharReader& r) { CharMsgPass<32>(r, CharCliOnAcctNameSetName); }

void CharMsgOnAcctNameSetValues(CCharReader& r) {
    uint32_t values[ACCT_NAME_VALUES];
    r.Words(ACCT_NAME_VALUES, values);
    if (r.Done())
        CharCliOnAcctNameSetValues(values);
}

// The notice's payload is handed on as the record holds it.
void CharMsgOnAcctNameNotice(CCharReader& r) {
    const wchar_t* notice = r.Str(64);
    if (r.Done())
        CharCliOnAcctNameNotice(notice);
}

// {text1 or null, text2 or null, a, -1.0, b}: the label keeps its default
// hold time.
void CharMsgOnShowLabel(CCharReader& r) {
    const wchar_t* text1 = r.Str(8);
    const wchar_t* text2 = r.Str(128);
    uint32_t       a = r.U32(), b = r.U32();
    if (!r.Done())
        return;
    UiMsgShowLabel msg = {text1[0] ? text1 : nullptr, text2[0] ? text2 : nullptr, a, -1.0f, b};
    if (CharTextCoded("ShowLabel", a, text1) && CharTextCoded("ShowLabel", a, text2))
        CharMsgBroadcast(UI_MSG_SHOW_LABEL, &msg);
}

void CharMsgOnCodedTextPiece(CCharReader& r) { CharMsgPass<122>(r, CharCliOnCodedTextPiece); }

// A player id with class bits set names no player: the line is dropped.
void CharMsgOnCodedTextMessage(CCharReader& r) {
    uint32_t player = r.U32(), channel = r.U32();
    if (r.Done() && !(player & CHAR_CLASS_BASE_MASK))
        CharCliOnCodedTextMessage(player, channel);
}

void CharMsgOnCodedTextSpeech(CCharReader& r) { CharMsgPass<8>(r, CharCliOnCodedTextSpeech); }

void CharMsgOnCodedTextFrom(CCharReader& r) {
    uint32_t       data = r.U32();
    const wchar_t* name = r.Str(32);
    const wchar_t* tag = r.Str(6);
    if (r.Done())
        CharCliOnCodedTextFrom(name, data, tag);
}

void CharMsgOnCodedTextPlayer(CCharReader& r) { CharMsgPass(r, CharCliOnCodedTextPlayer); }

// {kind, coded text, value, extra}.
void CharMsgOnNpcDialogButton(CCharReader& r) {
    uint32_t       a = r.U32();
    const wchar_t* text = r.Str(128);
    uint32_t       b = r.U32(), c = r.U32();
    if (!r.Done())
        return;
    struct {
        uint32_t       a;
        const wchar_t* text;
        uint32_t       b, c;
    } msg = {a, text, b, c};
    if (CharTextCoded("NpcDialogButton", b, text))
        CharMsgBroadcast(UI_MSG_NPC_DIALOG_BUTTON, &msg);
}

void CharMsgOnCodedText2Piece(CCharReader& r) { CharMsgPass<122>(r, CharCliOnCodedText2Piece); }

void CharMsgOnCodedText2Message(CCharReader& r) { CharMsgPass(r, CharCliOnCodedText2Message); }

// The flag between name and line picks the dialogue queue.
void CharMsgOnNpcDialogue(CCharReader& r) {
    UiMsgNpcDialogue msg = {};
    msg.agent = r.U32();
    msg.name = r.Str(32);
    msg.primary = r.U32() ? 1 : 0;
    msg.text = r.Str(122);
    if (!r.Done())
        return;
    if (CharTextCoded("NpcDialogue", msg.agent, msg.name) && CharTextCoded("NpcDialogue", msg.agent, msg.text))
        CharMsgBroadcast(UI_MSG_NPC_DIALOGUE, &msg);
}

// The server gives no time and asks no shortening: the bubble stays as long
// as its text needs and shows it whole.
void CharMsgOnMonolog(CCharReader& r) {
    UiMsgMonolog msg = {};
    msg.agent = r.U32();
    msg.text = r.Str(122);
    if (r.Done() && CharTextCoded("Monolog", msg.agent, msg.text))
        CharMsgBroadcast(UI_MSG_MONOLOG_SHOW, &msg);
}

void CharMsgOnKeyedTextReset(CCharReader& r) { CharMsgPass(r, CharCliOnKeyedTextReset); }

void CharMsgOnValueTextNotice(CCharReader& r) { CharMsgPass(r, CharCliOnValueTextNotice); }

void CharMsgOnValueTextAdd(CCharReader& r) { CharMsgPass<128>(r, CharCliOnValueTextAdd); }

void CharMsgOnValueTextClear(CCharReader& r) { CharMsgPass(r, CharCliOnValueTextClear); }

void CharMsgOnKeyedTextAdd(CCharReader& r) { CharMsgPass<128>(r, CharCliOnKeyedTextAdd); }

void CharMsgOnKeyedTextFlag(CCharReader& r) { CharMsgPass(r, CharCliOnKeyedTextFlag); }

void CharMsgOnKeyedTextSetText(CCharReader& r) { CharMsgPass<128>(r, CharCliOnKeyedTextSetText); }

// The vote's record: the request's flag (a leech vote allowed), then the
// player named.
void CharMsgOnVoteStart(CCharReader& r) {
    UiMsgVoteStart msg = {};
    msg.name = r.Str(32);
    msg.leechAllowed = r.U32() ? 1 : 0;
    if (r.Done() && CharTextName("VoteStart", msg.leechAllowed, msg.name))
        CharMsgBroadcast(UI_MSG_REPORT_PLAYER, &msg);
}
