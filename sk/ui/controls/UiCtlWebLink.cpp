// The web link control.
#include "sk/ui/controls/UiCtlWebLink.h"

#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "base/rtl/Str.h"
#include "base/services/Url.h"
#include "engine/controls/CtlTextBtn.h"
#include "engine/text/Text.h"
#include "sk/mission/MissionCli.h"
#include "sk/ui/shared/UiUrl.h"
#include "engine/controls/CtlInstance.h"
#include "sk/ui/controls/UiCtlSkin.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t PAGE_CHARS      = 256;
constexpr uint32_t CHILD_LABEL     = 0;
constexpr uint32_t LABEL_TEXT_ID   = 3;
constexpr uint32_t URL_ID_HOME     = 4;

struct CWebLink {
    uint32_t        frameId       = 0;
    bool            pageAvailable = true;
    UiWebLinkTarget target;
    // The tooltip's coded text: the tip frame is made later and reads it then.
    std::vector<wchar_t> tip;
};

void SetTooltip(CWebLink* link) {
    uint32_t label = FrameGetChild(link->frameId, CHILD_LABEL);
    if (!label)
        return;
    char page[PAGE_CHARS];
    UiWebLinkPage(link->target, PAGE_CHARS, page);
    std::string tip = UiWebLinkTip(page);
    // A literal coded string: open, the characters, close, end.
    std::vector<wchar_t>& coded = link->tip;
    coded.clear();
    coded.push_back(3);
    for (unsigned char c : tip)
        if (c >= 10)
            coded.push_back((wchar_t)c);
    coded.push_back(1);
    coded.push_back(0);
    const wchar_t* text = coded.data();
    FrameSetTooltip(label, 8192, CtlTextProc, &text, sizeof(text));
}

void SetTarget(CWebLink* link, const UiWebLinkTarget& target) {
    link->target = target;
    if (!link->pageAvailable) {
        link->pageAvailable = true;
        FrameNotifyParent(link->frameId, UICTLWEBLINK_NOTIFY_AVAILABLE, 1, 0);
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
    UiWebLinkTarget target;
    const uint32_t  value = (uint32_t)(uintptr_t)param;
    switch (msgId) {
    case UICTLWEBLINK_MSG_SET_URL:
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
    target.id = value;
    SetTarget(link, target);
    return true;
}

void Open(const CWebLink* link) {
    ASSERT(link->pageAvailable);
    char page[PAGE_CHARS];
    UiWebLinkPage(link->target, PAGE_CHARS, page);
    if (page[0])
        UiLaunchUrl(page);
}

}  // namespace

void UiWebLinkPage(const UiWebLinkTarget& target, uint32_t chars, char* buffer) {
    ASSERT(buffer && chars);
    buffer[0] = 0;
    char name[PAGE_CHARS];
    switch (target.type) {
    case UIWEBLINK_URL:
        UrlGet(target.id, chars, buffer);
        return;
    case UIWEBLINK_QUEST:
        snprintf(name, sizeof(name), "Game_link:Quest_%u", target.id);
        break;
    case UIWEBLINK_GUILD: {
        std::wstring guild = target.guild;
        for (wchar_t& c : guild)
            if (c == L' ')
                c = L'_';
        std::vector<char> utf8(guild.size() * 3 + 1);
        StrToUtf8(utf8.data(), guild.c_str(), (uint32_t)utf8.size());
        std::vector<char> encoded(UrlEncodeSize(utf8.data()));
        UrlEncode(utf8.data(), (uint32_t)encoded.size(), encoded.data());
        snprintf(name, sizeof(name), "Guild:%s", encoded.data());
        break;
    }
    case UIWEBLINK_MISSION:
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

std::string UiWebLinkTip(const char* page) {
    std::string tip = page ? page : "";
    for (const char* scheme : {"http://", "https://"})
        if (tip.compare(0, strlen(scheme), scheme) == 0) {
            tip.erase(0, strlen(scheme));
            break;
        }
    if (UiUrlIsWiki(tip.c_str())) {
        size_t slash = tip.find('/');
        if (slash != std::string::npos)
            tip.erase(slash);
    }
    return tip;
}

uint32_t UiCtlWebLinkProc(const FrameMsgHdr* hdr, void* param, void* result) {
    CWebLink* link = CtlRecordFind<CWebLink>(hdr);
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: {
        link          = CtlRecordCreate<CWebLink>(hdr);
        link->frameId = hdr->frameId;
        FrameCreate(hdr->frameId, 0x300, CHILD_LABEL, CtlTextBtnProc, TextEncodeId(LABEL_TEXT_ID), nullptr);
        UiWebLinkTarget home;
        home.id = URL_ID_HOME;
        SetTarget(link, home);
        FrameRegisterMsg(hdr->frameId, FRAME_MSG_LANGUAGE);
        break;
    }
    case FRAME_MSG_DESTROY:
        CtlRecordDestroy<CWebLink>(hdr);
        break;
    case FRAME_MSG_LANGUAGE:
        if (link)
            SetTooltip(link);
        break;
    case FRAME_MSG_NOTIFY: {
        const FrameNotifyMsg* note = (const FrameNotifyMsg*)param;
        if (!link || !note || note->childId != FrameGetChild(hdr->frameId, CHILD_LABEL))
            break;
        if (note->notifyId == CTL_TEXTBTN_NOTIFY_CLICKED)
            Open(link);
        else if (note->notifyId == CTL_TEXTBTN_NOTIFY_TEXT_READY)
            FrameNotifyParent(hdr->frameId, UICTLWEBLINK_NOTIFY_LABEL, note->param, note->data);
        break;
    }
    case FRAME_MSG_SIZE:
        if (uint32_t label = FrameGetChild(hdr->frameId, CHILD_LABEL)) {
            const FrameSizeMsg* size = (const FrameSizeMsg*)param;
            FrameRect margins = {0, 0, size->contentWidth, size->contentHeight};
            FramePlaceInMargins(label, 196, &margins, nullptr);
        }
        break;
    case FRAME_MSG_MEASURE:
        if (uint32_t label = FrameGetChild(hdr->frameId, CHILD_LABEL)) {
            FrameMeasureMsg* measure = (FrameMeasureMsg*)param;
            FrameSize        size    = FrameGetDesiredSize(label);
            if (hdr->styles & 4096)
                size.height += 8;
            *measure->wanted = size;
            return 0;
        }
        break;
    case UICTLWEBLINK_MSG_GET_TEXT:
        ASSERT(result);
        UiTextBtnCopyText(FrameGetChild(hdr->frameId, CHILD_LABEL), (TArray<wchar_t>*)result);
        return 1;
    case UICTLWEBLINK_MSG_IS_AVAILABLE:
        ASSERT(result);
        *(bool*)result = link && link->pageAvailable;
        return 1;
    case UICTLWEBLINK_MSG_SET_TEXT:
        if (uint32_t label = FrameGetChild(hdr->frameId, CHILD_LABEL))
            CtlTextBtnSetCodedText(label, (const wchar_t*)param);
        return 1;
    default:
        if (link && SetLink(link, hdr->msgId, param))
            return 1;
        break;
    }
    return FrameDefProc(hdr, param, result);
}
