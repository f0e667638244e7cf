// The phone payment pages: two phone options, the phone details the login
// server gives for the chosen one on a panel that drops in, the code the
// user got by phone sent as the purchase, the provider's terms, privacy and
// support pages and a popup about the product.
#include "sk/ui/store/StorePrivate.h"

#include "base/rtl/Log.h"
#include "base/rtl/MemOps.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/shared/UiUrl.h"
#include "base/rtl/MathSmoothDamp.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlEditBox.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/store/StoreShopCart.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Submit's buffer adds one to this for the terminator, and the edit box's limit is set from the
// same sum. Keep the two in step, or typed characters could be cut off when the code is read.
constexpr uint32_t CODE_CHARS   = 17;
// One past the two real options, so it never equals the child code of an option button.
constexpr uint32_t OPTION_NONE  = 2;
// The panel reports this size as its wish, and the page uses the same size as the limit when it
// measures its children.
constexpr float    PANEL_WIDTH  = 575;
constexpr float    PANEL_HEIGHT = 406;

// The option buttons: their children, the price they show and what they tell the page.
enum : uint32_t {
    OPTION_CHILD_PICTURE = 0,
    OPTION_CHILD_LABEL   = 1,
    OPTION_CHILD_PRICE   = 2,
};
constexpr uint32_t STOREPHONEOPTION_MSG_SET_PRICE     = 70;  // const StorePriceRecord*
// The page answers in OnNotify by writing through the data pointer. The detail panels use the same
// number for their submit notification, so the page has to look at the child code before the
// number.
constexpr uint32_t STOREPHONEOPTION_NOTIFY_ASK_CHOSEN = 6;   // data: out word, 1 when it is the chosen option
constexpr uint32_t STOREPHONEOPTION_NOTIFY_PRESSED    = 7;

// The product popup's children: six pictures, the title, five texts and Close.
enum : uint32_t {
    // Pictures take codes 0 to 5 and texts 8 to 12. The counts are used as loop bounds, so raising
    // one must not run into the title at 7 or Close at 14.
    INFO_CHILD_PICTURE_FIRST = 0,
    INFO_PICTURES            = 6,
    INFO_CHILD_TITLE         = 7,
    INFO_CHILD_TEXT_FIRST    = 8,
    INFO_TEXTS               = 5,
    INFO_CHILD_CLOSE         = 14,
};

// The detail panels' messages and what they tell the page.
enum : uint32_t {
    STOREPHONEPANEL_MSG_RESET   = 70,
    STOREPHONEPANEL_MSG_DETAILS = 71,  // const GcApiPhoneQuoteResult*
    STOREPHONEPANEL_MSG_PRICE   = 72,  // const StorePriceRecord*
};
constexpr uint32_t STOREPHONEPANEL_NOTIFY_SUBMIT = 6;  // param: the typed code, valid during the call

// The page's children: the two option buttons, their two panels and the wait box.
enum : uint32_t {
    // The order matters: OnNotify sorts senders by range, with codes below 2 as options and 2 to 3
    // as panels. An option's child code is also its option number.
    PAY_CHILD_OPTION_FIRST = 0,
    PAY_OPTION_0           = PAY_CHILD_OPTION_FIRST,
    PAY_OPTION_1           = PAY_CHILD_OPTION_FIRST + 1,
    PAY_CHILD_PANEL_FIRST  = 2,
    PAY_PANEL_0            = PAY_CHILD_PANEL_FIRST,
    PAY_PANEL_1            = PAY_CHILD_PANEL_FIRST + 1,
    PAY_CHILD_WAIT         = 4,
};

// The payment provider's pages. The host is a setting of the build; the
// paths and queries are fixed, and only absolute https addresses open.
const char PROVIDER_HOST[]  = "https://payments.skarnhold.invalid/";
// Indexed by page number, which OpenLink derives from the position of the clicked link text.
// Reordering these means reordering the panel's texts too.
const char* const PATHS[3] = {"privacy.aspx", "support.aspx", "terms.aspx"};
// Three blocks of eight, indexed by product: entries 0 to 7 for the first option, 8 to 15 for the
// second, and 16 to 23 for country index 1 with either option.
const char* const QUERIES[24] = {
    "PaywinID=922", "PaywinID=921", "", "", "", "", "", "",
    "PaywinID=912", "PaywinID=911", "PaywinID=2102", "PaywinID=2122",
    "PaywinID=2124", "PaywinID=2126", "PaywinID=2128", "PaywinID=2130",
    "PaywinID=942&langID=2", "PaywinID=941&langID=2", "PaywinID=2105&langID=2", "PaywinID=2123&langID=2",
    "PaywinID=2125&langID=2", "PaywinID=2127&langID=2", "PaywinID=2129&langID=2", "PaywinID=2131&langID=2",
};

