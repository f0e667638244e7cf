// A party search listing as one row of its category (and, created with
// style 0x1000, as the row's own tooltip): the leader's profession and
// name, the party's size against the mission's limit, the district, the
// party's message (filtered, shown as literal text) and the request icon.
// Also the rules the search's lists and buttons share.
#include "sk/const/ConstText.h"
#include "sk/ui/game/party/PtSearch.h"

#include "base/os/Err.h"
#include "base/rtl/Array.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/text/Text.h"
#include "net/const/ConstFilterChat.h"
#include "sk/char/CharCli.h"
#include "sk/lang/Lang.h"
#include "sk/mission/MissionCli.h"
#include "sk/pref/Pref.h"
#include "sk/ui/controls/GmCtlSelection.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/game/hud/GmAgentName.h"
#include "sk/ui/game/party/PtImages.h"
#include "sk/ui/game/party/PtUtil.h"
#include "sk/ui/msg/UiMsg.h"

#include <algorithm>
#include <string>

namespace {

// Row and tip run through the same frame procedure; this bit alone tells them apart. OnCreate
// reads it once into m_tip, and SetTooltip passes it on when it asks for the tip.
constexpr uint32_t STYLE_TIP = 0x1000;
// Not every instance has all of these: a row has the icon and the highlight but no request line, a
// tip the request line but neither of the other two. Code that reaches for one of those three
// therefore tests Child() for 0 first.
constexpr uint32_t CHILD_ICON = 0, CHILD_NAME = 1, CHILD_REQUEST = 2, CHILD_SIZE = 3, CHILD_DISTRICT = 4,
                   CHILD_MESSAGE = 5, CHILD_HIGHLIGHT = 6;
// These numbers are this class's own. The parties page gives 70 to 72 other meanings, so a message
// must go to the right kind of frame.
constexpr uint32_t MSG_DESELECT = 70, MSG_SELECT = 71, MSG_SIZE = 72, MSG_REFRESH = 74, MSG_REQUEST = 75,
                   MSG_PARTS = 76;
// Bits of the MSG_PARTS parameter, which may be combined. A parameter of 0 stands for the whole
// listing rather than for nothing.
constexpr uint32_t PART_SIZE = 0x1, PART_MESSAGE = 0x2;
constexpr uint32_t TEXT_LITERAL = 8, TEXT_PROFESSION_NAME = 1222;
constexpr uint32_t TEXT_DISTRICT_SAME_2 = 57762, TEXT_DISTRICT_2 = 57761, TEXT_DISTRICT_SAME = 52270,
                   TEXT_DISTRICT = 52269, TEXT_TIP_DISTRICT = 57776, TEXT_TIP_SIZE = 57778;
constexpr uint32_t TEXT_MESSAGE_TIP = 57775, TEXT_MESSAGE_ROW = 57736, TEXT_OWN_OPEN = 64898,
                   TEXT_OPEN_ALT = 64057, TEXT_OPEN = 64056;
constexpr uint32_t TEXT_REQUEST_IN = 57770, TEXT_REQUEST_OUT = 57771, TEXT_REQUEST_BOTH = 57772;
constexpr uint32_t ART_ICONS = 265576, ICONS = 3;
constexpr uint32_t COLOR_OWN = 0xFFA0A0A0, COLOR_OTHER = 0xFFF0F0F0, COLOR_OWN_SELECTED = 0xFFB4B4B4,
                   COLOR_OTHER_SELECTED = 0xFFFFEAB8;
constexpr float    ROW_HEIGHT = 24, NAME_WIDTH = 200, SIZE_WIDTH = 50, DISTRICT_WIDTH = 60, TIP_WIDTH = 400;

// One image list shared by all rows, held from ClassInit to ClassTerm. Rows hand it to their icon
// child at creation, so ClassInit has to come first.
HFrameImageList s_imageList;

// Turns a null text into an empty one and keeps the result in a string of its own, so that it can
// serve as a parameter of a further encode.
std::wstring Copy(CodedString text) { return text ? text : L""; }


class CPtSearchParty : public CUiCtlArranged {
public:
    static void ClassInit() {
        if (s_imageList)
            ErrAssert("!s_imageList", __FILE__, __LINE__);
        s_imageList = PtImagesOpen({2, 7, 0, 32, 16, 128, 16, ART_ICONS, ICONS});
    }
    static void ClassTerm() { PtImagesClose(&s_imageList); }

