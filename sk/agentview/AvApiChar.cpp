// The character entry points that reach a character's model directly (its
// hash-driven sequences, a rebuild, a reload, the hands' items again), its
// two opaque data fields (word 0: the guild id, byte 7: the pose index) and
// whether it is shown. Agent ids from the server are checked as for every
// character entry point (0 and ids from 0x1000000 on are refused with a
// line).
#include "sk/agentview/AgentView.h"
#include "sk/agentview/AvCharAction.h"
#include "sk/agentview/AvManager.h"

using namespace IAgentView;

namespace {

constexpr uint32_t SEQ_PLAY_LOOP = 4, SEQ_PLAY_ONCE = 12;

HModel ModelOf(uint32_t agentId, const char* entry) {
    CChar* view = AvCharEntryView(agentId, entry);
    return view ? view->GetModel() : nullptr;
}

}  // namespace

void AvSetCharVisible(uint32_t agentId, bool visible) {
    CChar* view = AvCharEntryView(agentId, "AvSetCharVisible");
    if (!view)
        return;
    view->SetViewFlag(CHAR_VIEW_HIDDEN, !visible);
    view->SetFlag(AV_FLAG_NAME_SUPPRESSED, !visible);
}

void AvSetCharByte7(uint32_t agentId, uint32_t value) {
    if (AvCharAgentOk(agentId, "AvSetCharByte7"))
        AvCharSetPose(agentId, value & 0xFF);
}

void AvSetCharDataWord(uint32_t agentId, uint32_t value) {
    if (!AvCharAgentOk(agentId, "AvSetCharDataWord"))
        return;
    bool changed = AvCharDataGet(agentId)->guildId != (uint16_t)value;
    AvCharSetGuild(agentId, value & 0xFFFF);
    CChar* view = (CChar*)AvFindChar(agentId);
    if (view && changed)
        view->RefreshNameTag(view->GetFlags(), view->GetFlags(), true);
}

void AvSetCharDataWordView(uint32_t agentId, uint32_t value) {
    CChar* view = AvCharEntryView(agentId, "AvSetCharDataWordView");
    if (!view)
        return;
    AvCharSetGuild(agentId, value & 0xFFFF);
    view->RefreshNameTag(view->GetFlags(), view->GetFlags(), true);
}

void AvCharPlayModelSequence(uint32_t agentId, uint32_t sequenceHash, bool loop) {
    HModel model = ModelOf(agentId, "AvCharPlayModelSequence");
    if (model && AvModel().startSequence)
        AvModel().startSequence(model, sequenceHash, loop ? SEQ_PLAY_LOOP : SEQ_PLAY_ONCE);
}

void AvCharStopModelSequence(uint32_t agentId, uint32_t sequenceHash) {
    HModel model = ModelOf(agentId, "AvCharStopModelSequence");
    if (model && AvModel().stopSequence)
        AvModel().stopSequence(model, sequenceHash);
}

void AvCharSetModelSequenceValue(uint32_t agentId, uint32_t sequenceHash, float value) {
    HModel model = ModelOf(agentId, "AvCharSetModelSequenceValue");
    if (model && AvModel().setSequenceValue)
        AvModel().setSequenceValue(model, sequenceHash, value);
}

void AvCharRebuildModel(uint32_t agentId, uint32_t) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharRebuildModel"))
        view->BuildModel();
}

void AvCharReloadModel(uint32_t agentId) {
    if (CChar* view = AvCharEntryView(agentId, "AvCharReloadModel"))
        view->RefreshComposite();
}

void AvCharRefreshWeaponSets(uint32_t agentId, bool clear) {
    if (!AvCharEntryView(agentId, "AvCharRefreshWeaponSets"))
        return;
    for (uint32_t slot = 0; slot < 2; ++slot) {
        if (clear) {
            AvCharAction27(agentId, slot);
        } else if (uint32_t item = AvCharClientWeapon(agentId, slot)) {
            AvCharSetWeaponSet(agentId, slot, item);
        }
    }
}