// The product index of a row sold by phone; -1 for a row without links.
int32_t ProductIndex(uint32_t row) {
    if (row == 19)
        return 1;
    if (row >= 37 && row <= 42)
        return 0;
    // Rows 49 to 53 become 3 to 7. With the cases around it each result lies between 0 and 7,
    // which is what lets it index a block of eight in QUERIES.
    if (row >= 49 && row <= 53)
        return (int32_t)row - 46;
    if (row == 55)
        return 2;
    return -1;
}

// Compares the first two characters only, so longer text that starts with the code matches as
// well. The code must have at least two characters.
bool SameCode(const wchar_t* text, const char* code) { return text[0] == (wchar_t)code[0] && text[1] == (wchar_t)code[1]; }

}  // namespace

// The provider address of a page (0 privacy, 1 support, 2 terms) for a row,
// panel option and country index; empty when the row or entry has none.
void StorePhoneProviderAddress(uint32_t page, uint32_t row, uint32_t option, uint32_t country, char* out,
                               uint32_t chars) {
    // Cleared before the checks, so each early return leaves an empty string, which OpenLink takes
    // to mean there is nothing to open.
    out[0]        = 0;
    int32_t index = ProductIndex(row);
    // The negative index has to be caught here, before it is converted to unsigned below.
    if (index < 0 || page > 2 || !chars)
        return;
    // Country 1 takes precedence over the option. Row 50 has index 4: the second option with
    // country 0 gives entry 12, while country 1 gives entry 20 for either option.
    uint32_t entry = (uint32_t)index + (country == 1 ? 16 : option == 1 ? 8 : 0);
    if (entry >= 24 || !QUERIES[entry][0])
        return;
    snprintf(out, chars, "%s%s?%s", PROVIDER_HOST, PATHS[page], QUERIES[entry]);
}

namespace {

// --- Option buttons -----------------------------------------------------------------------

class StorePhoneOption : public CUiCtl {
public:
    // 0 or 1, taken from the creation parameter. It selects the picture and the label.
    uint32_t option    = 0;
    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        option = StoreWordOf(param);
        StoreSetPicture(FrameCreate(m_frameId, 0x300, OPTION_CHILD_PICTURE, CtlImgProc, nullptr, nullptr),
                        option ? 329733 : 329731, 128, 128, 1, 1);
        FrameCreate(m_frameId, 0x300, OPTION_CHILD_LABEL, CtlTextProc, TextEncodeId(option ? 71950 : 71949), nullptr);
        FrameCreate(m_frameId, 0x300, OPTION_CHILD_PRICE, StorePriceTextProc, nullptr, nullptr);
        FrameSubclass(m_frameId, StoreFrameHighlightProc, 0);
        FrameSubclass(m_frameId, StoreHoverGlowProc, 0);
    }
    // Reacts to the press of button 0, not to its release. The page is told first, so its choice
    // is already up to date when this button's content is cleared.
    void OnMouseDown(void* param) override {
        if (param && ((const FrameMouseMsg*)param)->button == 0) {
            FrameNotifyParent(m_frameId, STOREPHONEOPTION_NOTIFY_PRESSED, 0, 0);
            FrameClearContent(m_frameId);
            StorePlayClick();
        }
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted)
            *m->wanted = FrameSize{200, 200};
        Answer(0);
    }
    // Stacks picture, label and price from the top, centred. Each placement uses up height from
    // the shared rectangle, so the order of the list is the order on screen.
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        FrameRect           m    = {0, 0, size->contentWidth, size->contentHeight};
        for (uint32_t code : {OPTION_CHILD_PICTURE, OPTION_CHILD_LABEL, OPTION_CHILD_PRICE})
            StorePlace(FrameGetChild(m_frameId, code), FRAME_PLACE_TOP | FRAME_PLACE_CENTER | FRAME_PLACE_CONSUME_V,
                       &m, nullptr);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StorePhoneOption*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        // The price record is handed straight on to the price text; the option keeps no copy of
        // it. Without a price child the message still counts as handled.
        case STOREPHONEOPTION_MSG_SET_PRICE:
            if (uint32_t price = FrameGetChild(m_frameId, OPTION_CHILD_PRICE))
                FrameSendMsg(price, STOREPRICE_MSG_SET, param, nullptr);
            *answer = 0;
            return true;
        default: break;
        }
        return false;
    }
};