    void OnCreate(void* record) override {
        const void* param = CreateParam(record);
        if (!param)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        // The creation parameter is the bare search id. SetTooltip passes m_id in the same form,
        // which is why a tip can be created by the same code.
        m_id = *(const uint32_t*)param;
        m_tip = FrameTestStyles(m_frameId, STYLE_TIP) != 0;
        // The request flags are read from the party client only here. Later changes arrive by
        // MSG_REQUEST, and Refresh does not read them again.
        m_requests = (PartyCliSearchHasIncoming(m_id) ? (uint32_t)PT_SEARCH_REQUEST_IN : 0u) |
                     (PartyCliSearchHasOutgoing(m_id) ? (uint32_t)PT_SEARCH_REQUEST_OUT : 0u);
        if (!m_tip) {
            CtlImageListImage image = {s_imageList, 0};
            // Created hidden; Icon shows it once there is a request to show.
            FrameShow(FrameCreate(m_frameId, 0, CHILD_ICON, CtlImageListProc, &image, nullptr), 0);
        }
        FrameCreate(m_frameId, 0x80300, CHILD_NAME, CtlTextProc, nullptr, nullptr);
        if (m_tip)
            FrameCreate(m_frameId, 0x300, CHILD_REQUEST, CtlTextProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x2300, CHILD_SIZE, CtlTextMlProc, nullptr, nullptr);
        FrameCreate(m_frameId, 0x2300, CHILD_DISTRICT, CtlTextMlProc, nullptr, nullptr);
        FrameCreate(m_frameId, m_tip ? 0x300 : 0x2300, CHILD_MESSAGE, CtlTextMlProc, nullptr, nullptr);
        if (!m_tip)
            FrameSetLayer(FrameCreate(m_frameId, 0, CHILD_HIGHLIGHT, GmCtlSelectionProc, nullptr, nullptr), -1);
        // Runs over all seven codes and skips those this instance did not create. The children
        // give up their mouse flags so that the row itself handles clicks and hovering.
        for (uint32_t code = CHILD_ICON; code <= CHILD_HIGHLIGHT; ++code)
            if (uint32_t child = Child(code))
                FrameSetMouseFlags(child, 0, 0xFFFFFFFF);
        // Has to follow the creation of the children and the setting of m_id, m_tip and
        // m_requests, since it fills the former from the latter.
        Refresh(true);
        FrameRegisterMsg(m_frameId, UI_MSG_CHAT_LINES_REFRESH);
    }

