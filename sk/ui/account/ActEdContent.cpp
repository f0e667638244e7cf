// The account content list (see ActContent.h). The tables hold the rows this
// build knows; a timed-content result is read only as far as its record
// goes.
#include "sk/ui/account/ActContent.h"

#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiUrl.h"

#include <cstring>

namespace {

// Group 1: the campaigns.
const ActContentRow GROUP1[] = {
    {0, 0, 0x1, 0, 0, 0, 0, 0, 1, 91, ACT_TEXT_NONE, 0},
    {0, 0, 0x2, 0, 0, 0, 0, 0, 2, 92, ACT_TEXT_NONE, 0},
    {0, 0, 0x4, 0, 0, 0, 0, 0, 3, 51763, ACT_TEXT_NONE, 0},
    {0, 0, 0, 0, 0x20000, 0, 0, 0, 4, 57877, ACT_TEXT_NONE, 0},
    {0, 0, 0, 0x40000000, 0, 0, 0, 0, 0, 86, ACT_TEXT_NONE, 0},
};
// Group 3: the upgrades this build knows, each with its owned text.
const ActContentRow GROUP3[] = {
    {0, 0, 0, 0, 0, 0, 0x10000000, 0, 0, 43667, 43668, 0},
};
// Takes the array by reference, so the count follows the table when rows are added, and passing a
// plain pointer does not compile.
template <typename T, uint32_t N>
constexpr uint32_t Count(const T (&)[N]) {
    return N;
}

enum : uint32_t {
    TEXT_MAJOR = 126,
    TEXT_MINOR = 127,
    TEXT_COUNTED = 120,
    TEXT_UPGRADES_ONLY = 125,
    TEXT_NO_MINOR = 124,
    TEXT_TIME_LEFT = 87,
    TEXT_ENTRY_ONE = 89,
    TEXT_ENTRY_MANY = 88,
    TEXT_LINK = 53716,
    TEXT_LINK_PORTAL = 59769,
};
enum : uint32_t {
    CHILD_TEXT_MAJOR = 0,
    CHILD_LIST_MAJOR = 1,
    CHILD_TEXT_MINOR = 2,
    CHILD_LIST_MINOR = 3,
    CHILD_LINK = 5,
    CHILD_LINK_PORTAL = 6,
};
constexpr uint32_t URL_PORTAL_CONTENT = 31;
constexpr uint32_t TIMED_ENTRIES_MAX = 64;

bool Matches(uint32_t low, uint32_t high, uint64_t flags) {
    // The high half is widened before the shift, so 0x20000 there stands for bit 49 of the flags.
    // A mask of zero places no condition; otherwise a single shared bit is enough.
    uint64_t mask = (uint64_t)high << 32 | low;
    return !mask || (mask & flags);
}

bool IsPortalKind(uint32_t kind) { return kind == 10 || kind == 12; }

// The order of the tests matters. A counted product line has both a number and a nested text, so
// nested is tested before number; the other way round the product's name would be lost.
const wchar_t* Coded(const ActContentLine& line) {
    if (line.chapter)
        return TextEncode(line.text, {TextParam(TEXT_PARAM_ID1, line.chapter)});
    if (line.nested)
        return TextEncode(line.text, {TextParam(TEXT_PARAM_NUM1, line.number),
                                      TextParam(TEXT_PARAM_CODED1, TextEncodeId(line.nested))});
    if (line.number)
        return TextEncode(line.text, {TextParam(TEXT_PARAM_NUM1, line.number)});
    return TextEncodeId(line.text);
}

// Reads the account's state once at creation, turns it into lines with ActContentFill and adds
// these to the two lists. For an account with timed content it then requests the details, and
// OnPosted appends them to the major list. m_major is kept in step with that list, so that its
// being empty shows whether a fallback line is still needed.
class CActContent : public CUiCtl {
public:
    static FrameProc BaseProc() { return CtlDefDlgProc; }

    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void OnCreate(void*) override {
        FrameCreate(m_frameId, 0, CHILD_TEXT_MAJOR, UiCtlLabelProc, TextEncodeId(TEXT_MAJOR), L"TextMajor");
        CtlTextSetFormat(Child(CHILD_TEXT_MAJOR), 8);
        FrameCreate(m_frameId, 0x20000, CHILD_LIST_MAJOR, CtlFrameListProc, nullptr, L"ListMajor");
        FrameCreate(m_frameId, 0, CHILD_TEXT_MINOR, UiCtlLabelProc, TextEncodeId(TEXT_MINOR), L"TextMinor");
        FrameCreate(m_frameId, 0x20000, CHILD_LIST_MINOR, CtlFrameListProc, nullptr, L"ListMinor");
        // GcApiGetProductCount is stored as a function, not called here; the fill calls it for the
        // products it asks about.
        m_account = {GcApiGetAccountRegion(), GcApiGetConnectionKind(), GcApiGetAccountContentFlags(0),
                     GcApiGetAccountUnlockFlags(0), GcApiGetProductCount};
        ActContentFill(m_account, &m_major, &m_minor);
        for (const ActContentLine& line : m_major)
            AddLine(CHILD_LIST_MAJOR, line);
        for (const ActContentLine& line : m_minor)
            AddLine(CHILD_LIST_MINOR, line);
        bool portal = IsPortalKind(m_account.kind);
        // Just one of the two links is created, and its child code later tells OnNotify which kind
        // it is.
        FrameCreate(m_frameId, 0, portal ? CHILD_LINK_PORTAL : CHILD_LINK, CtlTextMlProc,
                    TextEncodeId(portal ? TEXT_LINK_PORTAL : TEXT_LINK), nullptr);
        FrameApplyForm(m_frameId, L"ActEdContent");
        if (m_account.content & ACT_CONTENT_TIMED) {
            // Registered before the request, so that the answer cannot arrive unnoticed.
            FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
            GcApiGetAccountContent();
        }
    }

