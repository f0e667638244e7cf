// The account promotion window: its variant, its texts by type, the
// countdown and the link.
#include "sk/ui/game/GmPromotion.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/account/AccountCli.h"
#include "sk/const/ConstText.h"
#include "sk/const/ConstTime.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiUrl.h"

#include <algorithm>
#include <string>

const char GM_PROMOTION_URL_STORE[] = "https://store.skarnhold.com/";
const char GM_PROMOTION_URL_OFFER[] = "https://store.skarnhold.com/offers/";

namespace {

constexpr uint32_t TEXT_STYLES = 0x280;
constexpr uint32_t VARIANT_OWN = 78;   // the variant with texts of its own and no second part
constexpr uint32_t VARIANT_TWO_PAGES = 79, VARIANT_ONE_PAGE = 81;
constexpr float    TICK_SECONDS = 1.0f;
constexpr uint32_t SECONDS_SHOWN_BELOW = 60;
// Seconds from 1601-01-01 (the clock's epoch) to 2001-01-01 (the record's).
constexpr uint64_t SECONDS_1601_TO_2001 = 12622780800ull;
// The clock counts in units of 100 nanoseconds.
constexpr uint64_t TICKS_PER_SECOND = 10000000ull;

enum : uint32_t {
    TEXT_TITLE_OWN = 82404, TEXT_TITLE_VARIANT = 82405, TEXT_TITLE = 81955,
    TEXT_TIMED_OWN = 82799, TEXT_TIMED = 81953,
    TEXT_COUNTDOWN_OWN = 82800, TEXT_COUNTDOWN = 81954, TEXT_COUNTDOWN_FLAG = 83571,
    TEXT_SECOND = 82406, TEXT_OFFER_TWO_PAGES = 82767, TEXT_OFFER_ONE_PAGE = 91505, TEXT_MORE = 82765,
};

// The encoders' result is tested for null before a string is built from it, so a missing text
// becomes an empty one.
std::wstring Copy(CodedString text) { return text ? std::wstring(text) : std::wstring(); }

// Holds only a pointer into the string, so the string must outlive the encode call. This is why
// callers keep names and dates in locals instead of passing temporaries.
TextParam Coded(uint32_t index, const std::wstring& text) { return TextParam(TEXT_PARAM_CODED1 + index, text.c_str()); }

// OnCreate reads the record and picks the variant once; Update then builds the whole text anew on
// each tick and sets the next timer. The type selects the text builder, the variant selects the
// wording inside it and what a click on the link does, and the row selects the promotion in the
// constant tables.
class CGmPromotion : public CUiCtl {
public:
    void OnCreate(void* record) override {
        const GmPromotionCreate* create = (const GmPromotionCreate*)CreateParam(record);
        ASSERT(create && create->type <= GM_PROMOTION_COUNTDOWN);
        const uint32_t* words = (const uint32_t*)create->record;
        m_type = create->type;
        m_variant = GmPromotionChooseVariant();
        // The first word is the row for each type. The second is the seconds left for the timed
        // and countdown types, the third the countdown's flag and the fourth the timed type's end.
        // Only the words a type uses are read, so a plain record needs just one.
        if (words) {
            m_row = words[0];
            if (m_type != GM_PROMOTION_PLAIN)
                m_secondsLeft = (float)words[1];
            if (m_type == GM_PROMOTION_TIMED)
                m_endTime = words[3];
            if (m_type == GM_PROMOTION_COUNTDOWN)
                m_flag = words[2];
        }
        // A flagged countdown shows the account's current promotion in place of the record's row.
        // ACCOUNT_PROMOTIONS, one past the last row, means there is none, and the record's row
        // then stays.
        if (m_type == GM_PROMOTION_COUNTDOWN && m_flag) {
            uint32_t current = AccountCliGetPromotion();
            if (current != ACCOUNT_PROMOTIONS)
                m_row = current;
        }
        FrameCreate(m_frameId, TEXT_STYLES, GM_PROMOTION_CHILD_TEXT, CtlTextMlProc, nullptr, L"Text");
        // The table lookups in the text builders need a valid row. Returning here also leaves the
        // timer unset, so no later Update can reach them.
        if (m_row >= ACCOUNT_PROMOTIONS) {
            LogMsg(2, "Promotion window: promotion row %u is not in the table: no text", m_row);
            return;
        }
        // An elapsed time of 0 fills in the text without using up time and starts the timer where
        // one is needed. The text child must exist by now.
        Update(0.0f);
    }

