// The travel dialog: its children, the destination it keeps for the world
// map, the port list, the district chooser and the town's alliance.
#include "sk/ui/game/map/GmMapInfo.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"
#include "engine/controls/Ctl.h"
#include "engine/controls/CtlFrameList.h"
#include "engine/controls/CtlTextMl.h"
#include "engine/controls/CtlView.h"
#include "engine/text/Text.h"
#include "sk/const/ConstChar.h"
#include "sk/guild/GuildCli.h"
#include "sk/ui/controls/UiCtl.h"
#include "sk/ui/controls/UiCtlDistrict.h"
#include "sk/ui/controls/UiCtlDlg.h"
#include "sk/ui/controls/UiCtlGroupHeader.h"
#include "sk/ui/controls/UiCtlMission.h"
#include "sk/ui/controls/UiCtlSkin.h"
#include "sk/ui/controls/UiCtlTabard.h"
#include "sk/ui/game/map/GmMapHelpers.h"
#include "sk/ui/msg/UiMsg.h"
#include "sk/ui/shared/UiPreferredDistrict.h"

namespace {

// Runs the travel dialog around one kept value, m_destination. Creation builds the children, fills
// the port list when the mission uses one, and passes the starting mission to SelectMission; later
// port choices take the same path. Refresh then rewrites the children from m_destination, and runs
// again when the frontiers change. Pressing travel only notifies the parent, which can fetch the
// destination with GMMAPINFO_MSG_GET_DESTINATION. A second small class gives the alliance tabard
// its backdrop and insets.
constexpr uint32_t DIALOG_CLASS_FLAGS = 0x28;
constexpr uint32_t BORDER_CLASS_FLAGS = 1;
constexpr uint32_t LAYER_THUMB = 0, LAYER_TABARD = 1, LAYER_BORDER = 2;
constexpr uint32_t STYLES_CANCEL = 0x222000, STYLES_TRAVEL = 0x224000, STYLES_DISTRICT = 0x1000;
constexpr uint32_t STYLES_GAP = 0x4000, STYLES_VIEW = 0x20000, STYLES_THUMB = 0x1000;
constexpr uint32_t STYLES_PORTS_TEXT = 0x80000, STYLES_TITLE = 0xa4000, STYLES_PORT_ITEM = 0x4000;
// OnCreate reads the selection right after filling the list and shows no dialog without one, so it
// counts on the first item being selected.
constexpr uint32_t LIST_STYLES = CTL_FRAMELIST_STYLE_KEEP_SELECTION | CTL_FRAMELIST_STYLE_SELECT_FIRST;
constexpr uint32_t ACTIVATED = 1;   // an item's selection notification flag: chosen twice
constexpr uint32_t TEXT_CANCEL = 24, TEXT_TRAVEL = 687, TEXT_PORTS = 697, TEXT_ALLIANCE = 510;
constexpr uint32_t TEXT_CONTROLLED = 692, TEXT_BREAK = 2, TEXT_FACTION = 694, TEXT_UNCONTROLLED = 693;
constexpr uint32_t TEXT_GAP = 7, TEXT_PLACEHOLDER = 3;
constexpr uint32_t FACTIONS = 2;
constexpr uint32_t ART_TABARD = 175175;
constexpr float    TABARD_INSETS[4] = {8, 5, 8, 8};   // left, bottom, right, top

// The callers below index the result at once, so the mission must be in range.
const uint32_t* Row(uint32_t mission) {
    const uint32_t* row = GmMapMissionRow(mission);
    ASSERT(row && "mission");
    return row;
}

// A nonzero faction threshold is what marks a town, whoever holds it.
bool IsTown(uint32_t mission) { return Row(mission)[GM_MAP_DATA_FACTION_THRESHOLD] != 0; }

// Territory and language start at 0 and are filled in through the pointers; the instance stays 0.
UiDistrict Preferred(uint32_t mission) {
    UiDistrict d = {(int32_t)mission, 0, 0, 0};
    UiGetPreferredDistrict(mission, &d.territory, &d.language);
    return d;
}

class CGmMapInfo : public CUiCtl {
public:
    static FrameProc BaseProc() { return UiCtlDlgProc; }
    static void      GetBase(FrameGetBaseMsg* msg) { *msg->baseFlags = DIALOG_CLASS_FLAGS; }
    static bool      ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void*, uint32_t* answer) {
        CGmMapInfo* info = static_cast<CGmMapInfo*>(self);
        // The travel notification carries no data, so this message is how the chosen mission and
        // district are read out. Before a selection it yields GM_MAP_TRAVEL_NONE.
        if (hdr->msgId == GMMAPINFO_MSG_GET_DESTINATION) {
            ASSERT(param && "travelDestination");
            *(GmMapTravelDestination*)param = info->m_destination;
            *answer = 1;
            return true;
        }
        // Without a valid mission Refresh would hit the assertion in Row, so the change is then
        // answered but otherwise ignored.
        if (hdr->msgId == UI_MSG_FRONTIERS_CHANGED) {
            if (info->m_destination.mission < GM_MAP_MISSIONS)
                info->Refresh();
            *answer = 0;
            return true;
        }
        return false;
    }