uint32_t StorePhoneOptionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePhoneOption>(hdr, param, result);
}

// --- The product popup -----------------------------------------------------------------------

class StorePhoneInfo : public CUiCtl {
public:
    void OnCreate(void* param) override {
        // The creation parameter is the phone text from the panel and may be null, which is shown
        // as an empty string.
        const wchar_t* optionText = (const wchar_t*)CreateParam(param);
        FrameCreate(m_frameId, 0x300, INFO_CHILD_TITLE, CtlTextMlProc,
                    TextEncode(63377, {TextParam(TEXT_PARAM_STR1, optionText ? optionText : L"")}), nullptr);
        const uint32_t texts[INFO_TEXTS] = {63426, 63427, 63433, 63434, 63435};
        for (uint32_t i = 0; i < INFO_TEXTS; ++i)
            FrameCreate(m_frameId, 0x300, INFO_CHILD_TEXT_FIRST + i, CtlTextMlProc, TextEncodeId(texts[i]), nullptr);
        // The last two arguments are the shown size as a fraction of 512 by 64: 83/512 across and
        // 60/64 down.
        for (uint32_t i = 0; i < INFO_PICTURES; ++i)
            StoreSetPicture(FrameCreate(m_frameId, 0x300, INFO_CHILD_PICTURE_FIRST + i, CtlImgProc, nullptr, nullptr),
                            327195, 83, 60, 83.0f / 512, 60.0f / 64);
        FrameCreate(m_frameId, 0x26300, INFO_CHILD_CLOSE, UiCtlBtnProc, TextEncodeId(40), nullptr);
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (n && n->childCode == INFO_CHILD_CLOSE && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            StorePlayClick();
            // The frame is destroyed at the end of the fade, which frees its child code in the
            // panel so that the popup can be opened again.
            FrameFade(m_frameId, 1, 0, 0.25f, FRAME_FADE_DESTROY);
        }
    }
};

uint32_t StorePhoneInfoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePhoneInfo>(hdr, param, result);
}

// --- Detail panels -------------------------------------------------------------------------------

