// The web link control.
#include "sk/ui/controls/UiCtlWebLink.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/services/Url.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/shared/UiUrl.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Keeps a link target for a child text button and turns it into a page address, both for the
// tooltip and for opening on a click. Class messages check an id or name, fill a fresh target and
// hand it to SetTarget, which stores it and rebuilds the tooltip. UiWebLinkPage maps a target to
// an address, and a click calls it again instead of reusing the tooltip's shortened text. The
// label child has to exist before the first target is set, since the tooltip is attached to it.
constexpr uint32_t PAGE_CHARS      = 256;
constexpr uint32_t CHILD_LABEL     = 0;
constexpr uint32_t LABEL_TEXT_ID   = 3;
constexpr uint32_t URL_ID_HOME     = 4;

class CWebLink : public CUiCtl {
public:
    void OnCreate(void*) override;
    void OnLanguageChanged(void*) override;
    void OnNotify(const FrameNotifyMsg* note) override;
    void OnSize(void* record) override;
    void OnMeasure(void* record) override;
    static bool ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

    bool            pageAvailable = true;
    UiWebLinkTarget target;
    // The tooltip's coded text: the tip frame is made later and reads it then.
    std::vector<wchar_t> tip;
};

// Derives the tooltip from the current target, so it has to run after each change of target.
// Without a label child it does nothing.
void SetTooltip(CWebLink* link) {
    uint32_t label = FrameGetChild(link->m_frameId, CHILD_LABEL);
    if (!label)
        return;
    char page[PAGE_CHARS];
    UiWebLinkPage(link->target, PAGE_CHARS, page);
    std::string tip = UiWebLinkTip(page);
    // A literal coded string: open, the characters, close, end.
    std::vector<wchar_t>& coded = link->tip;
    coded.clear();
    coded.push_back(3);
    // Characters below 10 are dropped because low values act as codes here: a 1 in the page would
    // close the string early. Reading bytes as unsigned keeps those above 127 from turning
    // negative when widened.
    for (unsigned char c : tip)
        if (c >= 10)
            coded.push_back((wchar_t)c);
    coded.push_back(1);
    coded.push_back(0);
    const wchar_t* text = coded.data();
    // The data handed over is the pointer itself, not the characters. Refilling the vector may
    // move its buffer, so each rebuild must end with this call to hand over the new address.
    FrameSetTooltip(label, 8192, CtlTextProc, &text, sizeof(text));
}

void SetTarget(CWebLink* link, const UiWebLinkTarget& target) {
    // The whole target is replaced, so no map or guild name from an earlier link remains.
    link->target = target;
    if (!link->pageAvailable) {
        link->pageAvailable = true;
        FrameNotifyParent(link->m_frameId, UICTLWEBLINK_NOTIFY_AVAILABLE, 1, 0);
    }
    SetTooltip(link);
}

bool InRange(const char* what, uint32_t value, uint32_t count) {
    if (value < count)
        return true;
    LogMsg(2, "Web link: %s %u is out of range; the link is kept", what, value);
    return false;
}

