// The trade window (GmTrade.h).
#include "sk/const/ConstText.h"
#include "sk/ui/game/GmTrade.h"

#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/dialog/DlgMsg.h"
#include "engine/text/Text.h"
#include "sk/char/CharCli.h"
#include "sk/comm/CommCli.h"
#include "sk/item/cli/ItemCli.h"
#include "sk/trade/TradeCli.h"
#include "sk/ui/controls/GmGold.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/game/GmGoldEdit.h"
#include "sk/ui/game/GmTradeCart.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiSound.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns clicks, cart and gold notices and server messages into requests to the trade client, one
// at a time. OnNotify and OnClose lead to Begin, which notes the request in m_transaction and
// disables the controls; the refused or acknowledged message leads through ClassMsg to End, which
// moves m_state and lets Controls enable what the new state permits. Partner messages take their
// own path: they set m_partnerFlags, from which RefreshPartner and UpdateAcceptButton redraw the
// partner's side. Withdrawals from the player's offer wait in m_revokeQueue until the offer is
// open for change, and End resumes that queue.
constexpr uint32_t TEXT_PLACEHOLDER = 3, TEXT_BREAK = 2, TEXT_SEPARATOR = 9, TEXT_NUMBER = 4;
constexpr uint32_t TEXT_DECLINE = 19, TEXT_CANCEL = 24, TEXT_YES = 25, TEXT_NO = 26, TEXT_ACCEPT = 35;
constexpr uint32_t TEXT_TITLE = 1099, TEXT_PARTNER_GAVE = 1100, TEXT_PLAYER_GAVE = 1101, TEXT_MODIFY = 1102;
constexpr uint32_t TEXT_NOTICE = 1103, TEXT_PARTNER_OFFER = 1104, TEXT_PARTNER_CHANGING = 1105;
constexpr uint32_t TEXT_PLAYER_OFFER = 1106, TEXT_SUBMIT = 1107, TEXT_PROMPT = 1108, TEXT_VIEW = 1109;
constexpr uint32_t TEXT_CANCELLED = 1113, TEXT_WARN_MODIFIED = 40466;
constexpr uint32_t TEXT_PARTNER_COMPOSING = 73528, TEXT_BOUND = 77619, TEXT_ACCEPT_ASK = 77620;
constexpr uint32_t TEXT_NONE = 100298;
constexpr uint32_t CHAT_CHANNEL_NOTICE = 10;
constexpr uint32_t SOUND_CANCEL = 134907, SOUND_COMPLETE = 134909;
constexpr uint32_t PROMPT_STYLE = 0x40300, BUTTON_STYLE = 0x20300, TEXT_STYLE = 0x20300, TIP_TEXT_STYLE = 0x24300;
constexpr uint32_t GOLD_STYLE = 0x80300, GOLD_EDIT_STYLE = 0x4300, PARTNER_CART_STYLE = 0x1300, CART_STYLE = 0x300;
constexpr uint32_t CONFIRM_STYLE = 0x294030;
constexpr uint32_t SHY_SET_FORMAT = 75, SHY_FORMAT = 8;
constexpr uint32_t ITEM_FLAG_BOUND = 0x40000000, ITEM_FLAG_STACKABLE = 0x80000;
constexpr uint32_t NAME_PLAIN = 1, NAME_STACK = 1027;
constexpr uint32_t WARN_COLOR = 0xfffc423b;
constexpr float    BUTTON_MIN_WIDTH = 100, PARTNER_GOLD_HEIGHT = 14;
// Bits of m_partnerFlags. CHANGED is set on the partner's first change and is not cleared again,
// while SUBMITTED comes and goes with the partner's offer.
constexpr uint32_t PARTNER_CHANGED = 0x1, PARTNER_SUBMITTED = 0x2;

// Messages the frame registers for in OnCreate. Each has its case in ClassMsg, so a new entry here
// needs a case there as well.
const uint32_t s_tradeMessages[] = {
    UI_MSG_TRADE_CANCELLED,      UI_MSG_TRADE_PARTNER_SUBMITTED, UI_MSG_TRADE_COMPLETED,
    UI_MSG_TRADE_PARTNER_NOTICE, UI_MSG_TRADE_PARTNER_CHANGED,   UI_MSG_TRADE_LOCKED,
    UI_MSG_TRADE_PARTNER_STATUS, UI_MSG_TRADE_REFUSED,           UI_MSG_TRADE_ACKNOWLEDGED,
};