class StorePhonePanel : public CUiCtl {
public:
    // LINK_FIRST and LINK_LAST are the last three of the five codes that start at TEXT_FIRST: 11 +
    // 2 = 13 and 11 + 4 = 15. Adding or moving a text means adjusting them.
    enum : uint32_t {
        SUBMIT       = 0,
        BULLET_FIRST = 1,   // two bullets
        PICTURE      = 3,
        LOGO         = 4,   // shown for the first option's British quotes
        BANNER       = 5,
        CODE         = 6,
        PRICE        = 7,
        NAME         = 8,
        STEPS        = 9,
        MORE         = 10,
        TEXT_FIRST   = 11,  // five texts, the last three the provider's links
        TEXTS        = 5,
        LINK_FIRST   = 13,
        LINK_LAST    = 15,
        POPUP        = 17,
    };
    // 0 for a British quote and 1 for a German one, set in SetDetails. As 0 is also the starting
    // value, it does not by itself prove that the quote was British.
    uint32_t country   = 0;
    // The phone text from the latest quote, at most 19 characters and a terminator. It is kept
    // here because the popup needs it later, when the quote record is gone.
    wchar_t  optionText[20] = {};
    uint32_t option    = 0;

    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        // Decides which field of the quote is read, which instructions are shown and which
        // provider pages are opened.
        option = StoreWordOf(param);
        FrameCreate(m_frameId, 0x20302, SUBMIT, UiCtlBtnProc, TextEncodeId(31), nullptr);
        for (uint32_t code : std::initializer_list<uint32_t>{BULLET_FIRST, BULLET_FIRST + 1})
            StoreSetPicture(FrameCreate(m_frameId, 0x300, code, CtlImgProc, nullptr, nullptr), 200559, 16, 16, 1, 1);
        StoreSetPicture(FrameCreate(m_frameId, 0x300, PICTURE, CtlImgProc, nullptr, nullptr), 329739, 128, 128, 1, 1);
        // The two fractions are the shown size over the texture size: 222/256 and 27/32 here, and
        // 44/64 for the height of the banner below.
        StoreSetPicture(FrameCreate(m_frameId, 0x300, LOGO, CtlImgProc, nullptr, nullptr), 329737, 222, 27,
                        0.8671875f, 0.84375f);
        StoreSetPicture(FrameCreate(m_frameId, 0x300, BANNER, CtlImgProc, nullptr, nullptr), 329735, 128, 44, 1,
                        0.6875f);
        // The typed code can pay for a purchase, so the box has the secret style. Its limit is set
        // from CODE_CHARS, as Submit's buffer is.
        uint32_t code = FrameCreate(m_frameId, 0x800300 | CTLEDIT_STYLE_SECRET, CODE, UiCtlEditFieldProc, nullptr, nullptr);
        if (FrameIsValid(code)) {
            FrameSubclass(code, StoreEditNoMarkupProc, 0);
            CtlEditSetMaxChars(code, CODE_CHARS + 1);
        }
        uint32_t price = FrameCreate(m_frameId, 0x300, PRICE, StorePriceTextProc, nullptr, nullptr);
        if (price)
            FrameSetTextStyle(price, 7);
        for (uint32_t text : {NAME, STEPS}) {
            if (uint32_t child = FrameCreate(m_frameId, 0x300, text, CtlTextMlProc, nullptr, nullptr))
                FrameSetTextStyle(child, 7);
        }
        FrameCreate(m_frameId, 0x300, MORE, CtlTextMlProc, TextEncodeId(63256), nullptr);
        // The order is fixed by LINK_FIRST: the last three must be the privacy, support and terms
        // links, in that order, to match PATHS.
        const uint32_t texts[TEXTS] = {78153, 63046, 63437, 68152, 63436};
        for (uint32_t i = 0; i < TEXTS; ++i)
            FrameCreate(m_frameId, 0x300, TEXT_FIRST + i, CtlTextMlProc, TextEncodeId(texts[i]), nullptr);
        FrameSubclass(m_frameId, StoreFrameHighlightProc, 0);
        // Lets the end of a purchase reach OnClassMsg, which empties the code box and unlocks it
        // after Submit has locked it.
        FrameRegisterMsg(m_frameId, STORE_MSG_PURCHASE_DONE);
    }
    // Undoes the lock that Submit puts on the panel. Once the text is cleared, EnableSubmit finds
    // a length of 0 and leaves the button off until something is typed.
    void ResetCode() {
        if (uint32_t submit = FrameGetChild(m_frameId, SUBMIT))
            FrameEnable(submit, 0);
        if (uint32_t code = FrameGetChild(m_frameId, CODE)) {
            FrameEnable(code, 1);
            CtlEditSetText(code, L"");
        }
        EnableSubmit();
    }
    void EnableSubmit() {
        uint32_t code = FrameGetChild(m_frameId, CODE), submit = FrameGetChild(m_frameId, SUBMIT);
        // The button is on exactly when the box holds at least one character; the content of the
        // code is not examined here.
        if (code && submit)
            FrameEnable(submit, CtlEditGetTextLength(code) ? 1 : 0);
    }
    // Locks the button and the box before the code is sent, so that a second click cannot send it
    // twice. They stay locked until ResetCode runs, on a reset message or at the end of the
    // purchase.
    void Submit() {
        FrameBroadcastMsg(STORE_MSG_PHONE_WAIT, nullptr, nullptr);
        for (uint32_t child : {SUBMIT, CODE}) {
            if (uint32_t frame = FrameGetChild(m_frameId, child))
                FrameEnable(frame, 0);
        }
        wchar_t code[CODE_CHARS + 1];
        StoreGetEditText(m_frameId, CODE, code, CODE_CHARS + 1);
        // The code travels as a pointer to the local buffer, so the receiver must be finished with
        // it when the call returns.
        FrameNotifyParent(m_frameId, STOREPHONEPANEL_NOTIFY_SUBMIT, (uintptr_t)code, 0);
        // Has to come after the notification, which still reads the buffer. It clears the whole
        // array so that the typed code does not linger on the stack.
        MemWipe(code, sizeof(code));
        StorePlayClick();
    }
    void OpenLink(uint32_t page) {
        CStoreShopCart* cart = StoreCart();
        char            url[256];
        // The row comes from the cart at the time of the click, while option and country come from
        // the panel. Without a cart, STORE_ROW_NONE is looked up instead.
        StorePhoneProviderAddress(page, cart ? cart->GetBuyItem() : STORE_ROW_NONE, option, country, url, sizeof(url));
        if (url[0])
            UiUrlOpen(url);
    }
    void SetDetails(const GcApiPhoneQuoteResult* r) {
        if (!r)
            return;
        // Any other country code leaves the index as it was.
        if (SameCode(r->text4, "GB"))
            country = 0;
        else if (SameCode(r->text4, "DE"))
            country = 1;
        // Each option reads its own field of the quote, with its own length: 16 characters for the
        // first option and 20 for the second.
        const wchar_t* source = option == 0 ? r->text16 : r->text20;
        uint32_t       limit  = option == 0 ? 16 : 20;
        uint32_t       i      = 0;
        // Stops at a terminator, at the end of the field or at 19 characters, whichever comes
        // first. A field filled to the brim needs no terminator: 16 characters are copied whole,
        // and of 20 the first 19 are kept so that the terminator fits.
        for (; i + 1 < 20 && i < limit && source[i]; ++i)
            optionText[i] = source[i];
        optionText[i] = 0;
        if (uint32_t steps = FrameGetChild(m_frameId, STEPS))
            CtlTextMlSetCodedText(steps, TextEncode(option == 0 ? 63045 : 77599, {TextParam(TEXT_PARAM_STR1, optionText)}));
        // The text that opens the popup belongs to the first option, so the second panel never
        // offers it.
        StoreShowChild(m_frameId, MORE, option == 0);
        // The code is compared again because country 0 is also what an unrecognised code can leave
        // behind; the logo must appear for British quotes only.
        StoreShowChild(m_frameId, LOGO, option == 0 && country == 0 && SameCode(r->text4, "GB"));
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (!n)
            return;
        if (n->childCode == SUBMIT && n->notifyId == CTLBTN_NOTIFY_CLICKED) {
            Submit();
        } else if (n->childCode == CODE && n->notifyId == CTLEDIT_NOTIFY_CHANGED) {
            EnableSubmit();
        } else if (n->childCode == MORE && n->notifyId == CTL_TEXTML_NOTIFY_LINK) {
            // At most one popup per panel. One that is still fading out occupies the code too, so
            // a click during the fade opens nothing new.
            if (!FrameGetChild(m_frameId, POPUP)) {
                const wchar_t* text = optionText;
                FrameCreate(m_frameId, 48, POPUP, StorePhoneInfoProc, text, nullptr);
                FrameFade(m_frameId, 0, 1, 0.25f, FRAME_FADE_FROM_SOURCE);
            }
            StorePlayClick();
        } else if (n->childCode >= LINK_FIRST && n->childCode <= LINK_LAST && n->notifyId == CTL_TEXTML_NOTIFY_LINK) {
            // Child codes 13, 14 and 15 become pages 0, 1 and 2; a click on 14 opens the support
            // page.
            OpenLink(n->childCode - LINK_FIRST);
            StorePlayClick();
        }
    }
    void OnMeasure(void* param) override {
        const FrameMeasureMsg* m = (const FrameMeasureMsg*)param;
        if (m && m->wanted)
            *m->wanted = FrameSize{PANEL_WIDTH, PANEL_HEIGHT};
        Answer(0);
    }
    void OnSize(void* param) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)param;
        FrameRect           m    = {25, 25, size->contentWidth - 25, size->contentHeight - 25};
        // The list is the order on screen, from top to bottom, with a gap of 4 after each entry.
        // The rectangle starts 25 in from each edge of the panel.
        for (uint32_t code : std::initializer_list<uint32_t>{BANNER, NAME, PRICE, STEPS, MORE, TEXT_FIRST, TEXT_FIRST + 1,
                                                             TEXT_FIRST + 2, TEXT_FIRST + 3, TEXT_FIRST + 4, CODE,
                                                             SUBMIT}) {
            StorePlace(FrameGetChild(m_frameId, code), FRAME_PLACE_TOP | FRAME_PLACE_LEFT | FRAME_PLACE_CONSUME_V,
                       &m, nullptr);
            FrameMarginsShrink(4, FRAME_EDGE_TOP, &m);
        }
        // The popup ignores the 25 margin and covers the whole panel. This also keeps it in step
        // when the panel is resized.
        if (uint32_t popup = FrameGetChild(m_frameId, POPUP))
            FrameSetRect(popup, FramePoint{0, 0}, FrameSize{size->contentWidth, size->contentHeight});
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StorePhonePanel*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        // A fresh quote and the end of a purchase both leave the panel ready for a new code.
        case STOREPHONEPANEL_MSG_RESET:
        case STORE_MSG_PURCHASE_DONE: ResetCode(); *answer = 0; return true;
        case STOREPHONEPANEL_MSG_DETAILS: SetDetails((const GcApiPhoneQuoteResult*)param); *answer = 0; return true;
        case STOREPHONEPANEL_MSG_PRICE: {
            if (uint32_t price = FrameGetChild(m_frameId, PRICE))
                FrameSendMsg(price, STOREPRICE_MSG_SET, param, nullptr);
            // The message carries only the price; the product name is looked up from the cart's
            // current item. The cart must therefore hold the new item before this message is sent.
            // The range test keeps the row lookup within the table.
            CStoreShopCart* cart = StoreCart();
            if (cart && cart->GetBuyItem() < STORE_ROWS) {
                if (uint32_t name = FrameGetChild(m_frameId, NAME))
                    CtlTextMlSetCodedText(name, TextEncodeId(StoreRow(cart->GetBuyItem())[STORE_ROW_NAME]));
            }
            *answer = 0;
            return true;
        }
        default: break;
        }
        return false;
    }
};