    void OnMouseDown(void* record) override {
        const FrameMouseMsg* mouse = (const FrameMouseMsg*)record;
        if (!mouse || mouse->button != 0 || m_tip)
            return;
        // The row only reports the click and does not mark itself. It changes its look when
        // MSG_SELECT or MSG_DESELECT comes back, so the selection is decided outside the row.
        FrameNotifyParent(m_frameId, mouse->doubleClick ? 8u : (uint32_t)CTL_FRAMELIST_ITEM_NOTIFY_SELECT, 0, 0);
    }
    // A missing record counts as not hovered. A tip has no highlight child, so nothing happens
    // there.
    void OnMouseFocus(void* record) override {
        const uint32_t focus = record ? *(const uint32_t*)record : 0;
        if (uint32_t h = Child(CHILD_HIGHLIGHT))
            FrameSendMsg(h, GM_CTL_SELECTION_MSG_SET_HOVERED, (void*)(uintptr_t)focus, nullptr);
    }
    // The tooltip sits on the side of the screen away from the row.
    void OnRectChanged(void*) override {
        if (m_tip)
            return;
        const FrameRect r = FrameGetRect(m_frameId);
        // Compares the row's centre with the middle of the root frame. With a root 1000 wide, a
        // row from 600 to 900 has its centre at 750, beyond 500, and takes the styles for the
        // right half.
        const bool right = (r.left + r.right) / 2 > FrameGetRootSize().width / 2;
        FrameSetTooltipStyle(m_frameId, right ? 3 : 5, right ? 12 : 10, {0, 0});
    }
    // The message's decoded text passes the chat filter before it shows.
    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n || n->childCode != CHILD_MESSAGE || n->notifyId != CTL_TEXTML_NOTIFY_FILTER || !n->data)
            return;
        TArray<wchar_t>* text = (TArray<wchar_t>*)n->data;
        // The filter changes the characters in the notification's own buffer, so the control goes
        // on with the filtered text. The level is read on each pass, which lets a later decode
        // pick up a changed preference.
        if (text->Count())
            ChatFilterApply(text->Ptr(), PrefGetFilterLevel());
    }

    // Messages handled here answer 1 and return true; unknown ones return false with the answer
    // untouched.
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CPtSearchParty* self = static_cast<CPtSearchParty*>(ctl);
        switch (hdr->msgId) {
        case MSG_DESELECT:
        case MSG_SELECT:
            self->m_selected = hdr->msgId == MSG_SELECT;
            if (uint32_t h = self->Child(CHILD_HIGHLIGHT))
                FrameSendMsg(h, GM_CTL_SELECTION_MSG_SET_SELECTED, (void*)(uintptr_t)self->m_selected, nullptr);
            // The text colours depend on the selection as well as on ownership, so the highlight
            // alone would not be enough.
            self->Recolour();
            break;
        case MSG_SIZE: self->SizeText(); break;
        case MSG_REFRESH: self->Refresh(true); break;
        case MSG_REQUEST:
            if (param) {
                const uint32_t* r = (const uint32_t*)param;   // {id, u32, bits, mask}
                // Only the bits in the mask change. With both requests set (3), mask 1 and bits 0
                // give 2: the incoming request is gone, the outgoing one stays, and the icon goes
                // from index 2 to 1.
                const uint32_t  now = (self->m_requests & ~r[3]) | r[2];
                // Repeated notices that change nothing leave the icon, the texts and the layout
                // alone.
                if (now != self->m_requests) {
                    self->m_requests = now;
                    self->Icon();
                    self->RequestLine();
                    self->SetTooltip();
                }
            }
            break;
        case MSG_PARTS: {
            const uint32_t parts = (uint32_t)(uintptr_t)param;
            // Refresh is told to leave the tooltip out because SetTooltip follows below in every
            // case. With parts 0 the two bit tests after it fail, so nothing is built twice.
            if (!parts)
                self->Refresh(false);
            if (parts & PART_SIZE)
                self->SizeText();
            if (parts & PART_MESSAGE)
                self->MessageText();
            self->SetTooltip();
            break;
        }
        // Decoding the message again sends it through the filter in OnNotify once more. The false
        // return leaves the message unhandled, unlike the class's own messages.
        case UI_MSG_CHAT_LINES_REFRESH: CtlTextMlRedecode(self->Child(CHILD_MESSAGE)); return false;
        default: return false;
        }
        *answer = 1;
        return true;
    }

    uint32_t Id() const { return m_id; }