// The window's control. What it shows follows from two independent things: m_state, the player's
// own progress, and m_partnerFlags, the partner's. Accepting is the one step that needs both.
class GmTradeDlg : public CUiCtl {
public:
    // Opens in one of two shapes. A trade started by the other player shows the prompt with View
    // and Decline and stays in NONE; otherwise the offer frames are built at once and the state is
    // OFFERING.
    void OnCreate(void* record) override {
        const TradeCliStartMsg* start = (const TradeCliStartMsg*)CreateParam(record);
        if (!start)
            LogMsg(2, "GmTrade: opened without its start record");
        // Set before the first PartnerName() call, which looks the name up by this id and then
        // keeps the result for good.
        m_partner = start ? start->player : 0;
        for (uint32_t msg : s_tradeMessages)
            FrameRegisterMsg(m_frameId, msg);
        if (start && start->fromOther) {
            m_state = TRADE_STATE_NONE;
            FrameCreate(m_frameId, PROMPT_STYLE, GM_TRADE_CHILD_PROMPT, CtlTextProc,
                        TextEncode(TEXT_PROMPT, {TextParam(TEXT_PARAM_STR1, PartnerName())}), L"TxtPrompt");
            FrameCreate(m_frameId, BUTTON_STYLE, GM_TRADE_CHILD_VIEW, UiCtlBtnProc, TextEncodeId(TEXT_VIEW), L"BtnView");
            FrameCreate(m_frameId, BUTTON_STYLE, GM_TRADE_CHILD_DECLINE, UiCtlBtnProc, TextEncodeId(TEXT_DECLINE),
                        L"BtnDecline");
        } else {
            // The state has to leave NONE before CreateOfferFrames, because RefreshPartner, called
            // at its end, does nothing in NONE and would leave the partner frames unsorted into
            // shown and hidden.
            m_state = TRADE_STATE_OFFERING;
            TradeCliSetPartnerName(PartnerName());
            CreateOfferFrames();
        }
        FrameSetTitle(m_frameId, TextEncode(TEXT_TITLE, {TextParam(TEXT_PARAM_STR1, PartnerName())}));
    }

    // Closing is a cancel request; the window ends on the server's answer.
    void OnClose(uint32_t* veto) override {
        // The veto is set even when no cancel can be sent because the trade client is active, so
        // the frame outlives the close request in that case too.
        if (veto)
            *veto = 1;
        Answer(1);
        if (TradeCliIsActive())
            return;
        Begin(TradeCliCancel(), TRADE_TRANSACT_CANCEL);
    }

    // Routes the children's notifications by child code. Cancel and Decline only close the frame,
    // so the buttons and a close from elsewhere share the one path through OnClose.
    void OnNotify(const FrameNotifyMsg* note) override {
        if (!note)
            return;
        switch (note->childCode) {
        case GM_TRADE_CHILD_MODIFY:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                OfferButton();
            break;
        case GM_TRADE_CHILD_CANCEL:
        case GM_TRADE_CHILD_DECLINE:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameClose(m_frameId);
            break;
        case GM_TRADE_CHILD_ACCEPT:
            // UpdateAcceptButton looks at the states but not at m_transaction, so a partner
            // message can enable the button while a request is out; the activity test stops such a
            // click.
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED && !TradeCliIsActive())
                RequestAccept();
            break;
        case GM_TRADE_CHILD_PLAYER_CART: CartNotify(*note); break;
        case GM_TRADE_CHILD_GOLD_EDIT:
            if (note->notifyId == GM_GOLD_EDIT_NOTIFY_AMOUNT)
                GoldChanged((uint32_t)note->param);
            break;
        case GM_TRADE_CHILD_CONFIRM:
            // Only Yes is acted on. Other answers of the box send nothing and leave the trade as
            // it stands.
            if (note->notifyId == GM_TRADE_CONFIRM_YES)
                Accept();
            break;
        case GM_TRADE_CHILD_VIEW:
            if (note->notifyId == CTLBTN_NOTIFY_CLICKED)
                StartOffering();
            break;
        default: break;
        }
    }

    void OnSize(void* record) override {
        if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
            Layout(size->contentWidth, size->contentHeight);
    }
    // Writes the size Arrange works out for the given width and height, without moving a child.
    void OnMeasure(void* record) override {
        const FrameMeasureMsg* measure = (const FrameMeasureMsg*)record;
        if (measure && measure->wanted)
            *measure->wanted = Measure(measure->width, measure->height);
    }

    // Handles the window's own queries and the registered trade messages. True means handled, with
    // answer set to 0 or to the queried value; unknown messages return false and are left to the
    // caller.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        GmTradeDlg* self = static_cast<GmTradeDlg*>(ctl);
        uint32_t*   out = (uint32_t*)result;
        switch (hdr->msgId) {
        case FRAME_MSG_ACTIVATE: break;
        case GM_TRADE_MSG_VIEW:
            // Presses the button instead of calling StartOffering, so the request takes the same
            // route as a click. Past the prompt the View child is gone and the message has no
            // effect.
            if (uint32_t view = self->Child(GM_TRADE_CHILD_VIEW))
                FrameSendMsg(view, CTLBTN_MSG_CLICK, nullptr, nullptr);
            break;
        case GM_TRADE_MSG_IS_RUNNING: return self->Reply(out, self->m_state != TRADE_STATE_NONE ? 1 : 0, answer);
        case GM_TRADE_MSG_GET_PARTNER: return self->Reply(out, self->m_partner, answer);
        case GM_TRADE_MSG_GET_STATE: return self->Reply(out, self->m_state, answer);
        case GM_TRADE_MSG_GET_TRANSACT: return self->Reply(out, self->m_transaction, answer);
        case UI_MSG_TRADE_CANCELLED:
            // The partner name was given to the trade client, and the parent told of the offer
            // phase, only past the prompt. A trade cancelled at the prompt therefore has nothing
            // to clear and reports no end.
            if (self->m_state != TRADE_STATE_NONE) {
                TradeCliSetPartnerName(nullptr);
                FrameNotifyParent(self->m_frameId, GM_TRADE_NOTIFY_ENDED, 0, 0);
            }
            self->EndWith(TEXT_CANCELLED, SOUND_CANCEL);
            break;
        case UI_MSG_TRADE_PARTNER_SUBMITTED:
            // The flag is kept even at the prompt, where there is nothing to redraw;
            // CreateOfferFrames reads it when the player presses View.
            self->m_partnerFlags |= PARTNER_SUBMITTED;
            if (self->m_state != TRADE_STATE_NONE) {
                self->UpdateAcceptButton();
                self->RefreshPartner();
            }
            break;
        case UI_MSG_TRADE_COMPLETED:
            // The report comes first because it reads both offers and the partner's name, and
            // Destroy comes last because the parent is notified with this frame's id.
            self->ReportCompletion();
            TradeCliSetPartnerName(nullptr);
            FrameNotifyParent(self->m_frameId, GM_TRADE_NOTIFY_ENDED, 0, 0);
            self->Destroy(SOUND_COMPLETE);
            break;
        case UI_MSG_TRADE_PARTNER_NOTICE:
            CommCliShowMessage(CHAT_CHANNEL_NOTICE,
                               TextEncode(TEXT_NOTICE, {TextParam(TEXT_PARAM_STR1, self->PartnerName())}));
            break;
        case UI_MSG_TRADE_PARTNER_CHANGED:
            // Takes the submission back and remembers that a change happened. Example: 0x2 becomes
            // (0x2 & ~0x2) | 0x1 = 0x1, and the next submission makes it 0x3, which is the
            // combination that shows the warning.
            self->m_partnerFlags = (self->m_partnerFlags & ~PARTNER_SUBMITTED) | PARTNER_CHANGED;
            if (self->m_state != TRADE_STATE_NONE) {
                // An acceptance applied to the offer that has just been withdrawn, so the window
                // falls back to SUBMITTED. The player's own offer stays submitted, and Accept
                // becomes available again once the partner resubmits.
                if (self->m_state == TRADE_STATE_ACCEPTED)
                    self->m_state = TRADE_STATE_SUBMITTED;
                self->RefreshPartner();
                self->UpdateAcceptButton();
            }
            break;
        case UI_MSG_TRADE_LOCKED:
            // Locking comes from the server and not as the answer to a request, so m_transaction
            // is left alone. From here on OfferButton, CartNotify's removals and GoldChanged send
            // nothing.
            self->m_state = TRADE_STATE_LOCKED;
            FrameSendMsg(self->Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_LOCK, (void*)1, nullptr);
            FrameSendMsg(self->Child(GM_TRADE_CHILD_GOLD_EDIT), GM_GOLD_EDIT_MSG_FOLLOW, nullptr, nullptr);
            break;
        case UI_MSG_TRADE_PARTNER_STATUS:
            // The count travels in the pointer value itself, not behind it. It is stored at the
            // prompt too, so that the status line is right when the offer frames appear; once the
            // partner has submitted, that line is hidden and needs no update.
            self->m_partnerCount = (uint32_t)(uintptr_t)param;
            if (self->m_state != TRADE_STATE_NONE && !(self->m_partnerFlags & PARTNER_SUBMITTED))
                self->UpdatePartnerStatus();
            break;
        case UI_MSG_TRADE_REFUSED: self->End(false); break;
        case UI_MSG_TRADE_ACKNOWLEDGED: self->End(true); break;
        default: return false;
        }
        *answer = 0;
        return true;
    }