uint32_t StorePhonePanelProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePhonePanel>(hdr, param, result);
}

// --- The page --------------------------------------------------------------------------------------

class StorePhonePay : public CUiCtl {
public:
    MathSmoothDamp2State damper[4] = {};  // the first option, the first panel, the second option, the second panel
    // The shop's item id, not the table row. NET_SHOP_ITEMS means there is none, and Buy then
    // refuses to send.
    uint32_t             currentItem = NET_SHOP_ITEMS;
    uint32_t             chosen      = OPTION_NONE;

    // Dampers alternate option and panel while child codes do not: slots 0 to 3 stand for children
    // 0, 2, 1 and 3. Of is the reverse mapping, and the two must change together.
    static uint32_t ChildOf(uint32_t i) {
        return i == 0 ? PAY_OPTION_0 : i == 1 ? PAY_PANEL_0 : i == 2 ? PAY_OPTION_1 : PAY_PANEL_1;
    }
    MathSmoothDamp2State& Of(uint32_t child) {
        return damper[child == PAY_OPTION_0 ? 0 : child == PAY_PANEL_0 ? 1 : child == PAY_OPTION_1 ? 2 : 3];
    }

    void OnCreate(void*) override {
        for (MathSmoothDamp2State& d : damper)
            d = {1.0f, {0, 0}, {0, 0}, {0, 0}};
        // The children have to exist before SetItem at the end, which measures them and sends them
        // their prices.
        for (uint32_t option : {0u, 1u}) {
            FrameCreate(m_frameId, 0x300, PAY_CHILD_OPTION_FIRST + option, StorePhoneOptionProc, StoreWord(option),
                        nullptr);
        }
        for (uint32_t option : {0u, 1u})
            FrameCreate(m_frameId, 0x300, PAY_CHILD_PANEL_FIRST + option, StorePhonePanelProc, StoreWord(option), nullptr);
        for (uint32_t msg : {(uint32_t)FRAME_MSG_RENDER, (uint32_t)FRAME_MSG_POSTED, (uint32_t)STORE_MSG_BUY_ITEM})
            FrameRegisterMsg(m_frameId, msg);
        CStoreShopCart* cart = StoreCart();
        SetItem(cart ? cart->GetBuyItem() : STORE_ROW_NONE);
        FrameSetMouseFlags(m_frameId, 1, 0);
    }
    FrameSize Size(uint32_t child) {
        uint32_t frame = FrameGetChild(m_frameId, child);
        // A missing child measures as zero, which keeps the position sums of the callers valid.
        return frame ? FrameMeasureSize(frame, FrameSize{PANEL_WIDTH, PANEL_HEIGHT}) : FrameSize{0, 0};
    }
    // Sets position and target together, so the child stands there at once instead of sliding.
    void Jump(uint32_t child, float x, float y) {
        MathSmoothDamp2State& d = Of(child);
        d.smoothTime            = 0.25f;
        d.value[0] = d.target[0] = x;
        d.value[1] = d.target[1] = y;
    }
    // Sets only the target; the child slides there from wherever it is over the following renders.
    void Target(uint32_t child, float x, float y) {
        MathSmoothDamp2State& d = Of(child);
        d.smoothTime            = 0.25f;
        d.target[0]             = x;
        d.target[1]             = y;
    }
    void OffScreen() {
        FrameSize root = FrameGetRootSize();
        Jump(PAY_OPTION_0, 0.33f * root.width, -100);
        Jump(PAY_OPTION_1, 0.66f * root.width, -100);
        for (uint32_t panel : {PAY_PANEL_0, PAY_PANEL_1}) {
            FrameSize s = Size(panel);
            // Centred across, with the top one panel height below the bottom edge: on a 768 high
            // root a 406 high panel waits at 1174.
            Jump(panel, (root.width - s.width) / 2, root.height + s.height);
        }
    }
    void Choosing() {
        FrameSize root = FrameGetRootSize();
        for (uint32_t button : {PAY_OPTION_0, PAY_OPTION_1}) {
            FrameSize s = Size(button);
            // Centres the buttons at 33 and 66 percent of the width. On a 1200 by 800 root, 200
            // wide buttons go to x 296 and 692, both at y 300.
            Target(button, (button == PAY_OPTION_1 ? 0.66f : 0.33f) * root.width - s.width / 2, root.height / 2 - s.height / 2);
        }
    }
    // Starts the page again for a product: any earlier choice is dropped, the children go back to
    // their starting places and the prices are sent anew.
    void SetItem(uint32_t row) {
        CStoreShopCart* cart = StoreCart();
        if (!cart)
            return;
        const bool offered = cart->IsOffered(row) != 0;
        // Must be cleared before Choose is called below, which ignores an option that is already
        // chosen.
        chosen             = OPTION_NONE;
        // The jump comes first because it also overwrites the targets; Choosing then sets the
        // places the buttons slide to.
        OffScreen();
        Choosing();
        // The row only decides whether there is an item at all; the id is read from the cart's
        // current one. The cart must hold the new row before STORE_MSG_BUY_ITEM is sent.
        currentItem = row < STORE_ROWS ? cart->GetBuyItemShopId() : NET_SHOP_ITEMS;
        // The first option and its panel show the cart's Prices3 set, the second the Prices2 set.
        // Both records are locals, so the pointers sent below are good only during the calls.
        StorePriceRecord three = {}, two = {};
        cart->GetBuyItemPrices3(three.price);
        cart->GetBuyItemPrices2(two.price);
        three.currency = two.currency = cart->GetCurrency();
        for (auto send : {std::pair<uint32_t, StorePriceRecord*>{0, &three}, {1, &two}}) {
            if (uint32_t button = FrameGetChild(m_frameId, send.first + PAY_CHILD_OPTION_FIRST))
                FrameSendMsg(button, STOREPHONEOPTION_MSG_SET_PRICE, send.second, nullptr);
            if (uint32_t panel = FrameGetChild(m_frameId, send.first + PAY_CHILD_PANEL_FIRST))
                FrameSendMsg(panel, STOREPHONEPANEL_MSG_PRICE, send.second, nullptr);
        }
        StoreShowChild(m_frameId, PAY_OPTION_0, offered);
        StoreShowChild(m_frameId, PAY_OPTION_1, offered);
        // With an item that is not offered both buttons are hidden, so there is nothing to press
        // and the second option is chosen directly.
        if (!offered)
            Choose(1);
    }
    void Choose(uint32_t option) {
        // Pressing the chosen option again does not ask the login server for another quote.
        if (option == chosen)
            return;
        chosen = option;
        if (option == OPTION_NONE) {
            OffScreen();
            Choosing();
            return;
        }
        CStoreShopCart* cart = StoreCart();
        if (!cart || cart->GetBuyItem() >= STORE_ROWS)
            return;
        // The server's mode is the reverse of the option number: the first option sends 1 and the
        // second 0. OnNotify uses the same mapping when it calls Buy, and the two must agree.
        GcApiStorePhoneQuote(cart->GetBuyItemShopId(), option == 0 ? 1 : 0);
        // The whole page is disabled while the quote is under way, so no second option can be
        // pressed; OnResult enables it again.
        FrameEnable(m_frameId, 0);
        // A wait box left from before is removed first, as the new one uses the same child code.
        if (uint32_t wait = FrameGetChild(m_frameId, PAY_CHILD_WAIT))
            FrameDestroy(wait);
        uint32_t wait = FrameCreate(m_frameId, 0x30, PAY_CHILD_WAIT, CtlTextProc, TextEncodeId(41250), nullptr);
        if (FrameIsValid(wait))
            FrameSubclass(wait, UiCtlDlgProc, 0);
    }
    void OnResult(const FramePostedMsg* posted) {
        GcApiPhoneQuoteResult r = StoreTakeRecord<GcApiPhoneQuoteResult>(posted);
        // A currency outside the known range is turned into an error, so it takes the same route
        // as a refusal by the server and never reaches the panels.
        if (!r.error && r.value >= NET_SHOP_CURS) {
            LogMsg(2, "Store phone details refused: currency %u", r.value);
            r.error = 10;
        }
        // Done before the error test, so that a failed quote also unlocks the page and removes the
        // wait box.
        FrameEnable(m_frameId, 1);
        if (uint32_t wait = FrameGetChild(m_frameId, PAY_CHILD_WAIT))
            FrameDestroy(wait);
        if (r.error) {
            // The parent gets a pointer to the local record and may use it only during the call.
            FrameNotifyParent(m_frameId, STOREPHONE_NOTIFY_ERROR, (uintptr_t)&r, 0);
            return;
        }
        FrameSize root = FrameGetRootSize();
        for (uint32_t button : {PAY_OPTION_0, PAY_OPTION_1}) {
            FrameSize s = Size(button);
            // The buttons line up at the left edge, one above the other. On a 900 high root, 200
            // high buttons go to y 197 and 494.
            Target(button, 10, (button == PAY_OPTION_1 ? 0.66f : 0.33f) * root.height - s.height / 2);
        }
        uint32_t  panel = chosen == 0 ? PAY_PANEL_0 : PAY_PANEL_1, other = chosen == 0 ? PAY_PANEL_1 : PAY_PANEL_0;
        FrameSize os = Size(other), ps = Size(panel);
        Target(other, (root.width - os.width) / 2, root.height + os.height);
        // The order matters: Jump sets the target as well, so it has to come before Target. The
        // panel starts far above the screen and drops to the centre while the other one leaves
        // downwards.
        Jump(panel, (root.width - ps.width) / 2, -1500);
        Target(panel, (root.width - ps.width) / 2, (root.height - ps.height) / 2);
        if (uint32_t frame = FrameGetChild(m_frameId, panel)) {
            FrameShow(frame, 1);
            // The reset comes before the details, so a code typed for an earlier quote is gone
            // when the new instructions appear.
            FrameSendMsg(frame, STOREPHONEPANEL_MSG_RESET, nullptr, nullptr);
            FrameSendMsg(frame, STOREPHONEPANEL_MSG_DETAILS, &r, nullptr);
        }
    }
    void Buy(uint32_t mode, const wchar_t* code) {
        // Stops before anything is sent when SetItem found no item. A null code further down is
        // sent as an empty string.
        if (currentItem >= NET_SHOP_ITEMS) {
            LogMsg(2, "Store phone purchase without an item");
            return;
        }
        GcApiStorePhonePay(currentItem, mode, 1, code ? code : L"");
    }
    void OnPosted(void* param) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)param;
        // Only phone quotes are taken, and one that announces bytes but has no data is dropped
        // before it can be read.
        if (posted && posted->msgId == GCAPI_EVENT_PHONE_QUOTE && !(posted->bytes && !posted->data))
            OnResult(posted);
    }
    void OnRender(void* param) override {
        float dt = param ? *(const float*)param : 0;
        for (uint32_t i = 0; i < 4; ++i) {
            // The damper advances even when its child is missing, and hidden children move too, so
            // a panel is already in place when it is shown.
            MathSmoothDamp2(&damper[i], dt);
            if (uint32_t child = FrameGetChild(m_frameId, ChildOf(i)))
                FrameMoveTo(child, FramePoint{damper[i].value[0], damper[i].value[1]});
        }
    }
    void OnNotify(const FrameNotifyMsg* param) override {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        if (!n)
            return;
        // The sender's kind is settled first because options and panels share the notification
        // number 6.
        const bool option = n->childCode < PAY_CHILD_PANEL_FIRST;
        const bool panel  = n->childCode >= PAY_CHILD_PANEL_FIRST && n->childCode < PAY_CHILD_WAIT;
        if (option && n->notifyId == STOREPHONEOPTION_NOTIFY_PRESSED)
            Choose(n->childCode);
        else if (option && n->notifyId == STOREPHONEOPTION_NOTIFY_ASK_CHOSEN && n->data)
            *(uint32_t*)n->data = chosen == n->childCode ? 1 : 0;
        else if (panel && n->notifyId == STOREPHONEPANEL_NOTIFY_SUBMIT)
            Buy(n->childCode == PAY_CHILD_PANEL_FIRST ? 1 : 0, (const wchar_t*)n->param);
    }
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
        return static_cast<StorePhonePay*>(ctl)->OnClassMsg(hdr, param, result, answer);
    }
    bool OnClassMsg(const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        switch (hdr->msgId) {
        // Sending the same row again also restarts the page and drops the current choice.
        case STORE_MSG_BUY_ITEM: SetItem(StoreWordOf(param)); *answer = 0; return true;
        default: break;
        }
        return false;
    }
};

}  // namespace

uint32_t StorePhonePayProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<StorePhonePay>(hdr, param, result);
}