protected:
    // A non-null wanted asks for the size only, and both layouts then return before placing any
    // child. With null they place the children.
    void Arrange(float width, float height, FrameSize* wanted) override {
        if (m_tip)
            ArrangeTip(width, wanted);
        else
            ArrangeRow(width, height, wanted);
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }
    // Looks the listing up afresh on each call, so no pointer is kept across messages. Null means
    // the listing is gone, and callers then leave their texts as they were.
    const PartyCliSearchListing* Listing() const {
        const PartyCliSearchListing* l = PartyCliSearchGetParty(m_id);
        if (!m_id || !l)
            LogMsg(2, "Party search: listing %u is not known", m_id);
        return l;
    }
    // Worked out on each call rather than stored, so a row follows a change of the own listing's
    // id at its next refresh or recolouring.
    bool Own() const { return m_id == PartyCliSearchGetOwnId(); }

    void Refresh(bool tooltip) {
        const PartyCliSearchListing* l = Listing();
        if (!l)
            return;
        Recolour();
        SizeText();
        MessageText();
        DistrictText(*l);
        Icon();
        // The text parameters point into these strings, so both must live until the name has been
        // encoded and set. The leader's name goes in as a literal, so it is not read as coded
        // text.
        const std::wstring profession = Copy(GmAgentFormatProfession(l->primary, l->secondary, (int32_t)l->level));
        const std::wstring name = ConstTextLiteral(l->leader);
        CtlTextSetCodedText(Child(CHILD_NAME),
                            TextEncode(TEXT_PROFESSION_NAME, {TextParam(TEXT_PARAM_CODED1, profession.c_str()),
                                                              TextParam(TEXT_PARAM_CODED1 + 1, name.c_str())}));
        RequestLine();
        if (tooltip)
            SetTooltip();
    }

    void Recolour() {
        const bool     own = Own();
        const uint32_t color = m_selected ? (own ? COLOR_OWN_SELECTED : COLOR_OTHER_SELECTED)
                                          : (own ? COLOR_OWN : COLOR_OTHER);
        CtlTextSetColor(Child(CHILD_NAME), color);
        // These three are multi-line text controls and take their colour by message, while the
        // name is a plain text control with a call of its own. The tip's request line keeps its
        // default colour.
        for (uint32_t code : {CHILD_SIZE, CHILD_DISTRICT, CHILD_MESSAGE})
            FrameSendMsg(Child(code), CTL_TEXTML_MSG_SET_TEXT_COLOR, (void*)&color, nullptr);
    }

    void SizeText() {
        const PartyCliSearchListing* l = Listing();
        if (!l)
            return;
        const uint32_t limit = PtUtilGetMissionPartySize();
        // The size that counts is the player's party and the listed one together. With 3 players
        // here, 5 listed and a limit of 8 the sum is 8, which gives row 3, the text for an exact
        // fit.
        const uint32_t row = PtSearchSizeRow(Own(), PtUtilGetPartySize(0) + l->size, limit);
        const std::wstring inner = Copy(TextEncode(PtSearchSizeText(row, l->secondCount, m_tip),
                                                   {TextParam(TEXT_PARAM_NUM1, l->size),
                                                    TextParam(TEXT_PARAM_NUM1 + 1, limit),
                                                    TextParam(TEXT_PARAM_NUM1 + 2, l->secondCount)}));
        // The tip wraps the size in a further text; the row shows it as it is.
        CtlTextMlSetCodedText(Child(CHILD_SIZE), m_tip ? TextEncode(TEXT_TIP_SIZE,
                                                                    {TextParam(TEXT_PARAM_CODED1, inner.c_str())})
                                                       : inner.c_str());
    }

    void DistrictText(const PartyCliSearchListing& l) {
        // Both the district number and its language must match, as the same number can occur in
        // several languages. The own listing never counts as the same district.
        const bool   same = !Own() && l.district == MissionCliGetDistrictInstance() &&
                            l.language == MissionCliGetDistrictLanguage();
        const bool   region2 = PtUtilIsRegion2();
        const uint32_t id = region2 ? (same ? TEXT_DISTRICT_SAME_2 : TEXT_DISTRICT_2)
                                    : (same ? TEXT_DISTRICT_SAME : TEXT_DISTRICT);
        const std::wstring language =
            Copy(TextEncodeId(m_tip ? LangGetNameText(l.language) : LangGetNativeNameText(l.language)));
        const std::wstring text = Copy(TextEncode(id, {TextParam(TEXT_PARAM_CODED1, language.c_str()),
                                                       TextParam(TEXT_PARAM_NUM1, l.district)}));
        CtlTextMlSetCodedText(Child(CHILD_DISTRICT), m_tip ? TextEncode(TEXT_TIP_DISTRICT,
                                                                        {TextParam(TEXT_PARAM_CODED1, text.c_str())})
                                                           : text.c_str());
    }

    void MessageText() {
        const PartyCliSearchListing* l = Listing();
        const uint32_t               child = Child(CHILD_MESSAGE);
        if (!l)
            return;
        const bool open = (l->flags & PARTY_CLI_SEARCH_FLAG_OPEN) != 0;
        // An open listing has something to show even without a message. Only one with neither
        // hides the child.
        const bool shown = l->message[0] || open;
        // A new layout is asked for only when the visibility really changes. The tip needs it
        // because hidden children do not count towards its height.
        if ((FrameIsShown(child) != 0) != shown) {
            FrameShow(child, shown ? 1 : 0);
            FrameInvalidatePosition(m_frameId);
        }
        if (!shown)
            return;
        std::wstring inner;
        if (l->message[0]) {
            const std::wstring literal = ConstTextLiteral(l->message);
            inner = Copy(TextEncode(m_tip ? TEXT_MESSAGE_TIP : TEXT_MESSAGE_ROW,
                                    {TextParam(TEXT_PARAM_CODED1, literal.c_str())}));
        }
        // Only open listings get a wrapping text. The own one has its own wording, and for others
        // it depends on the alternative mode.
        const uint32_t outer = Own() ? (open ? TEXT_OWN_OPEN : TEXT_LITERAL)
                                     : open ? (PartyCliIsAltMode() ? TEXT_OPEN_ALT : TEXT_OPEN) : TEXT_LITERAL;
        // Without a wrapping text the message goes in directly. When the listing has no message it
        // must be open to have come this far, so the last branch shows the open text alone.
        if (outer == TEXT_LITERAL && !inner.empty())
            CtlTextMlSetCodedText(child, inner.c_str());
        else if (!inner.empty())
            CtlTextMlSetCodedText(child, TextEncode(outer, {TextParam(TEXT_PARAM_CODED1, inner.c_str())}));
        else
            CtlTextMlSetCodedText(child, TextEncodeId(outer));
    }

    void Icon() {
        const uint32_t icon = Child(CHILD_ICON);
        if (!icon)
            return;
        // A negative index means no request. It only hides the icon and is never passed on as an
        // image index.
        const int32_t index = PtSearchRequestIcon(m_requests);
        if (index >= 0)
            CtlImageListSetIndex(icon, index);
        FrameShow(icon, index >= 0 ? 1 : 0);
    }

    void RequestLine() {
        const uint32_t line = Child(CHILD_REQUEST);
        // A row has no request line, so this ends here for rows without looking up the listing.
        const PartyCliSearchListing* l = line ? PartyCliSearchGetParty(m_id) : nullptr;
        if (!l)
            return;
        // Exact comparison, so 1 is incoming alone, 2 outgoing alone and any other non-zero value
        // both. 0 means there is no line to show.
        const uint32_t id = m_requests == PT_SEARCH_REQUEST_IN    ? TEXT_REQUEST_IN
                            : m_requests == PT_SEARCH_REQUEST_OUT ? TEXT_REQUEST_OUT
                            : m_requests                          ? TEXT_REQUEST_BOTH
                                                                  : 0;
        if ((FrameIsShown(line) != 0) != (id != 0)) {
            FrameShow(line, id ? 1 : 0);
            FrameInvalidatePosition(m_frameId);
        }
        if (id)
            CtlTextSetCodedText(line, TextEncode(id, {TextParam(TEXT_PARAM_STR1, l->leader)}));
    }

    void SetTooltip() {
        // A tip sets no tooltip on itself, otherwise tips would carry tips of their own.
        if (!m_tip)
            FrameSetTooltip(m_frameId, STYLE_TIP, PtSearchPartyProc, &m_id, sizeof(m_id));
    }

    // 2 off the top and bottom for the highlight, 2 and 4 more inside: the
    // icon, the name (200), the size (50) and district (60) columns, and
    // the message in the rest; a column is cut at the right edge.
    void ArrangeRow(float width, float height, FrameSize* wanted) {
        if (wanted) {
            *wanted = {width, ROW_HEIGHT};
            return;
        }
        FrameSetRect(Child(CHILD_HIGHLIGHT), {0, 2}, {width, std::max(0.0f, height - 4)});
        // Of a row 24 high, the highlight takes 2 to 22 and the contents 4 to 20. The clamps keep
        // sizes from going negative in a very small frame.
        const float bottom = 4, inner = std::max(0.0f, height - 8), right = std::max(0.0f, width - 4);
        float       x = 4;
        auto column = [&](uint32_t code, float w, bool centred) {
            const uint32_t child = Child(code);
            // The width left may be negative once x has passed the right edge, so it is clamped to
            // 0. With an icon 16 wide in a row of 260, right is 256 and the name ends at 222; the
            // size column starts at 224 and is cut to 32, and the district and message get
            // nothing.
            const float    cut = std::max(0.0f, std::min(w, right - x));
            if (child && FrameIsShown(child)) {
                const FrameSize s = FrameMeasureSize(child, {cut, inner});
                // A centred child shrinks to its measured width and sits in the middle of its
                // column; the others take the full width. Both are centred vertically.
                const float     cw = centred ? std::min(cut, s.width) : cut;
                const float     ch = std::min(inner, s.height);
                FrameSetRect(child, {x + (centred ? (cut - cw) / 2 : 0), bottom + (inner - ch) / 2}, {cw, ch});
            }
            // Moves on even when the child is hidden, so that the columns line up from row to row.
            x += cut;
        };
        // Visibility is not tested here: a hidden icon keeps its place, so names start at the same
        // x with or without a request.
        if (uint32_t icon = Child(CHILD_ICON)) {
            const FrameSize s = FrameMeasureSize(icon, {right - x, inner});
            FrameSetRect(icon, {x, bottom + (inner - s.height) / 2}, s);
            x += s.width;
        }
        x += 2;
        column(CHILD_NAME, NAME_WIDTH, false);
        x += 2;
        column(CHILD_SIZE, SIZE_WIDTH, true);
        x += 2;
        column(CHILD_DISTRICT, DISTRICT_WIDTH, true);
        x += 2;
        column(CHILD_MESSAGE, std::max(0.0f, right - x), false);
    }

    // Name, request line, an empty line, then size, district and message.
    void ArrangeTip(float width, FrameSize* wanted) {
        width = std::min(width, TIP_WIDTH);
        // The 0 marks the empty line. It is also the icon's code, but a tip has no icon, so the
        // two cannot be confused.
        const uint32_t codes[] = {CHILD_NAME, CHILD_REQUEST, 0, CHILD_SIZE, CHILD_DISTRICT, CHILD_MESSAGE};
        const float    gap = FrameGetFontHeight(m_frameId);
        float          total = 0;
        for (uint32_t code : codes) {
            const uint32_t child = code ? Child(code) : 0;
            // The placing loop below repeats this test. Both must skip the same children, or the
            // tip's height would not match its contents. The empty line is always counted.
            if (code && (!child || !FrameIsShown(child)))
                continue;
            total += child ? FrameMeasureSize(child, {width, 0}).height : gap;
        }
        if (wanted) {
            *wanted = {width, total};
            return;
        }
        // Positions count upwards from the bottom, so the first child starts at the full height.
        // With a name 16 high, a gap of 12 and a size text of 14, total is 42: the name lies at 26
        // to 42 and the size at 0 to 14.
        float top = total;
        for (uint32_t code : codes) {
            const uint32_t child = code ? Child(code) : 0;
            if (code && (!child || !FrameIsShown(child)))
                continue;
            const float h = child ? FrameMeasureSize(child, {width, 0}).height : gap;
            if (child)
                FrameSetRect(child, {0, top - h}, {width, h});
            top -= h;
        }
    }

    uint32_t m_id = 0;
    // PT_SEARCH_REQUEST_IN and PT_SEARCH_REQUEST_OUT bits, the source for both the row's icon and
    // the tip's request line.
    uint32_t m_requests = 0;
    bool     m_tip = false, m_selected = false;
};