    void OnCreate(void* record) override {
        const GmMapInfoCreate* create = (const GmMapInfoCreate*)CreateParam(record);
        ASSERT(create && "msg.createParam");
        const uint32_t* row       = Row(create->mission);
        bool            guildHall = row[GM_MAP_DATA_REGION_TYPE] == GM_MAP_REGION_GUILD_HALL;
        bool            portList  = (row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_PORT_LIST) != 0;
        // The two cases pick different children and forms, and the form choice below would
        // silently prefer the guild hall.
        ASSERT(!(guildHall && portList) && "guild hall without port list");
        // Must come before FillPorts, which adds its items to the list child made here.
        CreateChildren(guildHall, portList);
        // The frame is hidden, not destroyed, while it is still being created. The destination
        // stays at none, so Travel does nothing on such a dialog.
        if (portList && !FillPorts(create->mission)) {
            LogMsg(2, "Travel dialog: mission %u offers no port; no dialog shown", create->mission);
            FrameShow(m_frameId, 0);
            return;
        }
        // The children differ in each case, a guild hall having no district chooser and a port
        // list adding three frames, so each has its own form.
        FrameApplyForm(m_frameId, guildHall  ? L"GmMapInfo-GuildHall"
                                  : portList ? L"GmMapInfo-UsingPortList"
                                             : L"GmMapInfo");
        m_callout[0] = create->x;
        m_callout[1] = create->y;
        uint32_t mission = create->mission;
        // With a port list the destination is the selected port, not the mission the dialog was
        // opened for. The selection's code is a mission id because FillPorts uses the port as the
        // item's code.
        if (portList) {
            CtlFrameListSelection selection = CtlFrameListGetSelection(Child(GMMAPINFO_CHILD_PORTS));
            if (!selection.hasSelection) {
                LogMsg(2, "Travel dialog: no port of mission %u selected; no dialog shown", create->mission);
                FrameShow(m_frameId, 0);
                return;
            }
            mission = selection.code;
        }
        // Sets the destination before the registration below, so a frontier change arrives with a
        // mission to refresh.
        SelectMission(mission);
        FrameRegisterMsg(m_frameId, UI_MSG_FRONTIERS_CHANGED);
    }

