// The mission select window ("SelectMission", floating dialog 42): the
// party chooses one of the offered missions or a random one, and a foe
// option or a random one. Create parameter: a GmMissionChoiceRequest (the
// window copies it). OK (or a double click on an entry) notifies the parent
// GM_SELECT_MISSION_NOTIFY_CHOSEN with a GmMissionChoice* and destroys the
// window; Cancel destroys it without a notification.
//
// The list's entry 0 is the random mission; entry k (k >= 1) the k-th
// offered mission, so that a mission 0 or a mission offered twice keeps an
// entry of its own. A random choice is RandGetUnsigned() % count of the
// offered ones. An offered mission of 877 or above is logged and left out;
// a request left without missions is logged and the window destroys
// itself on the next frame tick (OK does nothing until then); without foe options the option value is 0. Game thread.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/game/api/GmMissionChoice.h"

#include <cstdint>

enum : uint32_t {
    GM_SELECT_MISSION_CHILD_OK     = 0,
    GM_SELECT_MISSION_CHILD_CANCEL = 1,
    GM_SELECT_MISSION_CHILD_LIST   = 2,
    GM_SELECT_MISSION_CHILD_FOES   = 3,
};
enum : uint32_t {
    GM_SELECT_MISSION_FOE_CHILD_DROP        = 0,
    GM_SELECT_MISSION_FOE_CHILD_DESCRIPTION = 1,
    GM_SELECT_MISSION_FOE_CHILD_LABEL       = 2,
    GM_SELECT_MISSION_FOE_CHILD_MISSION     = 3,
};
constexpr uint32_t GM_SELECT_MISSION_NOTIFY_CHOSEN = 6;
// Foe panel class messages: the chosen option value (out u32) and the
// selected mission (u32, 877 or above: none; the random entry passes 0).
enum : uint32_t {
    GM_SELECT_MISSION_FOE_MSG_GET_OPTION  = 70,
    GM_SELECT_MISSION_FOE_MSG_SET_MISSION = 71,
};

uint32_t GmSelectMissionProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmSelectMissionFoeProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t GmSelectMissionEntryProc(const FrameMsgHdr* hdr, void* param, void* result);
// The list's entry code of the selected entry (0: the random mission).
uint32_t GmSelectMissionGetSelected(uint32_t frameId);
