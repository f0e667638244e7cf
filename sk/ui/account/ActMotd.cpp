// The message-of-the-day panel ("Motd") and its rules (see ActMotd.h).
#include "sk/ui/account/ActMotd.h"

#include "base/os/Err.h"
#include "base/os/win32/OsTime.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Log.h"
#include "base/rtl/Time.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/ConstTime.h"
#include "sk/net/cli/GcApi.h"
#include "sk/ui/account/ActDialogs.h"
#include "sk/ui/account/UiLoginPrivate.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/shared/UiSound.h"
#include "sk/ui/shared/UiUrl.h"

#include <cwctype>

namespace {

// --- The rules ---------------------------------------------------------------------------

struct Keyword {
    const wchar_t* token;
    uint32_t       bit;
};
// The low bits stand for languages and those from 0x10000 up for territories. They have to agree
// with the shifts in ActMotdMask, or a section would match the wrong players.
constexpr Keyword KEYWORDS[] = {
    {L"LangEnglish", 0x1},       {L"LangKorean", 0x2},      {L"LangFrench", 0x4},    {L"LangGerman", 0x8},
    {L"LangItalian", 0x10},      {L"LangSpanish", 0x20},    {L"LangCHT", 0x40},      {L"LangCHS", 0x80},
    {L"LangJPN", 0x100},         {L"LangPolish", 0x200},    {L"LangRussian", 0x400}, {L"LocAmerica", 0x10000},
    {L"LocKorea", 0x20000},      {L"LocEurope", 0x40000},   {L"LocCHT", 0x80000},    {L"LocJPN", 0x100000},
    {L"LocCHS", 0x200000},       {L"LocCHN", 0x400000},
};
// These equal the counts of Loc and Lang keywords above, so a mask never holds a bit that no
// keyword names.
constexpr uint32_t TERRITORIES = 7, TEXT_LANGUAGES = 11;
constexpr const wchar_t* CHAT_FILTER_SECTION = L"ChatFilter";
// Values a key may hold that the entry joins again (a text with commas).
constexpr uint32_t VALUES_MAX = 256;

// A yearly window: start and end month, day and hour (UTC); an end month
// below the start month lies in the next year.
struct Yearly {
    uint8_t  startMonth, startDay, startHour, endMonth, endDay, endHour;
    uint32_t headerText, bodyText;
};
// The order of rows is the order of display when windows overlap. On 16 April both the 3 to 17
// April row and the 15 April to 6 May row hold, and 99841 is listed before 99843. The turn of the
// year takes two rows with the same texts, one that starts in December and one for 1 and 2
// January.
constexpr Yearly YEARLY[ACTMOTD_YEARLY_ENTRIES] = {
    {1, 24, 20, 2, 7, 20, 99835, 99836},    {6, 20, 19, 7, 4, 19, 99845, 99846},
    {10, 11, 19, 11, 2, 20, 99855, 99856},  {12, 12, 20, 1, 2, 20, 99859, 99860},
    {1, 1, 0, 1, 2, 20, 99859, 99860},      {3, 7, 19, 3, 21, 19, 99837, 99838},
    {4, 1, 7, 4, 2, 7, 99839, 99840},       {4, 3, 19, 4, 17, 19, 99841, 99842},
    {4, 15, 19, 5, 6, 19, 99843, 99844},    {7, 17, 19, 7, 31, 19, 99847, 99848},
    {8, 18, 19, 9, 1, 19, 99849, 99850},    {9, 6, 19, 9, 20, 19, 99851, 99852},
    {10, 1, 7, 11, 1, 8, 99853, 99854},     {11, 14, 20, 11, 28, 20, 99857, 99858},
};

struct Rotation {
    uint32_t value, headerText, bodyText;
};
constexpr Rotation ROTATION_A[] = {{24, 100075, 100076}, {12, 100069, 100070},  {25, 100073, 100074},
                                   {23, 100081, 100082}, {128, 100085, 100086}, {129, 100079, 100080},
                                   {130, 100071, 100072}, {131, 100077, 100078}, {132, 100083, 100084}};
constexpr Rotation ROTATION_B[] = {{28, 100057, 100058}, {9, 100065, 100066},  {14, 100063, 100064},
                                   {92, 100067, 100068}, {6, 100059, 100060}, {30, 100061, 100062}};

// Compares without regard to case.
bool SameNoCase(const wchar_t* a, const wchar_t* b) {
    for (; *a && *b; ++a, ++b)
        if (towlower(*a) != towlower(*b))
            return false;
    // The loop ends at the end of the shorter string, so the strings are equal only if both ended
    // there: "LocCH" does not match "LocCHT".
    return *a == *b;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// The file time of a UTC date of the given year; 0 when it does not convert.
uint64_t DateTime(uint32_t year, uint32_t month, uint32_t day, uint32_t hour) {
    OsTimeDesc desc = {year, month, day, 0, hour, 0, 0};
    return OsTimeFromDesc(&desc);
}

// Every value of the key joined again by commas ("" when it has none).
std::wstring JoinedValue(HProfile profile, const wchar_t* section, const wchar_t* key) {
    std::wstring text;
    for (uint32_t index = 0; index < VALUES_MAX; ++index) {
        const wchar_t* value = ProfileGetString(profile, section, key, nullptr, index);
        if (!value)
            break;
        // The comma depends on the index, not on the text so far, so empty values keep their
        // place: "a", "" and "b" give "a,,b".
        if (index)
            text += L',';
        text += value;
    }
    return text;
}

// Adds at most one item, from the first row with this value. A value without a row adds nothing,
// which is a normal outcome and is not logged.
void AddRotation(const Rotation* table, uint32_t count, uint32_t value, std::vector<ActMotdItem>* items) {
    for (uint32_t i = 0; i < count; ++i) {
        if (table[i].value == value) {
            ActMotdItem item;
            item.headerText = table[i].headerText;
            item.bodyText   = table[i].bodyText;
            items->push_back(item);
            return;
        }
    }
}

}  // namespace

// Territory 2 with language 3 gives 0x40000 | 0x8 = 0x40008, the bits of LocEurope and LangGerman.
// A territory outside 0..6 counts as 0, while a language outside 0..10 adds no bit, so sections
// that ask for a language in "exact" then fail.
uint32_t ActMotdMask(int32_t territory, uint32_t textLanguage) {
    uint32_t t = territory < 0 || (uint32_t)territory >= TERRITORIES ? 0 : (uint32_t)territory;
    return (0x10000u << t) | (textLanguage < TEXT_LANGUAGES ? 1u << textLanguage : 0u);
}

// Bits are added to what *mask already holds, so the caller must set it to 0 first. On failure the
// bits of the tokens before the unknown one stay in it, so the value is of use only when the
// result is true.
bool ActMotdParseTokens(const wchar_t* list, uint32_t* mask) {
    ASSERT(mask);
    if (!list)
        return true;
    wchar_t token[ACTMOTD_TOKEN_MAX + 1];
    for (const wchar_t* at = list; *at;) {
        while (IsBlank(*at))
            ++at;
        if (!*at)
            break;
        uint32_t length = 0;
        // The whole token is consumed even when only its first 255 characters are stored;
        // otherwise its tail would be read as another token. Only blanks and tabs end a token, so
        // two keywords joined by a comma count as one unknown token.
        for (; *at && !IsBlank(*at); ++at)
            if (length < ACTMOTD_TOKEN_MAX)
                token[length++] = *at;
        token[length] = 0;
        const Keyword* found = nullptr;
        for (const Keyword& k : KEYWORDS)
            if (SameNoCase(k.token, token))
                found = &k;
        if (!found) {
            LogMsg(2, L"Unknown flag token '%s' in MotD file", token);
            return false;
        }
        *mask |= found->bit;
    }
    return true;
}

// An empty list sets no condition. With mask 0x40008, exact 0x40000 and partial 0x9 apply, since
// bit 0x8 is shared. Two languages in "exact" can never apply, because a mask has at most one
// language bit; alternatives belong in "partial".
bool ActMotdApplies(uint32_t exact, uint32_t partial, uint32_t mask) {
    return (exact & mask) == exact && (partial == 0 || (partial & mask) != 0);
}

void ActMotdAddFromProfile(HProfile profile, uint32_t mask, std::vector<ActMotdItem>* items) {
    HProfSectionEnum sections = ProfileSectionEnumCreate(profile);
    while (const wchar_t* section = ProfileSectionEnumNext(sections)) {
        if (SameNoCase(section, CHAT_FILTER_SECTION))
            continue;
        uint32_t exact = 0, partial = 0;
        // A bad "exact" list ends the test before "partial" is read, so a skipped section logs one
        // line at most. A missing key joins to "", which parses to 0 and so sets no condition.
        if (!ActMotdParseTokens(JoinedValue(profile, section, L"exact").c_str(), &exact) ||
            !ActMotdParseTokens(JoinedValue(profile, section, L"partial").c_str(), &partial))
            continue;
        if (!ActMotdApplies(exact, partial, mask))
            continue;
        // The text ids keep their default ACTMOTD_TEXT_NONE, which is what makes ItemText show
        // these literal strings.
        ActMotdItem item;
        item.header = JoinedValue(profile, section, L"header");
        item.body   = JoinedValue(profile, section, L"text");
        items->push_back(item);
    }
    HandleClose(sections);
}

void ActMotdAddYearly(uint64_t now, std::vector<ActMotdItem>* items) {
    OsTimeDesc today = {};
    OsTimeGetDesc(now, &today);
    for (const Yearly& y : YEARLY) {
        // The start is always taken in the current year. For the December row the end month 1 is
        // below 12, so in 2020 the window ends on 2 January 2021. From 1 January on, that row
        // already means the coming December, and the separate January row takes over.
        uint32_t endYear = today.year + (y.endMonth < y.startMonth ? 1 : 0);
        uint64_t start   = DateTime(today.year, y.startMonth, y.startDay, y.startHour);
        uint64_t end     = DateTime(endYear, y.endMonth, y.endDay, y.endHour);
        if (start < now && now < end) {
            ActMotdItem item;
            item.headerText = y.headerText;
            item.bodyText   = y.bodyText;
            items->push_back(item);
        }
    }
}

void ActMotdAddWeekly(uint32_t rotationA, uint32_t rotationB, std::vector<ActMotdItem>* items) {
    AddRotation(ROTATION_A, sizeof(ROTATION_A) / sizeof(ROTATION_A[0]), rotationA, items);
    AddRotation(ROTATION_B, sizeof(ROTATION_B) / sizeof(ROTATION_B[0]), rotationB, items);
}

std::vector<ActMotdItem> ActMotdCollect(HProfile profile, uint32_t mask, uint64_t now, uint32_t minutes) {
    std::vector<ActMotdItem> items;
    if (profile)
        ActMotdAddFromProfile(profile, mask, &items);
    ActMotdAddYearly(now, &items);
    ActMotdAddWeekly(ConstWeeklyRotationAAt(minutes), ConstWeeklyRotationBAt(minutes), &items);
    // Set last, once the order is final, so exactly one entry starts open whichever source
    // supplied it. The test is needed because front() of an empty vector is undefined.
    if (!items.empty())
        items.front().first = true;
    return items;
}

namespace {

// --- An announcement ---------------------------------------------------------------------

constexpr uint32_t ENTRY_BUTTON = 0, ENTRY_HEADER = 1, ENTRY_BODY = 2;
constexpr uint32_t HEADER_STYLES = 0x300, BODY_STYLES = 0x301;
constexpr uint32_t LANGUAGE_CHT = 6, TEXT_FORMAT = 272, TEXT_LITERAL = 8;
constexpr uint32_t CLICK_SOUND_FILE = 96693;
constexpr float    TEXT_WIDTH = 310, HEADER_X = 20, HEADER_TOP = 10, BODY_GAP = 10, BUTTON_SIZE = 16;
constexpr float    MEASURE_HEIGHT = 10000;
constexpr uint32_t LINK_CHARS = 257;  // 256 and the terminator

// Header and body each choose by their own id. Literal text is passed as a parameter of the text
// TEXT_LITERAL, since the controls take coded strings.
CodedString ItemText(const std::wstring& text, uint32_t id) {
    return id == ACTMOTD_TEXT_NONE ? TextEncode(TEXT_LITERAL, {TextParam(TEXT_PARAM_STR1, text.c_str())})
                                   : TextEncodeId(id);
}

// One announcement that folds: an expand button, a header that acts as a link, and a body shown
// only while open. User actions and the initial state all go through SetExpanded, which keeps the
// flag, the button and the body in step.
class CActMotdEntry : public CUiCtlArranged {
public:
    // The item belongs to the caller and is read only during creation; no pointer to it is kept.
    void OnCreate(void* record) override {
        const ActMotdItem* item = (const ActMotdItem*)CreateParam(record);
        ASSERT(item && "item");
        const bool cht = TextGetLanguage() == LANGUAGE_CHT;
        FrameCreate(m_frameId, 0, ENTRY_BUTTON, UiCtlBtnExpandProc, nullptr, nullptr);
        uint32_t header = FrameCreate(m_frameId, HEADER_STYLES, ENTRY_HEADER, CtlTextMlProc,
                                      ItemText(item->header, item->headerText), nullptr);
        FrameSetTextStyle(header, cht ? 1 : 7);
        CtlTextMlSetLinkHoverColor(header, cht ? 0xFFFFFFFF : 0xFFF0F0F0);
        CtlTextMlSetFormat(header, TEXT_FORMAT);
        FrameCreate(m_frameId, BODY_STYLES, ENTRY_BODY, CtlTextMlProc, ItemText(item->body, item->bodyText), nullptr);
        // This comes after the children are created, because SetExpanded looks up the body and the
        // button by their codes.
        SetExpanded(item->first);
    }
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        if (n->childCode == ENTRY_BUTTON &&
            (n->notifyId == CTLBTN_NOTIFY_CHECKED || n->notifyId == CTLBTN_NOTIFY_UNCHECKED)) {
            // The button reports the state it has changed to, so that state is taken over. A click
            // on the header carries no state and toggles the current one instead.
            Click(n->notifyId == CTLBTN_NOTIFY_CHECKED);
        } else if (n->childCode == ENTRY_HEADER && n->notifyId == CTL_TEXTML_NOTIFY_LINK) {
            Click(!m_expanded);
        } else if (n->childCode == ENTRY_BODY && n->notifyId == CTL_TEXTML_NOTIFY_LINK) {
            OpenLink(n->childId, n->param);
        }
    }
    // Answers the query for the open state with 1 or 0. Other messages, and a query without a
    // place for the result, return false and are left unhandled here.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void*, void* result, uint32_t* answer) {
        if (hdr->msgId != ACTMOTD_ENTRY_MSG_IS_EXPANDED || !result)
            return false;
        *(uint32_t*)result = static_cast<CActMotdEntry*>(ctl)->m_expanded ? 1 : 0;
        *answer            = 1;
        return true;
    }

private:
    void Click(bool expanded) {
        UiSoundPlayFile(CLICK_SOUND_FILE, 0);
        SetExpanded(expanded);
    }
    void SetExpanded(bool expanded) {
        m_expanded = expanded;
        FrameShow(FrameGetChild(m_frameId, ENTRY_BODY), expanded ? 1 : 0);
        // After a click on the button the two already agree and nothing is set. After a click on
        // the header, or at creation, the button has to be brought in line.
        if (uint32_t button = FrameGetChild(m_frameId, ENTRY_BUTTON))
            if ((CtlBtnGetChecked(button) != 0) != expanded)
                CtlBtnSetChecked(button, expanded ? 1 : 0);
        // The wanted height depends on m_expanded, so the old layout no longer fits.
        FrameInvalidateSize(m_frameId);
    }
    // The anchor's parameter is the preferred target; if it is empty, the anchor's visible text is
    // used. When both are empty nothing is opened.
    static void OpenLink(uint32_t body, uint32_t anchor) {
        // Zeroed so that the tests of link[0] have a defined value even if a call writes nothing.
        wchar_t link[LINK_CHARS] = {};
        CtlTextMlGetAnchorParam(body, anchor, LINK_CHARS, link);
        if (!link[0])
            CtlTextMlGetAnchorText(body, anchor, LINK_CHARS, link);
        link[LINK_CHARS - 1] = 0;
        if (link[0])
            UiLaunchUrlWide(link);
    }
    // Texts are measured 310 wide, or as wide as a narrower list leaves them.
    void Arrange(float width, float height, FrameSize* wanted) override {
        // A width of 200 leaves 180 for the text and a width of 400 gives the full 310. A width of
        // 20 or less, such as 0, also gives 310, so the text is never measured with a zero or
        // negative width.
        const float text = width > HEADER_X && width - HEADER_X < TEXT_WIDTH ? width - HEADER_X : TEXT_WIDTH;
        uint32_t    header = FrameGetChild(m_frameId, ENTRY_HEADER), body = FrameGetChild(m_frameId, ENTRY_BODY);
        FrameSize   h = header ? FrameMeasureSize(header, {text, MEASURE_HEIGHT}) : FrameSize{0, 0};
        FrameSize   b = body && m_expanded ? FrameMeasureSize(body, {text, MEASURE_HEIGHT}) : FrameSize{0, 0};
        // With wanted set this only measures and moves nothing. A header 20 high and a body 50
        // high want 20 + 20 + 60 = 100 when open and 40 when closed.
        if (wanted) {
            *wanted = {h.width, h.height + 2 * HEADER_TOP + (m_expanded ? b.height + BODY_GAP : 0)};
            return;
        }
        // Heights count up from the bottom edge. In an open entry 100 high, the 20 high header
        // starts at 70 and the 50 high body at 70 - 10 - 50 = 10, which leaves the same margin
        // below as above.
        float headerBottom = height - HEADER_TOP - h.height;
        if (header)
            FrameSetRect(header, {HEADER_X, headerBottom}, h);
        if (body && m_expanded)
            FrameSetRect(body, {HEADER_X, headerBottom - BODY_GAP - b.height}, b);
        if (uint32_t button = FrameGetChild(m_frameId, ENTRY_BUTTON))
            FrameSetRect(button, {0, headerBottom}, {BUTTON_SIZE, BUTTON_SIZE});
    }