    void OnNotify(const FrameNotifyMsg* n) override {
        if (!n)
            return;
        switch (n->childCode) {
        case GMMAPINFO_CHILD_CANCEL:
            // The dialog goes away inside this call, so nothing after it may touch the object's
            // members.
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                FrameDestroy(m_frameId);
            break;
        case GMMAPINFO_CHILD_TRAVEL:
            if (n->notifyId == CTLBTN_NOTIFY_CLICKED)
                Travel();
            break;
        case GMMAPINFO_CHILD_DISTRICT:
            // The mission in the chosen district is left aside on purpose of the rule in Refresh:
            // the chooser may be showing the successor's id, while the destination keeps the
            // mission itself.
            if (n->notifyId == UICTLDISTRICT_NOTIFY_CHOSEN && n->param) {
                const UiDistrict* d       = (const UiDistrict*)n->param;
                m_destination.territory = d->territory;
                m_destination.language  = d->language;
                m_destination.district  = d->instance;
            }
            break;
        case GMMAPINFO_CHILD_PORTS: OnPortsNotify(n); break;
        default: break;
        }
    }

private:
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    void CreateChildren(bool guildHall, bool portList) {
        uint32_t border = FrameCreate(m_frameId, 0, GMMAPINFO_CHILD_BORDER_THUMB, UiCtlBorderProc, nullptr,
                                      L"BorderThumb");
        FrameSetClassFlags(border, UiCtlBorderProc, BORDER_CLASS_FLAGS, 0);
        FrameSetLayer(border, LAYER_BORDER);
        FrameCreate(m_frameId, STYLES_CANCEL, GMMAPINFO_CHILD_CANCEL, UiCtlBtnProc, TextEncodeId(TEXT_CANCEL),
                    L"BtnCancel");
        FrameCreate(m_frameId, STYLES_TRAVEL, GMMAPINFO_CHILD_TRAVEL, UiCtlBtnProc, TextEncodeId(TEXT_TRAVEL),
                    L"BtnTravel");
        // A guild hall gets no chooser, which is why Refresh tests for this child before sending
        // to it.
        if (!guildHall)
            FrameCreate(m_frameId, STYLES_DISTRICT, GMMAPINFO_CHILD_DISTRICT, UiCtlDistrictProc, nullptr, L"District");
        if (portList) {
            FrameCreate(m_frameId, STYLES_GAP, GMMAPINFO_CHILD_GAP_PORTS, UiCtlGroupHeaderProc, nullptr, L"GapPorts");
            CtlViewChild list = {LIST_STYLES, CtlFrameListSelectProc, nullptr};
            uint32_t     ports = FrameCreate(m_frameId, STYLES_VIEW, GMMAPINFO_CHILD_PORTS, UiCtlViewProc, &list,
                                             L"ListPorts");
            FrameSubclass(ports, UiCtlBorderProc, 0);
            FrameCreate(m_frameId, STYLES_PORTS_TEXT, GMMAPINFO_CHILD_PORTS_TEXT, CtlTextProc,
                        TextEncodeId(TEXT_PORTS), L"TxtPorts");
        }
        uint32_t thumb = FrameCreate(m_frameId, STYLES_THUMB, GMMAPINFO_CHILD_THUMB, MapPictureProc, nullptr,
                                     L"ImgThumb");
        FrameSetLayer(thumb, LAYER_THUMB);
        uint32_t tabard = FrameCreate(m_frameId, 0, GMMAPINFO_CHILD_TABARD, GmMapInfoTabardProc, nullptr,
                                      L"TabardAlliance");
        FrameSetLayer(tabard, LAYER_TABARD);
        // The text control is the page inside a scrolling view, so Refresh reaches it through
        // CtlViewGetPage and not by the child code alone.
        CtlViewChild text = {0, CtlTextMlProc, nullptr};
        FrameCreate(m_frameId, STYLES_VIEW, GMMAPINFO_CHILD_DESCRIPTION, UiCtlViewProc, &text, L"TxtDesc");
        FrameCreate(m_frameId, STYLES_TITLE, GMMAPINFO_CHILD_TITLE, CtlTextProc, nullptr, L"TxtTitle");
    }

