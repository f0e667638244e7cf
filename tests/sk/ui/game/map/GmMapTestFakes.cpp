// The world map's tests' rows for the guild client and the mission controls'
// stand-ins.
#include "GmMapTestFakes.h"
#include "../../../../engine/frame/FrameTestSupport.h"
#include "engine/controls/Ctl.h"
#include "sk/agentview/AgentView.h"
#include "engine/gr/Gr.h"
#include "sk/party/cli/PartyCli.h"
#include "sk/composite/CompositeCape.h"
#include "sk/ui/controls/UiCtlMission.h"

GmMapTestGuild& GmMapTestGuildState() {
    static GmMapTestGuild s_state;
    return s_state;
}

void GmMapTestGuildRow(const CGcRecord& row) { GuildCliDispatch(row.Bytes().data(), nullptr); }

uint32_t AvGetAgentColor(uint32_t) { return 0xFFFFFFFF; }
uint32_t AvGetViewMarker() { return GmMapTestGuildState().viewMarker; }

// The game view tests have no map (MapIsCreated answers false).
void MapGetRect(float rect[4]) {
    for (int i = 0; i < 4; ++i)
        rect[i] = 0;
}

// The mission controls the product does not have yet: plain frames, and a
// text control for a list's text item.
uint32_t UiCtlBorderProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return FrameDefProc(hdr, param, result);
}
uint32_t MapPictureProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == UICTLMISSIONTHUMB_MSG_SET_MISSION && param)
        GmMapTestGuildState().thumbMission = *(const uint32_t*)param;
    return FrameDefProc(hdr, param, result);
}
HGrTexture CompositeCreateTabardTexture(const GuildTabard*, uint32_t, bool) { return nullptr; }
HGrTexture CompositeLoadTabardOverlay(uint32_t) { return nullptr; }
uint32_t UiCtlListTextItemProc(const FrameMsgHdr* hdr, void* param, void* result) {
    // The list's own class messages to its items are not the text's.
    return hdr->msgId >= FRAME_MSG_EX ? 0 : CtlTextProc(hdr, param, result);
}

// The party's play mode, which the party client does not keep yet.
bool& GmMapTestAltMode() {
    static bool s_alt;
    return s_alt;
}
bool PartyCliIsAltMode() { return GmMapTestAltMode(); }

// The emblem's texture changes of a tag's faction fill, beside the frame
// tests' stand-ins of the graphics core: nothing changes; the file of the
// texture whose level goes is kept.
void GrTextureRemoveLevel(HGrTexture texture, uint32_t) {
    if (const GrTestObject* t = texture ? GrTestObjectOf(texture) : nullptr)
        GmMapTestGuildState().emblemFiles.push_back(t->file);
}
void GrTextureUnpack(HGrTexture, uint32_t) {}

std::vector<FrameNotifyMsg>& GmMapTestNotes() {
    static std::vector<FrameNotifyMsg> s_notes;
    return s_notes;
}

uint32_t GmMapTestParentProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY && param)
        GmMapTestNotes().push_back(*(const FrameNotifyMsg*)param);
    return hdr->msgId >= FRAME_MSG_EX ? 0 : FrameDefProc(hdr, param, result);
}
