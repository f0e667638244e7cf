// The agent view's entry points for a character's looks, sequences and
// voice: each finds the character view and hands the request to it; without
// a view nothing happens, except where the pooled data record keeps the
// value for a view made later.
//
// Agent ids come from the server: 0 and ids from 0x1000000 on are refused
// with a log line, and an attached file that no archive path can name (0 or
// past the largest file id) or a link type past the known ones is refused
// the same way.
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvChar.h"
#include "sk/agentview/AvManager.h"
#include "base/rtl/File.h"

using namespace IAgentView;

namespace {

constexpr uint32_t LINK_TYPES = CHAR_LINK_KEPT + 1;

}  // namespace

void AvSetCharLevel(uint32_t agentId, uint32_t level) {
    if (AvCharAgentOk(agentId, "AvSetCharLevel"))
        AvCharSetLevel(agentId, level);
}

void AvSetProfessions(uint32_t agentId, uint32_t primary, uint32_t secondary) {
    if (AvCharAgentOk(agentId, "AvSetProfessions"))
        AvCharSetProfessions(agentId, primary, secondary);
}

void AvSetCharTeamColor(uint32_t agentId, uint32_t colorId) {
    if (!AvCharAgentOk(agentId, "AvSetCharTeamColor"))
        return;
    // A new colour re-marks the agent if it is selected.
    bool changed = AvCharDataGet(agentId)->teamColor != (uint8_t)colorId;
    AvCharSetTeamColor(agentId, colorId);
    if (changed)
        AvSelectRefreshAgent(agentId);
}

void AvSetCharPose(uint32_t agentId, uint32_t pose) {
    if (!AvCharAgentOk(agentId, "AvSetCharPose"))
        return;
    AvCharSetPose(agentId, pose);
    CChar* view = (CChar*)AvFindChar(agentId);
    if (view && (view->GetViewFlags() & CHAR_VIEW_POSE_HELD))
        view->StartPose();
}

void AvCharSetBang(uint32_t agentId, uint32_t bang) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharSetBang"))
        view->SetMarker(bang);
}

void AvCharClearBang(uint32_t agentId) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharClearBang"))
        view->SetMarker(0);
}

void AvCharSetGlow(uint32_t agentId, uint32_t glow) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharSetGlow"))
        view->Glow(glow);
}

void AvCharSetTeamColorHidden(uint32_t agentId, bool hidden) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharSetTeamColorHidden"))
        view->SetTeamColorHidden(hidden);
}

bool AvCharPlaySequence(uint32_t agentId, uint32_t sequenceHash, bool loop) {
    CChar* view = AvCharEntryView(agentId, "AvCharPlaySequence");
    return view && view->PlayScripted(sequenceHash, loop);
}

void AvCharEndSequence(uint32_t agentId) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharEndSequence"))
        view->LeaveScripted();
}

void AvCharTransform(uint32_t agentId, uint32_t modelId) {
    CChar* view = AvCharEntryView(agentId, "AvCharTransform");
    if (view && (modelId || view->GetTransformation()))
        view->Transform(modelId);
}

void AvCharRefreshAppearance(uint32_t agentId) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharRefreshAppearance"))
        view->RefreshComposite();
}

bool AvCreateCharPortrait(uint32_t agentId, HModel* model, uintptr_t* composite) {
    *model = nullptr;
    *composite = 0;
    CChar* view = AvCharEntryView(agentId, "AvCreateCharPortrait");
    AvCompositeWord word = 0;
    if (!view || !view->CreatePreview(model, &word))
        return false;
    *composite = (uintptr_t)word;
    return true;
}

void AvCharFadeTo(uint32_t agentId, float fraction, uint32_t milliseconds) {
    CChar* view = AvCharEntryView(agentId, "AvCharFadeTo");
    if (!view)
        return;
    fraction = fraction > 0.0f ? (fraction < 1.0f ? fraction : 1.0f) : 0.0f;
    view->SetAlphaFade(fraction, milliseconds);
}

bool AvCharAttachFile(uint32_t agentId, uint32_t fileId, uint32_t linkType) {
    CChar* view = AvCharEntryView(agentId, "AvCharAttachFile");
    if (!view)
        return false;
    if (!fileId || fileId > FILE_ID_MAX || linkType >= LINK_TYPES) {
        AvLog(2, "AvCharAttachFile: agent %u, file %u as link type %u refused", agentId, fileId, linkType);
        return false;
    }
    return view->AttachLinkObject(linkType, fileId, CharPropPath(fileId).text, 1.0f,
                                  CHAR_LINK_ONCE | CHAR_LINK_NO_WAIT);
}

void AvCharPlayVoice(uint32_t agentId, const wchar_t* fileName, uint32_t flags) {
    CChar* view = AvCharEntryView(agentId, "AvCharPlayVoice");
    if (view && fileName)
        view->Voice(fileName, flags);
}

void AvCharSetLipSync(uint32_t agentId, HSound sound) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharSetLipSync"))
        view->LipSyncSet(sound);
}

void AvCharStopLipSync(uint32_t agentId) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharStopLipSync"))
        view->LipSyncStop();
}