    // The ports of other worlds than the mission's, in the list's order;
    // false when there is none to offer.
    bool FillPorts(uint32_t mission) {
        uint32_t world = GmMapGetMissionWorld(mission);
        if (world >= GM_MAP_WORLDS)
            return false;
        TArray<uint32_t> ports;
        GmMapGetPortList(world, &ports);
        uint32_t list = Child(GMMAPINFO_CHILD_PORTS), added = 0;
        // GmMapGetPortList leaves the source world's ports in, so they are dropped here. For a
        // mission in world 0, ports in worlds 4 and 0 leave one item.
        for (uint32_t port : ports) {
            if (GmMapGetMissionWorld(port) == world)
                continue;
            // The port's id is the item's code and comes back in the selection and its
            // notification.
            CtlFrameListAddItem(list, {STYLES_PORT_ITEM, port, UiCtlListTextItemProc,
                                       TextEncodeId(Row(port)[GM_MAP_DATA_NAME])});
            ++added;
        }
        // A list whose ports all lie in the mission's own world counts as empty too.
        return added != 0;
    }

    void OnPortsNotify(const FrameNotifyMsg* n) {
        // Here the parameter is the mission id itself, while for an item notification it is a
        // pointer. The return keeps an id from being read as an address below.
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED) {
            if ((uint32_t)n->param < GM_MAP_MISSIONS)
                SelectMission((uint32_t)n->param);
            return;
        }
        const CtlFrameListNotify* item = (const CtlFrameListNotify*)n->param;
        // The item's own notification is wrapped in the list's. A selection with the activated bit
        // means the item was chosen twice, which works like pressing travel; the first choice has
        // already set the destination.
        if (n->notifyId == CTL_FRAMELIST_NOTIFY_ITEM && item && item->notifyId == CTL_FRAMELIST_NOTIFY_SELECTED &&
            (item->data & ACTIVATED))
            Travel();
    }

    void Travel() {
        // Without a destination the button has no effect, so the parent isn't told to travel
        // nowhere.
        if (m_destination.mission < GM_MAP_MISSIONS)
            FrameNotifyParent(m_frameId, GMMAPINFO_NOTIFY_TRAVEL, 0, 0);
    }

    void SelectMission(uint32_t mission) {
        // Each selection starts again from the preferred territory and language with district 0,
        // so a district picked for the previous port is dropped. The initialiser's order is
        // language, district, mission, territory.
        UiDistrict d  = Preferred(mission);
        m_destination = {d.language, 0, mission, d.territory};
        Refresh();
    }

    // Needs a valid mission in m_destination. It rewrites the children and leaves m_destination
    // alone, so it can be run again at any time after a selection.
    void Refresh() {
        uint32_t            mission = m_destination.mission;
        const uint32_t*     row     = Row(mission);
        GuildTownController controller{};
        // The guild module is asked about towns only. Unless it reports a controller, the zeroed
        // struct is not passed on.
        bool                controlled = IsTown(mission) && GuildCliGetTownController(mission, &controller);
        if (uint32_t district = Child(GMMAPINFO_CHILD_DISTRICT)) {
            uint32_t shown = mission;
            // The chooser lists the districts of the mission that will stand in, so it gets the
            // successor's id. m_destination.mission is not changed.
            if (row[GM_MAP_DATA_FLAGS] & GM_MAP_FLAG_SUCCESSOR) {
                shown = row[GM_MAP_DATA_SUCCESSOR];
                ASSERT(GM_MAP_MISSIONS != shown && "MISSIONS != testMissionData.successor");
            }
            UiDistrict current = {(int32_t)shown, m_destination.territory, m_destination.language,
                                  m_destination.district};
            FrameSendMsg(district, UICTLDISTRICT_MSG_SET_CURRENT, &current, nullptr);
        }
        FrameSendMsg(Child(GMMAPINFO_CHILD_THUMB), UICTLMISSIONTHUMB_MSG_SET_MISSION, &mission, nullptr);
        CtlTextSetCodedText(Child(GMMAPINFO_CHILD_TITLE), TextEncodeId(row[GM_MAP_DATA_NAME]));
        CtlTextMlSetCodedText(CtlViewGetPage(Child(GMMAPINFO_CHILD_DESCRIPTION)),
                              Description(mission, controlled ? &controller : nullptr));
        uint32_t tabard = Child(GMMAPINFO_CHILD_TABARD);
        // Hidden for places nobody controls. The cape is sent only when there is a controller, so
        // a hidden tabard may still hold the previous one.
        FrameShow(tabard, controlled ? 1 : 0);
        if (controlled) {
            TabardCtlShowMsg cape = {0, controller.cape};
            FrameSendMsg(tabard, TABARDCTL_MSG_SHOW, &cape, nullptr);
        }
    }

    static CodedString Description(uint32_t mission, const GuildTownController* controller) {
        const uint32_t* row = Row(mission);
        // Other places show their description alone. A town's text is put together in order: who
        // controls it, a gap, then the description.
        if (!IsTown(mission))
            return TextEncodeId(row[GM_MAP_DATA_DESCRIPTION]);
        CodedString text;
        if (controller) {
            // The alliance's name and tag are encoded first, because the result goes as a single
            // coded parameter into the sentence that follows.
            CodedString alliance = TextEncode(TEXT_ALLIANCE, {TextParam(TEXT_PARAM_STR1, Literal(controller->allianceName)),
                                                              TextParam(TEXT_PARAM_STR1 + 1, Literal(controller->allianceTag))});
            text = TextEncode(TEXT_CONTROLLED, {TextParam(TEXT_PARAM_CODED1, alliance)});
            text = TextEncodeAppendId(text, TEXT_BREAK);
            // The faction comes from the guild data, so it is checked before the name lookup: 0
            // and 1 have names, 2 and above show the placeholder text.
            uint32_t faction = controller->faction < FACTIONS ? ConstCharGetFactionName(controller->faction)
                                                              : TEXT_PLACEHOLDER;
            text = TextEncodeAppend(text, TEXT_FACTION, {TextParam(TEXT_PARAM_CODED1 + 1, TextEncodeId(faction)),
                                                         TextParam(TEXT_PARAM_NUM1, controller->points)});
        } else {
            text = TextEncodeId(TEXT_UNCONTROLLED);
        }
        // Both branches meet here, so controlled and uncontrolled towns end with the same gap and
        // description.
        text = TextEncodeAppendId(text, TEXT_GAP);
        return TextEncodeAppendId(text, row[GM_MAP_DATA_DESCRIPTION]);
    }

    // Turns a null alliance name or tag into an empty string before it becomes a text parameter.
    static const wchar_t* Literal(const wchar_t* text) { return text ? text : L""; }

    GmMapTravelDestination m_destination = GM_MAP_TRAVEL_NONE;
    float                  m_callout[2]  = {};
};

// Builds on the shared tabard control, which answers the show message sent by Refresh, and adds a
// backdrop and a smaller inner area.
class CGmMapInfoTabard : public CUiCtl {
public:
    static FrameProc BaseProc() { return TabardCtlProc; }
    void             OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        // Draws only when bit 0 of the layer mask is set: a mask of 3 paints the backdrop, a mask
        // of 2 does not.
        if (paint && (paint->layers & 1))
            UiArtGrid(m_frameId, paint->frame, ART_TABARD, 32, 32, 0);
    }
    void OnQueryRect(float* result) override {
        // The order is left, bottom, right, top, so the 5 is the bottom inset and the other sides
        // get 8.
        UiSetInsets(result, TABARD_INSETS[0], TABARD_INSETS[1], TABARD_INSETS[2], TABARD_INSETS[3]);
        Answer(1);
    }
};

}  // namespace

uint32_t GmMapInfoProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMapInfo>(hdr, param, result);
}

uint32_t GmMapInfoTabardProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<CGmMapInfoTabard>(hdr, param, result);
}