bool (*s_henchmen)(uint32_t*, uint32_t*) = CharCliHenchmanEnum;

}  // namespace

uint32_t PtSearchFindEnabledList(uint32_t start, const bool enabled[PT_SEARCH_LISTS]) {
    // Wraps a start past the last page, so start + 1 may be passed without a check. From 2 with
    // only page 1 enabled, the loop tries 2, 0 and 1 and returns 1.
    start %= PT_SEARCH_LISTS;
    for (uint32_t i = 0; i < PT_SEARCH_LISTS; ++i)
        if (enabled[(start + i) % PT_SEARCH_LISTS])
            return (start + i) % PT_SEARCH_LISTS;
    return start;
}

// Builds the masks in stages and returns as soon as nothing more applies: first what any member
// may do, then what only the leader may. The hero, henchman and remove bits are never set here.
PtSearchButtons PtSearchPartyButtons(const PtSearchPartyState& s) {
    PtSearchButtons b = {0, 0};
    if (!s.selected)
        return b;
    b.show = PT_SEARCH_BIT_WHISPER;
    if (!s.own) {
        b.show |= PT_SEARCH_BIT_VOTE;
        // Voting stays visible for a listing in another district, but disabled.
        if (!s.sameDistrict)
            b.disable |= PT_SEARCH_BIT_VOTE;
    }
    if (!s.leader)
        return b;
    if (s.own) {
        b.disable |= PT_SEARCH_BIT_WHISPER;
        return b;
    }
    // A sum equal to the limit still fits: 4 and 4 with a limit of 8 is no overflow, 5 and 4 is.
    // It disables only accepting and joining, since refusing and withdrawing need no room.
    const bool overflow = s.limit < s.ownSize + s.listingSize;
    // With requests both ways the leader gets no request button, only whisper and vote.
    if (s.incoming && s.outgoing)
        return b;
    if (s.outgoing) {
        b.show |= PT_SEARCH_BIT_WITHDRAW;
    } else if (s.incoming) {
        b.show |= PT_SEARCH_BIT_ACCEPT | PT_SEARCH_BIT_REFUSE;
        if (overflow)
            b.disable |= PT_SEARCH_BIT_ACCEPT;
    } else {
        b.show |= PT_SEARCH_BIT_JOIN;
        if (overflow)
            b.disable |= PT_SEARCH_BIT_JOIN;
    }
    return b;
}