private:
    // PARTNER_CHANGED and PARTNER_SUBMITTED bits, collected from the partner's messages in all
    // states, the prompt included.
    uint32_t              m_partnerFlags = 0;
    uint32_t              m_partnerCount = 0;
    uint32_t              m_partner = 0;
    // Withdrawals still to be carried out, oldest first. An entry is an item id, or 0 for lowered
    // gold, which needs the offer reopened but no revoke request. An item stays at the front while
    // its request is out; End removes it.
    std::vector<uint32_t> m_revokeQueue;
    uint32_t              m_state = TRADE_STATE_NONE;
    // The request whose answer is awaited. Begin sets it, End clears it, and End ignores an answer
    // that arrives while it is NONE.
    uint32_t              m_transaction = TRADE_TRANSACT_NONE;
    std::wstring          m_name;

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Gives the value twice, through the optional result pointer and as the message's answer, so a
    // sender may pass a null result and still read it.
    bool     Reply(uint32_t* out, uint32_t value, uint32_t* answer) const {
        if (out)
            *out = value;
        *answer = value;
        return true;
    }

    // The partner's name as plain text (shown only as a literal); a player
    // the character client does not know is logged and shown unnamed.
    const wchar_t* PartnerName() {
        // Looked up once. The fallback "?" is not empty either, so an unknown player is logged a
        // single time, and the returned pointer stays good because m_name is not assigned again.
        if (m_name.empty()) {
            const wchar_t* name = m_partner ? CharCliPlayerGetNameText(m_partner) : nullptr;
            if (!name || !*name) {
                LogMsg(2, "GmTrade: player %u has no name", m_partner);
                name = L"?";
            }
            m_name = name;
        }
        return m_name.c_str();
    }

    void Button(uint32_t code, uint32_t text, const wchar_t* name) {
        FrameCreate(m_frameId, BUTTON_STYLE, code, UiCtlBtnProc, TextEncodeId(text), name);
    }

    // Builds the frames of the offer phase and then brings them up to date with partner messages
    // that came in earlier. Call it with m_state already past NONE, and once per window, since it
    // does not look for existing children.
    void CreateOfferFrames() {
        Button(GM_TRADE_CHILD_MODIFY, TEXT_SUBMIT, L"BtnModify");
        Button(GM_TRADE_CHILD_CANCEL, TEXT_CANCEL, L"BtnCancel");
        Button(GM_TRADE_CHILD_ACCEPT, TEXT_ACCEPT, L"BtnAccept");
        FrameCreate(m_frameId, TEXT_STYLE, GM_TRADE_CHILD_PARTNER_LABEL, CtlTextProc,
                    TextEncode(TEXT_PARTNER_OFFER, {TextParam(TEXT_PARAM_STR1, PartnerName())}), L"TxtPartnerOffer");
        FrameCreate(m_frameId, GOLD_STYLE, GM_TRADE_CHILD_PARTNER_GOLD, GmGoldProc, nullptr, L"GoldPartner");
        uint32_t status = FrameCreate(m_frameId, TIP_TEXT_STYLE, GM_TRADE_CHILD_PARTNER_STATUS, CtlTextProc,
                                      TextEncode(TEXT_PARTNER_COMPOSING, {TextParam(TEXT_PARAM_STR1, PartnerName()),
                                                                          TextParam(TEXT_PARAM_NUM1, 0u)}),
                                      L"TxtPartnerModifying");
        FrameSubclass(status, UiCtlTipProc, 0);
        uint32_t warn = FrameCreate(m_frameId, TIP_TEXT_STYLE, GM_TRADE_CHILD_WARN_MODIFIED, CtlTextProc,
                                    TextEncodeId(TEXT_WARN_MODIFIED), L"TxtWarnModified");
        // The subclasses go on before the messages below, since UiCtlTextShyProc is what answers
        // the watch message. The watched cart is given by child code, not frame id, which is why
        // it can be named here although it is created further down.
        FrameSubclass(warn, UiCtlTextShyProc, 0);
        FrameSubclass(warn, UiCtlTipProc, 0);
        CtlTextSetColor(warn, WARN_COLOR);
        FrameSendMsg(warn, SHY_SET_FORMAT, (void*)(uintptr_t)SHY_FORMAT, nullptr);
        FrameSendMsg(warn, UICTLTEXTSHY_MSG_WATCH, (void*)(uintptr_t)GM_TRADE_CHILD_PARTNER_CART, nullptr);
        FrameCreate(m_frameId, TEXT_STYLE, GM_TRADE_CHILD_PLAYER_LABEL, CtlTextProc, TextEncodeId(TEXT_PLAYER_OFFER),
                    L"TxtPlayerOffer");
        FrameCreate(m_frameId, GOLD_EDIT_STYLE, GM_TRADE_CHILD_GOLD_EDIT, GmGoldEditProc, nullptr, L"GoldEditPlayer");
        FrameCreate(m_frameId, PARTNER_CART_STYLE, GM_TRADE_CHILD_PARTNER_CART, GmTradeCartProc, nullptr,
                    L"CartPartner");
        FrameCreate(m_frameId, CART_STYLE, GM_TRADE_CHILD_PLAYER_CART, GmTradeCartProc, nullptr, L"CartPlayer");
        UpdateAcceptButton();
        // This decides which partner frames are shown. Until it runs, the status line and the
        // submitted offer's frames all exist side by side.
        RefreshPartner();
        if (!(m_partnerFlags & PARTNER_SUBMITTED))
            UpdatePartnerStatus();
    }

    // Goes from prompt to offer without asking the server. The state test makes a second View
    // harmless, as the offer frames would otherwise be created twice.
    void StartOffering() {
        if (m_state != TRADE_STATE_NONE)
            return;
        m_state = TRADE_STATE_OFFERING;
        for (uint32_t code : {GM_TRADE_CHILD_PROMPT, GM_TRADE_CHILD_DECLINE, GM_TRADE_CHILD_VIEW})
            if (uint32_t child = Child(code))
                FrameDestroy(child);
        CreateOfferFrames();
        TradeCliSetPartnerName(PartnerName());
        FrameNotifyParent(m_frameId, GM_TRADE_NOTIFY_OFFERING, 0, 0);
    }

    // Shows either the status line or the partner's offer, never both, then refills gold and cart
    // from the trade client. Visibility matters beyond drawing: Place skips hidden children, so it
    // also decides the rows of the layout.
    void RefreshPartner() {
        if (m_state == TRADE_STATE_NONE)
            return;
        const bool submitted = (m_partnerFlags & PARTNER_SUBMITTED) != 0;
        FrameShow(Child(GM_TRADE_CHILD_PARTNER_STATUS), !submitted);
        FrameShow(Child(GM_TRADE_CHILD_PARTNER_LABEL), submitted);
        FrameShow(Child(GM_TRADE_CHILD_PARTNER_GOLD), submitted);
        FrameShow(Child(GM_TRADE_CHILD_PARTNER_CART), submitted);
        FrameShow(Child(GM_TRADE_CHILD_WARN_MODIFIED), submitted && (m_partnerFlags & PARTNER_CHANGED));
        uint32_t            gold = 0, count = 0;
        const TradeCliItem* items = nullptr;
        TradeCliGetPartnerOffer(&gold, &count, &items);
        FrameSendMsg(Child(GM_TRADE_CHILD_PARTNER_GOLD), GM_GOLD_MSG_SET_AMOUNT, (void*)(uintptr_t)gold, nullptr);
        const uint32_t cart = Child(GM_TRADE_CHILD_PARTNER_CART);
        // The cart is emptied and filled anew, so repeated calls do not double the items. The
        // entry passed to each add is a local, valid only during that call.
        FrameSendMsg(cart, GM_TRADE_CART_MSG_CLEAR, nullptr, nullptr);
        for (uint32_t k = 0; k < count; ++k) {
            GmTradeCartItem add = {items[k].item, items[k].quantity};
            FrameSendMsg(cart, GM_TRADE_CART_MSG_ADD, &add, nullptr);
        }
    }

    void UpdatePartnerStatus() {
        // The wording depends on whether the partner has ever changed an offer in this trade; the
        // number in it is the latest count received.
        const uint32_t text = (m_partnerFlags & PARTNER_CHANGED) ? TEXT_PARTNER_CHANGING : TEXT_PARTNER_COMPOSING;
        FrameSendMsg(Child(GM_TRADE_CHILD_PARTNER_STATUS), CTLTEXT_MSG_SET_CODED_TEXT,
                     (void*)TextEncode(text, {TextParam(TEXT_PARAM_STR1, PartnerName()),
                                              TextParam(TEXT_PARAM_NUM1, m_partnerCount)}),
                     nullptr);
    }

    // Accept needs the player's own offer submitted and the partner's present. In ACCEPTED it is
    // off, since the acceptance has already been given. Call this after a change to m_state or to
    // the SUBMITTED bit.
    void UpdateAcceptButton() {
        FrameEnable(Child(GM_TRADE_CHILD_ACCEPT),
                    m_state == TRADE_STATE_SUBMITTED && (m_partnerFlags & PARTNER_SUBMITTED) ? 1 : 0);
    }

    // The offer button asks what its state allows; in LOCKED nothing may go.
    void OfferButton() {
        if (TradeCliIsActive())
            return;
        switch (m_state) {
        case TRADE_STATE_OFFERING: {
            uint32_t gold = 0;
            // Gold is read at the moment of submitting. Items were reported to the trade client
            // one by one as they entered the cart, so the amount is the only thing handed over
            // here.
            FrameSendMsg(Child(GM_TRADE_CHILD_GOLD_EDIT), GM_GOLD_EDIT_MSG_GET_AMOUNT, nullptr, &gold);
            Begin(TradeCliSubmitOffer(gold), TRADE_TRANSACT_SUBMIT);
            break;
        }
        case TRADE_STATE_SUBMITTED: Begin(TradeCliModifyOffer(), TRADE_TRANSACT_MODIFY); break;
        case TRADE_STATE_ACCEPTED: Begin(TradeCliUnaccept(), TRADE_TRANSACT_UNACCEPT); break;
        default: break;
        }
    }

    void CartNotify(const FrameNotifyMsg& note) {
        const GmTradeCartItem* item = (const GmTradeCartItem*)note.param;
        if (note.notifyId == GM_TRADE_CART_NOTIFY_ADDED && item) {
            // The activity test stands first so that no second request is sent while one is out.
            // The cart gets its refusal here when nothing was sent; otherwise End tells it to
            // confirm or refuse once the server has answered.
            if (TradeCliIsActive() || !Begin(TradeCliOfferItem(item->item, item->quantity), TRADE_TRANSACT_ADD_ITEM))
                FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_REFUSE, nullptr, nullptr);
        } else if (note.notifyId == GM_TRADE_CART_NOTIFY_REMOVED && item) {
            if (m_state == TRADE_STATE_LOCKED)
                return;
            // A removal is queued rather than refused, because it may come while another request
            // is out or while the offer is submitted. ProcessRevokeQueue sends it when the state
            // allows.
            m_revokeQueue.push_back(item->item);
            ProcessRevokeQueue();
        }
    }

    // Lowering gold below the submitted amount reopens the offer. With 500 submitted, 300 queues
    // the marker 0, while 500 or 600 does nothing. In OFFERING the amount is free to change, as it
    // is sent only on submit, and a queue that already holds entries reopens the offer anyway.
    void GoldChanged(uint32_t amount) {
        if (m_state == TRADE_STATE_LOCKED || m_state == TRADE_STATE_OFFERING || !m_revokeQueue.empty())
            return;
        uint32_t submitted = 0;
        TradeCliGetPlayerOffer(&submitted, nullptr, nullptr);
        if (amount >= submitted)
            return;
        m_revokeQueue.push_back(0);
        ProcessRevokeQueue();
    }

    // Accepts directly unless the partner's offer holds bound items; then their names are listed
    // in a confirmation box and the request waits for its Yes.
    void RequestAccept() {
        uint32_t            count = 0;
        const TradeCliItem* items = nullptr;
        TradeCliGetPartnerOffer(nullptr, &count, &items);
        std::wstring bound;
        for (uint32_t k = 0; k < count; ++k) {
            ItemCliData data;
            // The lookup comes first in the test, so flags are read only from data that was filled
            // in. An item without data is left out of the list.
            if (!ItemCliGetData(items[k].item, &data) || !(data.flags & ITEM_FLAG_BOUND))
                continue;   // the item client keeps no customisation: only bound items are listed
            const wchar_t* name = ItemCliGetName(items[k].item, NAME_PLAIN, 0);
            if (!name)
                name = TextEncodeId(TEXT_PLACEHOLDER);
            // The break goes in front of every name but the first, so two items give name, break,
            // name with nothing trailing.
            if (!bound.empty())
                bound += TextEncodeId(TEXT_BREAK);
            bound += name;
        }
        if (bound.empty()) {
            Accept();
            return;
        }
        CodedString message = TextEncode(TEXT_BOUND, {TextParam(TEXT_PARAM_CODED1, bound.c_str())});
        message = TextEncodeAppendId(message, TEXT_BREAK);
        message = TextEncodeAppendId(message, TEXT_BREAK);
        message = TextEncodeAppendId(message, TEXT_ACCEPT_ASK);
        // A box still open is replaced, since it would carry the same child code and list the
        // items of an earlier offer.
        if (uint32_t open = Child(GM_TRADE_CHILD_CONFIRM))
            FrameDestroy(open);
        uint32_t box = FrameCreate(m_frameId, CONFIRM_STYLE, GM_TRADE_CHILD_CONFIRM, UiCtlMsgBoxProc, message, nullptr);
        if (!box)
            return;
        FrameSubclass(box, UiCtlDlgProc, 0);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON6_TEXT, (void*)TextEncodeId(TEXT_YES), nullptr);
        FrameSendMsg(box, DLG_MSG_MSG_SET_BUTTON4_TEXT, (void*)TextEncodeId(TEXT_NO), nullptr);
    }

    void Accept() {
        // Tested again although the click was tested too: by way of the box, Yes arrives later
        // than that click, and another request may have gone out in between.
        if (!TradeCliIsActive())
            Begin(TradeCliAccept(), TRADE_TRANSACT_ACCEPT);
    }

    // A request that went out (sent 1) starts the transaction; one the trade
    // client refused is logged and leaves the window as it was.
    bool Begin(uint32_t sent, uint32_t transaction) {
        // The caller's request has already been made when this runs, as it is evaluated as the
        // argument. Zero means there will be no answer to wait for, so neither m_transaction nor
        // the controls are touched and the caller can react to false.
        if (!sent) {
            LogMsg(2, "GmTrade: request %u did not go out", transaction);
            return false;
        }
        if (m_transaction != TRADE_TRANSACT_NONE)
            LogMsg(2, "GmTrade: request %u while %u waits", transaction, m_transaction);
        m_transaction = transaction;
        // At the prompt only View and Decline exist. Disabling View as well keeps the player from
        // entering the offer phase while the decline is under way.
        if (m_state == TRADE_STATE_NONE) {
            FrameEnable(Child(GM_TRADE_CHILD_VIEW), 0);
            FrameEnable(Child(GM_TRADE_CHILD_DECLINE), 0);
            return true;
        }
        FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_DISABLE, (void*)1, nullptr);
        for (uint32_t code : {GM_TRADE_CHILD_GOLD_EDIT, GM_TRADE_CHILD_ACCEPT, GM_TRADE_CHILD_CANCEL,
                              GM_TRADE_CHILD_MODIFY})
            FrameEnable(Child(code), 0);
        return true;
    }

    // Finishes the awaited request. A refusal leaves m_state as it was; either way the request is
    // over, and the queue and the controls are taken up again.
    void End(bool carriedOut) {
        if (m_transaction == TRADE_TRANSACT_NONE)
            return;
        // Kept because a cancel overwrites m_state, and Close still has to know whether the trade
        // had got past the prompt.
        const uint32_t before = m_state;
        switch (m_transaction) {
        case TRADE_TRANSACT_CANCEL:
            if (carriedOut)
                m_state = TRADE_STATE_CANCELLED;
            break;
        case TRADE_TRANSACT_ACCEPT:
            if (carriedOut)
                m_state = TRADE_STATE_ACCEPTED;
            break;
        // Taking back an acceptance leads to OFFERING just as modifying does, not to SUBMITTED:
        // the offer is open again and has to be submitted anew.
        case TRADE_TRANSACT_UNACCEPT:
        case TRADE_TRANSACT_MODIFY:
            if (carriedOut)
                m_state = TRADE_STATE_OFFERING;
            break;
        case TRADE_TRANSACT_SUBMIT:
            if (carriedOut)
                m_state = TRADE_STATE_SUBMITTED;
            break;
        case TRADE_TRANSACT_ADD_ITEM:
            FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), carriedOut ? GM_TRADE_CART_MSG_CONFIRM : GM_TRADE_CART_MSG_REFUSE,
                         nullptr, nullptr);
            break;
        case TRADE_TRANSACT_REVOKE_ITEM:
            // Removed on refusal as well, so an item the server will not give back is not asked
            // for again without end.
            if (!m_revokeQueue.empty())
                m_revokeQueue.erase(m_revokeQueue.begin());
            break;
        default: break;
        }
        // Cleared before the queue is processed, because that may begin the next request; clearing
        // afterwards would wipe the new request and its answer would be ignored.
        m_transaction = TRADE_TRANSACT_NONE;
        if (m_state == TRADE_STATE_CANCELLED) {
            Close(before != TRADE_STATE_NONE);
            return;
        }
        // Chains the next step. Example: item 42 is removed in SUBMITTED. The modify request goes
        // out, its answer gives OFFERING, this call revokes 42, that answer empties the queue, and
        // only then does Controls run. The return in between keeps the controls disabled during
        // the chain.
        ProcessRevokeQueue();
        if (!m_revokeQueue.empty())
            return;
        Controls();
    }

    // The counterpart of the disabling in Begin. Cart and gold open only in OFFERING, whereas
    // Cancel and the offer button come back in every state past the prompt, the latter with the
    // label that fits the state.
    void Controls() {
        if (m_state == TRADE_STATE_NONE) {
            FrameEnable(Child(GM_TRADE_CHILD_VIEW), 1);
            FrameEnable(Child(GM_TRADE_CHILD_DECLINE), 1);
            return;
        }
        FrameSendMsg(Child(GM_TRADE_CHILD_PLAYER_CART), GM_TRADE_CART_MSG_DISABLE,
                     (void*)(uintptr_t)(m_state == TRADE_STATE_OFFERING ? 0 : 1), nullptr);
        FrameEnable(Child(GM_TRADE_CHILD_GOLD_EDIT), m_state == TRADE_STATE_OFFERING ? 1 : 0);
        FrameEnable(Child(GM_TRADE_CHILD_CANCEL), 1);
        FrameEnable(Child(GM_TRADE_CHILD_MODIFY), 1);
        const uint32_t label = m_state == TRADE_STATE_OFFERING                                     ? TEXT_SUBMIT
                               : m_state == TRADE_STATE_SUBMITTED || m_state == TRADE_STATE_ACCEPTED ? TEXT_MODIFY
                                                                                                     : TEXT_NONE;
        CtlBtnSetCodedText(Child(GM_TRADE_CHILD_MODIFY), TextEncodeId(label));
        UpdateAcceptButton();
    }

    // Takes the next step towards emptying the queue, at most one request per call. Items can be
    // revoked only in OFFERING, so in SUBMITTED or ACCEPTED it first asks for the offer to be
    // reopened and leaves the queue untouched; End calls it again after the answer.
    void ProcessRevokeQueue() {
        if (m_revokeQueue.empty() || TradeCliIsActive())
            return;
        switch (m_state) {
        case TRADE_STATE_OFFERING:
            // Gold markers have done their work once the offer is open, so they are dropped
            // without a request. With [0, 7, 9] the 0 goes and 7 is requested; if that does not go
            // out, 7 is erased and the call below tries 9.
            while (!m_revokeQueue.empty() && m_revokeQueue.front() == 0)
                m_revokeQueue.erase(m_revokeQueue.begin());
            if (!m_revokeQueue.empty() &&
                !Begin(TradeCliRevokeItem(m_revokeQueue.front()), TRADE_TRANSACT_REVOKE_ITEM)) {
                // Not in the offer (any more): nothing to take back.
                m_revokeQueue.erase(m_revokeQueue.begin());
                // Each round starts with one entry fewer, so the recursion ends at the latest with
                // an empty queue.
                ProcessRevokeQueue();
            }
            break;
        case TRADE_STATE_SUBMITTED: Begin(TradeCliModifyOffer(), TRADE_TRANSACT_MODIFY); break;
        case TRADE_STATE_ACCEPTED: Begin(TradeCliUnaccept(), TRADE_TRANSACT_UNACCEPT); break;
        default: break;
        }
    }

    // Ends the window after an acknowledged cancel. The parent is notified before the frame is
    // destroyed.
    void Close(bool notify) {
        if (notify) {
            TradeCliSetPartnerName(nullptr);
            FrameNotifyParent(m_frameId, GM_TRADE_NOTIFY_ENDED, 0, 0);
        }
        EndWith(TEXT_CANCELLED, SOUND_CANCEL);
    }

    void EndWith(uint32_t text, uint32_t sound) {
        CommCliShowMessage(CHAT_CHANNEL_NOTICE, TextEncodeId(text));
        Destroy(sound);
    }

    void Destroy(uint32_t sound) {
        // The test guards against destroying the frame a second time when its end is already under
        // way. What follows uses only the argument, no member.
        if (FrameIsValid(m_frameId) && !FrameIsDestroying(m_frameId))
            FrameDestroy(m_frameId);
        UiSoundPlayFile(sound, 0);
    }

    // Joins the items and then the money with separators, for example "3 name", separator, money
    // for a stack of three plus gold. The result is null when there is neither item nor gold, so
    // callers must rule that case out first.
    CodedString OfferText(uint32_t gold, uint32_t count, const TradeCliItem* items) {
        CodedString text = nullptr;
        for (uint32_t k = 0; k < count; ++k) {
            ItemCliData data;
            // The data lookup must succeed before flags is read; an item without data counts as
            // not stackable and is shown without a quantity.
            const bool  stack = ItemCliGetData(items[k].item, &data) && (data.flags & ITEM_FLAG_STACKABLE);
            const wchar_t* name = ItemCliGetName(items[k].item, stack ? NAME_STACK : NAME_PLAIN, 0);
            CodedString    shown = name ? name : TextEncodeId(TEXT_PLACEHOLDER);
            if (stack)
                shown = TextAppendCoded(TextAppendCoded(TextEncode(TEXT_NUMBER, {TextParam(TEXT_PARAM_NUM1, items[k].quantity)}),
                                                        ConstTextLiteral(L" ")),
                                        shown);
            text = text ? TextAppendCoded(TextAppendCoded(text, TextEncodeId(TEXT_SEPARATOR)), shown) : shown;
        }
        if (gold) {
            CodedString money = ItemCliFormatMoney(gold, 0);
            text = text ? TextAppendCoded(TextAppendCoded(text, TextEncodeId(TEXT_SEPARATOR)), money) : money;
        }
        return text;
    }

    void ReportCompletion() {
        const uint32_t lines[2] = {TEXT_PARTNER_GAVE, TEXT_PLAYER_GAVE};
        for (uint32_t side = 0; side < 2; ++side) {
            uint32_t            gold = 0, count = 0;
            const TradeCliItem* items = nullptr;
            if (side == 0)
                TradeCliGetPartnerOffer(&gold, &count, &items);
            else
                TradeCliGetPlayerOffer(&gold, &count, &items);
            // Skips a side that gave nothing. It is also required by the next step, as OfferText
            // would return null and a std::wstring must not be built from null.
            if (!gold && !count)
                continue;
            const std::wstring offer = OfferText(gold, count, items);
            CommCliShowMessage(CHAT_CHANNEL_NOTICE,
                               TextEncode(lines[side], {TextParam(TEXT_PARAM_STR1, PartnerName()),
                                                        TextParam(TEXT_PARAM_CODED1, offer.c_str())}));
        }
    }

    // The layout, placed or measured: rows from the top down.
    void Place(uint32_t code, uint32_t flags, FrameRect* room, FrameSize* used, float height = 0, float minWidth = 0) {
        uint32_t child = Child(code);
        if (!child || !FrameIsShown(child))
            return;
        FrameMarginsParams params = {};
        if (minWidth > 0) {
            params.inputMask |= FRAME_MARGINS_MIN_WIDTH;
            params.width = minWidth;
        }
        if (height > 0) {
            params.inputMask |= FRAME_MARGINS_FIXED_HEIGHT;
            params.height = height;
        }
        if (used)
            FrameMeasureInMargins(child, flags, room, used, &params);
        else
            FramePlaceInMargins(child, flags, room, &params);
    }
    // Leaves a gap in the same two modes as Place, so that measured and placed rows stay in step.
    void Shrink(float size, FrameRect* room, FrameSize* used) {
        if (used)
            FrameMarginsReserve(size, 0x10, room, used);
        else
            FrameMarginsShrink(size, 0x10, room);
    }
    // The single description of the layout, shared by Measure and Layout so that the wanted size
    // matches what is later placed. The order of the calls is the layout, since each works on the
    // room left by those before. When placing, the returned size stays zero and is ignored.
    FrameSize Arrange(float width, float height, bool measure) {
        // The gap between rows is half the font height: a font height of 16 gives 8.
        const float s = FrameGetFontHeight(m_frameId) / 2;
        FrameRect   room = {0, 0, width, height};
        FrameSize   used = {0, 0};
        FrameSize*  u = measure ? &used : nullptr;
        if (m_state == TRADE_STATE_NONE) {
            Place(GM_TRADE_CHILD_PROMPT, 0x130, &room, u);
            Shrink(s, &room, u);
            Place(GM_TRADE_CHILD_DECLINE, 0x98, &room, u, 0, BUTTON_MIN_WIDTH);
            Place(GM_TRADE_CHILD_VIEW, 0x98, &room, u, 0, BUTTON_MIN_WIDTH);
            return used;
        }
        const uint32_t label = Child(GM_TRADE_CHILD_PARTNER_LABEL);
        if (label && FrameIsShown(label)) {
            // The row is as tall as its label but at least the height of the gold display: a label
            // of 11 gives 14, one of 18 gives 18.
            const float h = std::max(FrameMeasureSize(label, FrameSize{width, height}).height, PARTNER_GOLD_HEIGHT);
            Place(GM_TRADE_CHILD_PARTNER_LABEL, 0x14, &room, u, h);
            Place(GM_TRADE_CHILD_PARTNER_GOLD, 0x118, &room, u, PARTNER_GOLD_HEIGHT);
            Shrink(s, &room, u);
        }
        Place(GM_TRADE_CHILD_PARTNER_STATUS, 0x130, &room, u);
        // Copied before the cart takes its part, so that the warning can be given the same area as
        // the cart. It works on the copy and takes nothing from the rows below, hence it is also
        // left out when measuring. Place is bypassed, so the warning is positioned even while
        // hidden.
        const FrameRect before = room;
        Place(GM_TRADE_CHILD_PARTNER_CART, 0x114, &room, u);
        if (!measure && Child(GM_TRADE_CHILD_WARN_MODIFIED)) {
            FrameRect cart = before;
            FramePlaceInMargins(Child(GM_TRADE_CHILD_WARN_MODIFIED), 0x114, &cart, nullptr);
        }
        Shrink(s, &room, u);
        // Label and gold field get the taller of their two heights, so they form one even row; the
        // Shrink by h comes only after both have been placed.
        const float h = std::max(FrameMeasureSize(Child(GM_TRADE_CHILD_PLAYER_LABEL), FrameSize{width, height}).height,
                                 FrameMeasureSize(Child(GM_TRADE_CHILD_GOLD_EDIT), FrameSize{width, height}).height);
        Place(GM_TRADE_CHILD_PLAYER_LABEL, 0x14, &room, u, h);
        Place(GM_TRADE_CHILD_GOLD_EDIT, 0x18, &room, u, h);
        Shrink(h, &room, u);
        Shrink(s, &room, u);
        Place(GM_TRADE_CHILD_PLAYER_CART, 0x114, &room, u);
        Place(GM_TRADE_CHILD_CANCEL, 0x98, &room, u, 0, BUTTON_MIN_WIDTH);
        Place(GM_TRADE_CHILD_MODIFY, 0x98, &room, u, 0, BUTTON_MIN_WIDTH);
        Place(GM_TRADE_CHILD_ACCEPT, 0x198, &room, u, 0, BUTTON_MIN_WIDTH);
        return used;
    }
    void      Layout(float width, float height) { Arrange(width, height, false); }
    FrameSize Measure(float width, float height) { return Arrange(width, height, true); }
};

}  // namespace

// Frame procedure of the window: hands each message to UiCtlInstanceProc, instantiated for
// GmTradeDlg.
uint32_t GmTradeDlgProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<GmTradeDlg>(hdr, param, result);
}