    void AddLine(uint32_t list, const ActContentLine& line) {
        // The counter runs on across both lists and the timed lines, so no item number is used
        // twice; the first is 1.
        CtlFrameListItem item = {0, ++m_nextItem, UiCtlLabelProc, Coded(line)};
        CtlFrameListAddItem(Child(list), item);
    }

    // {u32 error, u32 minutes left, u32 entries, then {hours, count} each}.
    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        if (!posted || posted->msgId != GCAPI_EVENT_ACCOUNT_CONTENT)
            return;
        // One answer is expected, so listening ends with the first one, whether it proves usable
        // or not.
        FrameUnregisterMsg(m_frameId, FRAME_MSG_POSTED);
        const uint32_t* words = (const uint32_t*)posted->data;
        // The size is checked before the error is read, since the three leading words take 12
        // bytes.
        if (!words || posted->bytes < 12 || words[0] != 0)
            return;
        uint32_t entries = words[2];
        // The record's own entry count is not relied on beyond its size. Example: 44 bytes hold
        // (44 - 12) / 8 = 4 entries, so a stated 10 is cut to 4; an incomplete last entry is
        // dropped, and 64 is the upper limit.
        uint32_t fit = (posted->bytes - 12) / 8;
        if (entries > fit || entries > TIMED_ENTRIES_MAX) {
            entries = fit < TIMED_ENTRIES_MAX ? fit : TIMED_ENTRIES_MAX;
        }
        if (words[1]) {
            ActContentLine left = {TEXT_TIME_LEFT, 0, 0, 0};
            // 135 minutes are shown as 2 and 15. With no minutes left there is no such line.
            AddTimed(left, words[1] / 60, words[1] % 60);
        }
        for (uint32_t i = 0; i < entries; ++i) {
            // Entry 1 is read from words 5 and 6. The record has the hours first, while the text
            // takes the count first, hence the swapped arguments below.
            uint32_t hours = words[3 + 2 * i], count = words[4 + 2 * i];
            ActContentLine line = {count == 1 ? TEXT_ENTRY_ONE : TEXT_ENTRY_MANY, 0, 0, 0};
            AddTimed(line, count, hours);
        }
        // ActContentFillFrom leaves the major list empty for a timed account without campaign
        // lines; the fallback is added here once the answer has brought no line either.
        if (m_major.empty()) {
            ActContentLine none = {ActContentNoCampaignText(m_account), 0, 0, 0};
            m_major.push_back(none);
            AddLine(CHILD_LIST_MAJOR, none);
        }
    }

    void AddTimed(const ActContentLine& line, uint32_t a, uint32_t b) {
        // Coded passes on one number at most, so the text with its two numbers is built here. The
        // line is stored all the same, to keep m_major from counting as empty.
        m_major.push_back(line);
        CtlFrameListItem item = {0, ++m_nextItem, UiCtlLabelProc,
                                 TextEncode(line.text, {TextParam(TEXT_PARAM_NUM1, a), TextParam(2, b)})};
        CtlFrameListAddItem(Child(CHILD_LIST_MAJOR), item);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->notifyId != 7)
            return;
        if (n->childCode == CHILD_LINK)
            FrameNotifyParent(m_frameId, ACTCONTENT_NOTIFY_LINK, 0, 0);
        else if (n->childCode == CHILD_LINK_PORTAL)
            UiLaunchUrlById(URL_PORTAL_CONTENT);
    }

    ActAccountState             m_account = {};
    std::vector<ActContentLine> m_major, m_minor;
    uint32_t                    m_nextItem = 0;
};

}  // namespace