uint32_t PtSearchSizeRow(bool own, uint32_t combined, uint32_t limit) {
    if (own || combined < limit)
        return 0;
    // With a limit of 8, a combined size of 7 gives 0, 8 gives 3 and 9 gives 6.
    return combined == limit ? 3 : 6;
}

uint32_t PtSearchSizeText(uint32_t row, uint32_t secondCount, bool tipForm) {
    static const uint32_t TEXTS[3][3] = {{52271, 57787, 57788}, {52272, 57789, 57790}, {52273, 57791, 57792}};
    if (row != 0 && row != 3 && row != 6)
        return 0;
    return TEXTS[row / 3][secondCount == 0 ? 0 : tipForm ? 1 : 2];
}

int32_t PtSearchRequestIcon(uint32_t requestFlags) {
    // Bits above the two request flags are ignored.
    switch (requestFlags & 3) {
    case PT_SEARCH_REQUEST_IN: return 0;
    case PT_SEARCH_REQUEST_OUT: return 1;
    case PT_SEARCH_REQUEST_IN | PT_SEARCH_REQUEST_OUT: return 2;
    default: return -1;
    }
}

uint32_t PtSearchCategoryPrefFlag(uint32_t category) {
    static const uint32_t FLAGS[PARTY_CLI_SEARCH_CATEGORIES] = {39, 40, 41, 42, 38};
    // The check comes before the table is read, so an unknown category gets the none flag instead
    // of a read past the end.
    if (category < PARTY_CLI_SEARCH_CATEGORIES)
        return FLAGS[category];
    LogMsg(2, "Party search: category %u has no preference", category);
    return PT_SEARCH_PREF_NONE;
}