    void OnTimer(const FrameMsgTimer* timer) override {
        if (timer && timer->code == GM_PROMOTION_TIMER)
            Update(timer->elapsed);
    }

    void OnSize(void* record) override {
        const FrameSizeMsg* size = (const FrameSizeMsg*)record;
        if (uint32_t text = Text(); text && size)
            FrameSetRect(text, {0, 0}, {size->contentWidth, size->contentHeight});
    }
    void OnMeasure(void* record) override {
        FrameMeasureMsg* m = (FrameMeasureMsg*)record;
        if (!m || !m->wanted || !Text())
            return;
        *m->wanted = FrameMeasureSize(Text(), {GM_PROMOTION_MEASURE_WIDTH, m->height});
        Answer(1);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        // Only a click on a link in the text child goes further; other notifications are ignored.
        if (!n || n->childCode != GM_PROMOTION_CHILD_TEXT || n->notifyId != CTL_TEXTML_NOTIFY_LINK)
            return;
        // The link's own words are never read: the pages are ours.
        if (m_variant == VARIANT_TWO_PAGES) {
            UiLaunchUrl(GM_PROMOTION_URL_STORE);
            UiLaunchUrl(GM_PROMOTION_URL_OFFER);
            return;
        }
        if (m_variant == VARIANT_ONE_PAGE) {
            UiLaunchUrl(GM_PROMOTION_URL_STORE);
            return;
        }
        FrameBroadcastMsg(UI_MSG_SHOW_RETURN_PROMPT, (void*)(uintptr_t)1, nullptr);
        // Comes last, since the object must not be used after its frame is destroyed. The variants
        // with pages of their own return earlier and leave the window open.
        FrameDestroy(m_frameId);
    }

private:
    uint32_t Text() const { return FrameGetChild(m_frameId, GM_PROMOTION_CHILD_TEXT); }

    void Update(float elapsed) {
        // Neither a negative elapsed time nor a late tick can spoil the count: 5.0 less 1.2 leaves
        // 3.8, and 0.5 less 1.2 leaves 0.
        m_secondsLeft = std::max(m_secondsLeft - std::max(elapsed, 0.0f), 0.0f);
        std::wstring text;
        switch (m_type) {
        case GM_PROMOTION_PLAIN: text = PlainText(); break;
        case GM_PROMOTION_TIMED: text = TimedText(); break;
        default: text = CountdownText(); break;
        }
        CtlTextMlSetCodedText(Text(), text.c_str());
        // Set again after each update while time is left. The update that reaches 0 still shows
        // its text and then lets the timer end; a plain window never starts one.
        if (m_type != GM_PROMOTION_PLAIN && m_secondsLeft > 0.0f)
            FrameSetTimer(m_frameId, GM_PROMOTION_TIMER, TICK_SECONDS);
    }

    // This and the two lookups below index by m_row, which OnCreate has checked before the first
    // Update.
    uint32_t     Number() const { return ConstAccountPromotionNumber(m_row); }
    std::wstring Name() const { return Copy(TextEncodeId(ConstAccountPromotionName(m_row, m_variant))); }
    std::wstring Second() const { return Copy(TextEncodeId(ConstAccountPromotionText(m_row, m_variant))); }

    // The offer line of the variants with pages of their own; empty for the others.
    std::wstring Offer(const std::wstring& text) const {
        uint32_t id = 0;
        if (m_variant == VARIANT_TWO_PAGES)
            id = TEXT_OFFER_TWO_PAGES;
        else if (m_variant == VARIANT_ONE_PAGE)
            id = TEXT_OFFER_ONE_PAGE;
        // Without an offer id the text is returned unchanged, so callers can pass any variant.
        if (!id)
            return text;
        return Copy(TextEncodeAppend(text.c_str(), id,
                                     {TextParam(TEXT_PARAM_NUM1, ConstAccountPromotionCatalogueNumber(m_variant))}));
    }
    // The second part every variant but 78 gets: the variant's second text,
    // then its offer line or the general one.
    std::wstring SecondPart(const std::wstring& text) const {
        // Variant 78 has its wording in the first part already and gets nothing appended.
        if (m_variant == VARIANT_OWN)
            return text;
        std::wstring second = Second();
        std::wstring out = Copy(TextEncodeAppend(text.c_str(), TEXT_SECOND, {Coded(0, second)}));
        if (m_variant == VARIANT_TWO_PAGES || m_variant == VARIANT_ONE_PAGE)
            return Offer(out);
        return Copy(TextEncodeAppendId(out.c_str(), TEXT_MORE));
    }