// Appends the lines of the rows that apply to the account and returns whether at least one of
// those rows is not owned. Rows that are filtered out have no say in the result, and an empty
// table gives false.
bool ActContentWalk(const ActContentRow* rows, uint32_t count, const ActAccountState& a,
                    std::vector<ActContentLine>* lines) {
    bool notOwned = false;
    for (uint32_t i = 0; i < count; ++i) {
        const ActContentRow& r = rows[i];
        // A region of 32 or more has no bit in the mask, and shifting by it would be undefined, so
        // it fails every row that names regions. The kind is treated the same way below.
        if (r.regionMask && (a.region >= 32 || !(r.regionMask & (1u << a.region))))
            continue;
        if (r.kindMask && (a.kind >= 32 || !(r.kindMask & (1u << a.kind))))
            continue;
        if (!Matches(r.contentLow, r.contentHigh, a.content) || !Matches(r.unlockLow, r.unlockHigh, a.unlock))
            continue;
        // A row with exactly this content mask adds no line and does not count as missing, even
        // when it matches the account.
        if (r.contentLow == 0 && r.contentHigh == 0x40000000)
            continue;
        uint64_t owned = (uint64_t)r.ownedHigh << 32 | r.ownedLow;
        // One shared bit makes the row owned. A row whose owned mask is zero can therefore never
        // be owned.
        bool     isOwned = (owned & a.unlock) != 0;
        uint32_t text = isOwned ? r.ownedText : r.text;
        // Without a text the row stays out of the list but still counts towards the returned
        // value.
        if (text != ACT_TEXT_NONE)
            lines->push_back({text, r.chapter, 0, 0});
        notOwned = notOwned || !isOwned;
    }
    return notOwned;
}

// The first match wins: an account of a portal kind gets its text whatever products it has, and
// one with both products gets the text for 68. A null productCount leads to the general text.
uint32_t ActContentNoCampaignText(const ActAccountState& a) {
    if (IsPortalKind(a.kind))
        return 59770;
    if (a.productCount && a.productCount(68))
        return 82857;
    if (a.productCount && a.productCount(70))
        return 91381;
    return 123;
}

void ActContentFillFrom(const ActContentRow* group1, uint32_t count1, const ActContentRow* group0, uint32_t count0,
                        const ActContentRow* group3, uint32_t count3, const ActProductRow* products,
                        uint32_t productCount, const ActAccountState& a, std::vector<ActContentLine>* major,
                        std::vector<ActContentLine>* minor) {
    // The lines are appended in the order of these calls, which is the order shown. Only groups 1
    // and 3 have their result used.
    bool campaignsMissing = ActContentWalk(group1, count1, a, major);
    ActContentWalk(group0, count0, a, minor);
    bool upgradesMissing = ActContentWalk(group3, count3, a, minor);
    for (uint32_t i = 0; i < productCount; ++i) {
        const ActProductRow& p = products[i];
        uint32_t owned = a.productCount ? a.productCount(p.product) : 0;
        if (!owned || !p.text)
            continue;
        // With the count shown, the product's text goes into the nested field and the number owned
        // beside it, which Coded turns into one text.
        if (p.showCount)
            minor->push_back({TEXT_COUNTED, 0, owned, p.text});
        else
            minor->push_back({p.text, 0, 0, 0});
    }
    // Comes before the test for an empty list, because this line also counts as content and keeps
    // the no-campaign text away.
    if (upgradesMissing && !campaignsMissing)
        major->push_back({TEXT_UPGRADES_ONLY, 0, 0, 0});
    // For timed content the decision is left to OnPosted, as lines may still follow.
    if (major->empty() && !(a.content & ACT_CONTENT_TIMED))
        major->push_back({ActContentNoCampaignText(a), 0, 0, 0});
    if (minor->empty())
        minor->push_back({TEXT_NO_MINOR, 0, 0, 0});
}

void ActContentFill(const ActAccountState& a, std::vector<ActContentLine>* major, std::vector<ActContentLine>* minor) {
    // Group 0 and the products are passed as null with a count of 0, so their loops never run and
    // the pointers are not read.
    ActContentFillFrom(GROUP1, Count(GROUP1), nullptr, 0, GROUP3, Count(GROUP3), nullptr, 0, a, major, minor);
}

uint32_t ActEdContentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActContent>(hdr, param, result);
}