// The class messages that set a target; false for any other message.
bool SetLink(CWebLink* link, uint32_t msgId, const void* param) {
    // Starts from the defaults each time; a refused value returns before the link is touched.
    UiWebLinkTarget target;
    const uint32_t  value = (uint32_t)(uintptr_t)param;
    switch (msgId) {
    case UICTLWEBLINK_MSG_SET_URL:
        // The none id is tested first, so it is ignored without a log line.
        if (value == URL_ID_NONE || !InRange("URL id", value, URL_IDS))
            return true;
        target.type = UIWEBLINK_URL;
        break;
    case UICTLWEBLINK_MSG_SET_QUEST:
        if (!InRange("quest", value, UICTLWEBLINK_QUESTS))
            return true;
        target.type = UIWEBLINK_QUEST;
        break;
    case UICTLWEBLINK_MSG_SET_GUILD: {
        const wchar_t* name = (const wchar_t*)param;
        // Here the parameter is a pointer, not a number. The name is copied into the target's
        // string, so the link does not depend on the sender's buffer afterwards.
        if (!name || !name[0]) {
            LogMsg(2, "Web link: an empty guild name; the link is kept");
            return true;
        }
        target.type  = UIWEBLINK_GUILD;
        target.guild = name;
        SetTarget(link, target);
        return true;
    }
    case UICTLWEBLINK_MSG_SET_MISSION: {
        const UiWebLinkMission* mission = (const UiWebLinkMission*)param;
        // A null mission is dropped silently. The tests stop at the first failure, so a bad
        // mission id is logged without looking at the map, which may be 0 or 1.
        if (!mission || !InRange("mission", mission->missionId, UICTLWEBLINK_MISSIONS) ||
            !InRange("mission map", mission->map, UICTLWEBLINK_MAPS))
            return true;
        target.type = UIWEBLINK_MISSION;
        target.id   = mission->missionId;
        target.map  = mission->map;
        SetTarget(link, target);
        return true;
    }
    case UICTLWEBLINK_MSG_SET_SKILL:
        if (!InRange("skill", value, UICTLWEBLINK_SKILLS))
            return true;
        target.type = UIWEBLINK_SKILL;
        break;
    case UICTLWEBLINK_MSG_SET_PROFESSION:
        if (!InRange("profession", value, UICTLWEBLINK_PROFESSIONS))
            return true;
        target.type = UIWEBLINK_PROFESSION;
        break;
    default:
        return false;
    }
    // Shared end for the types whose parameter is the id itself; guild and mission have already
    // returned.
    target.id = value;
    SetTarget(link, target);
    return true;
}

void Open(const CWebLink* link) {
    ASSERT(link->pageAvailable);
    char page[PAGE_CHARS];
    // An address that comes out empty launches nothing.
    UiWebLinkPage(link->target, PAGE_CHARS, page);
    if (page[0])
        UiLaunchUrl(page);
}

}  // namespace

// Ids are not range-checked here; the class messages do that. Except for URL targets, each type
// first becomes a page name, such as Game_link:Quest_12 for quest 12, which UrlBuildPage then
// turns into the address.
void UiWebLinkPage(const UiWebLinkTarget& target, uint32_t chars, char* buffer) {
    ASSERT(buffer && chars);
    // Terminated first, so an unknown type leaves an empty string.
    buffer[0] = 0;
    char name[PAGE_CHARS];
    switch (target.type) {
    case UIWEBLINK_URL:
        // A URL id names a complete address, so the page name step is skipped.
        UrlGet(target.id, chars, buffer);
        return;
    case UIWEBLINK_QUEST:
        snprintf(name, sizeof(name), "Game_link:Quest_%u", target.id);
        break;
    case UIWEBLINK_GUILD: {
        std::wstring guild = target.guild;
        // Spaces become underscores before encoding, so Red Owls reaches the encoder as Red_Owls.
        for (wchar_t& c : guild)
            if (c == L' ')
                c = L'_';
        // A 16-bit character needs at most 3 bytes in UTF-8, and a surrogate pair takes 4 for two
        // units. A name of 8 units therefore gets 8 * 3 + 1 = 25 bytes, terminator included.
        std::vector<char> utf8(guild.size() * 3 + 1);
        StrToUtf8(utf8.data(), guild.c_str(), (uint32_t)utf8.size());
        std::vector<char> encoded(UrlEncodeSize(utf8.data()));
        UrlEncode(utf8.data(), (uint32_t)encoded.size(), encoded.data());
        snprintf(name, sizeof(name), "Guild:%s", encoded.data());
        break;
    }
    case UIWEBLINK_MISSION:
        // Map 0 decides before the mission's data type is asked. Mission 5 gives Outpost_5 on map
        // 0; on map 1 it gives Explorable_5 for data type 2 and Mission_5 otherwise.
        if (target.map == 0)
            snprintf(name, sizeof(name), "Game_link:Outpost_%u", target.id);
        else if (MissionCliGetClientDataType(target.id) == 2)
            snprintf(name, sizeof(name), "Game_link:Explorable_%u", target.id);
        else
            snprintf(name, sizeof(name), "Game_link:Mission_%u", target.id);
        break;
    case UIWEBLINK_SKILL:
        snprintf(name, sizeof(name), "Game_link:Skill_%u", target.id);
        break;
    case UIWEBLINK_PROFESSION:
        snprintf(name, sizeof(name), "Game_link:Skills_for_profession_%u", target.id);
        break;
    default:
        ErrAssert("No valid case for switch variable 'linkType'", __FILE__, __LINE__);
        return;
    }
    UrlBuildPage(URL_ID_WIKI_SEARCH, name, chars, buffer);
}