    std::wstring PlainText() const {
        // The own variant is tested first; the range from 79 up to the last variant shares one
        // title, and no variant at all uses the general one.
        bool     variant = m_variant >= VARIANT_TWO_PAGES && m_variant <= GM_PROMOTION_VARIANT_LAST;
        uint32_t title = m_variant == VARIANT_OWN ? (uint32_t)TEXT_TITLE_OWN
                       : variant                 ? (uint32_t)TEXT_TITLE_VARIANT
                                                 : (uint32_t)TEXT_TITLE;
        std::wstring name = Name(), second = Second();
        std::wstring text = Copy(TextEncode(title, {TextParam(TEXT_PARAM_NUM1, Number()), Coded(0, name),
                                                    Coded(1, second)}));
        return Offer(text);
    }

    std::wstring TimedText() const {
        // The widening to 64 bits has to come before the sum, which does not fit in 32. The epoch
        // is shifted in seconds and then scaled: an end of 86400 becomes 12622867200 seconds, or
        // 126228672000000000 ticks, which is 2001-01-02.
        uint64_t     end = ((uint64_t)m_endTime + SECONDS_1601_TO_2001) * TICKS_PER_SECOND;
        std::wstring name = Name(), date = Copy(ConstTimeFormatDayDate(end));
        std::wstring left = Copy(ConstTimeFormatHoursMinutes(SecondsShown()));
        std::wstring text = Copy(TextEncode(m_variant == VARIANT_OWN ? TEXT_TIMED_OWN : TEXT_TIMED,
                                            {TextParam(TEXT_PARAM_NUM1, Number()), Coded(0, name), Coded(1, date),
                                             Coded(2, left)}));
        return SecondPart(text);
    }

    std::wstring CountdownText() const {
        std::wstring name = Name();
        // With the flag set the text shows no time left and gets no second part.
        if (m_flag) {
            std::wstring second = Second();
            return Copy(TextEncode(TEXT_COUNTDOWN_FLAG,
                                   {TextParam(TEXT_PARAM_NUM1, Number()), Coded(0, name), Coded(1, second)}));
        }
        uint32_t     seconds = SecondsShown();
        // 59 seconds are shown by the elapsed format, 60 and more as hours and minutes.
        std::wstring left = Copy(seconds < SECONDS_SHOWN_BELOW ? ConstTimeFormatElapsed(seconds, 0)
                                                               : ConstTimeFormatHoursMinutes(seconds));
        std::wstring text = Copy(TextEncode(m_variant == VARIANT_OWN ? TEXT_COUNTDOWN_OWN : TEXT_COUNTDOWN,
                                            {TextParam(TEXT_PARAM_NUM1, Number()), Coded(0, name), Coded(1, left)}));
        return SecondPart(text);
    }

    // Drops the fraction, so 59.9 shows as 59. Update keeps the value at 0 or above, which the
    // conversion to unsigned needs.
    uint32_t SecondsShown() const { return (uint32_t)m_secondsLeft; }

    uint32_t m_type = 3;
    uint32_t m_variant = GM_PROMOTION_VARIANT_NONE;
    // Starts as an invalid row, so a window created without a record shows no text unless a
    // flagged countdown supplies one.
    uint32_t m_row = ACCOUNT_PROMOTIONS;
    float    m_secondsLeft = 0.0f;
    uint32_t m_endTime = 0;
    uint32_t m_flag = 0;
};

}  // namespace

uint32_t GmPromotionChooseVariant() {
    // The lowest variant with a product wins when the account has several. The product number is
    // the variant less a fixed offset.
    for (uint32_t v = GM_PROMOTION_VARIANT_FIRST; v <= GM_PROMOTION_VARIANT_LAST; ++v)
        if (GcApiGetProductCount(v - GM_PROMOTION_PRODUCT_OFFSET))
            return v;
    return GM_PROMOTION_VARIANT_NONE;
}

uint32_t GmPromotionProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmPromotion>(hdr, param, result);
}