    // Written only by SetExpanded; Arrange, the header click and ClassMsg read it.
    bool m_expanded = false;
};

uint32_t ActMotdEntryProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActMotdEntry>(hdr, param, result);
}

// --- The panel -----------------------------------------------------------------------------

constexpr uint32_t PANEL_ANNOUNCE = 0, PANEL_LIST = 1;
constexpr uint32_t ANNOUNCE_TEXT = 33250, ANNOUNCE_TEXT_STYLE = 8, LIST_STYLES = CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
constexpr uint32_t BORDER_FILE = 164437, BORDER_LAYER = 7, MOTD_FILE = 10;
constexpr float    FADE_SECONDS = 0.25f, INSET = 16;
constexpr const wchar_t* FORM = L"Motd";

// The panel around the list of entries. It keeps no announcements itself: Refill collects them
// anew at creation, on a language change and on the two posted events, and the panel is faded in
// only when there is something to show.
class CActMotd : public CUiCtl {
public:
    void OnCreate(void*) override {
        uint32_t announce =
            FrameCreate(m_frameId, 0, PANEL_ANNOUNCE, CtlTextProc, TextEncodeId(ANNOUNCE_TEXT), L"Announce");
        FrameSetTextStyle(announce, ANNOUNCE_TEXT_STYLE);
        FrameCreate(m_frameId, LIST_STYLES, PANEL_LIST, UiCtlViewProc, nullptr, L"List");
        // Starts invisible, so a panel without announcements never appears; only the end of Refill
        // fades it in.
        FrameSetOpacity(m_frameId, 0);
        FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
        FrameRegisterMsg(m_frameId, FRAME_MSG_POSTED);
        // Needs the list child created above, since Refill looks it up to make its page.
        Refill();
        FrameApplyForm(m_frameId, FORM);
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Layers arrive as a bit mask: layer 7 is bit 0x80. The border is drawn only in the pass
        // that includes it.
        if (paint && (paint->layers & (1u << BORDER_LAYER)))
            UiArtGrid(m_frameId, paint->frame, BORDER_FILE, 128, 128, BORDER_LAYER);
    }
    void OnQueryRect(float* insets) override {
        UiSetInsets(insets, INSET, INSET, INSET, INSET);
        Answer(1);
    }
    // The language is part of the mask, so different file sections may apply, not just different
    // wording.
    void OnLanguageChanged(void*) override { Refill(); }
    void OnPosted(void* record) override {
        const FramePostedMsg* posted = (const FramePostedMsg*)record;
        // The message file comes from the server, so a file event may bring new content. The event
        // does not say here which file it was, and the list is rebuilt for each one.
        if (posted && (posted->msgId == GCAPI_EVENT_HELLO || posted->msgId == GCAPI_EVENT_SERVER_FILE))
            Refill();
    }

private:
    void Refill() {
        FrameFade(m_frameId, 1, 0, FADE_SECONDS, 0);
        int32_t territory = UiLoginClientTerritory();
        // Without a known territory no mask is built. The panel stays faded out until a later
        // event calls Refill again.
        if (territory == -1)
            return;
        uint32_t mask    = ActMotdMask(territory, TextGetLanguage());
        HProfile profile = OpenFile();
        uint32_t list    = FrameGetChild(m_frameId, PANEL_LIST);
        // Each refill fills a page of its own, so entries are not appended to those of the refill
        // before and their codes can start at 0 again.
        uint32_t page    = list ? CtlViewCreatePage(list, CtlViewChild{0, CtlFrameListProc, nullptr}) : 0;
        std::vector<ActMotdItem> items = ActMotdCollect(profile, mask, TimeGetFileTime(), TimeGetMinutes());
        // The profile can be closed before the entries are made, because the items hold their own
        // copies of its strings.
        if (profile)
            HandleClose(profile);
        uint32_t code = 0;
        for (const ActMotdItem& item : items) {
            // The entry receives a pointer into items, which lives until Refill returns.
            // CActMotdEntry::OnCreate reads its texts and the first flag through it.
            CtlFrameListItem add = {0, code++, ActMotdEntryProc, &item};
            if (page)
                FrameSendMsg(page, CTL_FRAMELIST_MSG_ADD_ITEM, &add, nullptr);
        }
        if (!items.empty())
            FrameFade(m_frameId, 0, 1, FADE_SECONDS, 0);
    }
    // The file as a profile; null when there is none or it cannot be read.
    static HProfile OpenFile() {
        if (!ArchiveHasDefault())
            return nullptr;
        wchar_t path[FILE_ID_MAX_PATH + 1] = {};
        EmbedArchiveFileId(MOTD_FILE, 0, path);
        HProfile profile = ProfileCreate();
        // On failure the handle is closed here; on success it passes to the caller, who must close
        // it.
        if (!ProfileAddFile(profile, path)) {
            HandleClose(profile);
            return nullptr;
        }
        return profile;
    }
};

}  // namespace

uint32_t ActMotdProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CActMotd>(hdr, param, result);
}