uint32_t PtSearchRequestGroup(bool incoming, bool outgoing) {
    return incoming && outgoing ? 0 : outgoing ? 1 : incoming ? 2 : 3;
}

bool PtSearchSortsAfter(uint32_t leftGroup, uint32_t leftSort, uint32_t rightGroup, uint32_t rightSort) {
    // The sort value matters only within a group: group 1 with value 90 still comes before group 2
    // with value 10. Equal entries give false in both directions, so neither has to move.
    return leftGroup != rightGroup ? leftGroup > rightGroup : leftSort > rightSort;
}

bool PtSearchIsFiltered(bool region2, bool hasRequest, bool showAll, uint32_t language, uint32_t ownLanguage) {
    return region2 && !hasRequest && !showAll && language != ownLanguage;
}

void PtSearchSetHenchmanSource(bool (*next)(uint32_t*, uint32_t*)) { s_henchmen = next ? next : CharCliHenchmanEnum; }

bool PtSearchNextHenchman(uint32_t* cursor, uint32_t* agent) { return s_henchmen && s_henchmen(cursor, agent); }

uint32_t PtSearchPartyProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // Serves rows and tips alike; SetTooltip names this same procedure for the tip.
    return UiCtlInstanceProc<CPtSearchParty>(hdr, param, result);
}