// Null is treated as an empty address. The scheme comparison is case-sensitive, and at most one
// scheme is removed.
std::string UiWebLinkTip(const char* page) {
    std::string tip = page ? page : "";
    for (const char* scheme : {"http://", "https://"})
        if (tip.compare(0, strlen(scheme), scheme) == 0) {
            tip.erase(0, strlen(scheme));
            break;
        }
    if (UiUrlIsWiki(tip.c_str())) {
        // The scheme must be gone by now, or the first slash found would be the one inside it.
        size_t slash = tip.find('/');
        if (slash != std::string::npos)
            tip.erase(slash);
    }
    return tip;
}

namespace {

void CWebLink::OnCreate(void*) {
    FrameCreate(m_frameId, 0x300, CHILD_LABEL, CtlTextBtnProc, TextEncodeId(LABEL_TEXT_ID), nullptr);
    UiWebLinkTarget home;
    home.id = URL_ID_HOME;
    // Comes after the label is created, because SetTooltip gives up without one.
    SetTarget(this, home);
    FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
}

// The tooltip holds finished text, so it is rebuilt from the target when the language changes.
void CWebLink::OnLanguageChanged(void*) { SetTooltip(this); }

void CWebLink::OnNotify(const FrameNotifyMsg* note) {
    // Notifications from a child other than the label are ignored.
    if (!note || note->childId != FrameGetChild(m_frameId, CHILD_LABEL))
        return;
    if (note->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED)
        Open(this);
    else if (note->notifyId == CTL_TEXTBTN_NOTIFY_TEXT_READY)
        FrameNotifyParent(m_frameId, UICTLWEBLINK_NOTIFY_LABEL, note->param, note->data);
}

void CWebLink::OnSize(void* record) {
    if (uint32_t label = FrameGetChild(m_frameId, CHILD_LABEL)) {
        const FrameSizeMsg* size    = (const FrameSizeMsg*)record;
        FrameRect           margins = {0, 0, size->contentWidth, size->contentHeight};
        FramePlaceInMargins(label, 196, &margins, nullptr);
    }
}

void CWebLink::OnMeasure(void* record) {
    uint32_t label = FrameGetChild(m_frameId, CHILD_LABEL);
    if (!label)
        return;
    FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
    // The answer is the label's desired size, whatever width and height were offered; style bit
    // 4096 adds 8 to the height.
    FrameSize        size    = FrameGetDesiredSize(label);
    if (Msg().styles & 4096)
        size.height += 8;
    *measure->wanted = size;
    Answer(0);
}

// A refused target is still claimed with answer 1, so the answer does not tell the sender whether
// the link changed.
bool CWebLink::ClassMsg(CUiCtl* ctl, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer) {
    CWebLink*      link  = static_cast<CWebLink*>(ctl);
    const uint32_t label = FrameGetChild(link->m_frameId, CHILD_LABEL);
    *answer              = 1;
    switch (hdr->msgId) {
    case UICTLWEBLINK_MSG_GET_TEXT:
        ASSERT(result);
        UiTextBtnCopyText(label, (TArray<wchar_t>*)result);
        return true;
    case UICTLWEBLINK_MSG_IS_AVAILABLE:
        ASSERT(result);
        *(bool*)result = link->pageAvailable;
        return true;
    case UICTLWEBLINK_MSG_SET_TEXT:
        if (label)
            CtlTextBtnSetCodedText(label, (const wchar_t*)param);
        return true;
    default: return SetLink(link, hdr->msgId, param);
    }
}

}  // namespace

uint32_t UiCtlWebLinkProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CWebLink>(hdr, param, result);
}
