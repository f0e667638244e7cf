// The game view tests' fake of the agent view's selection (GmTestSelection.h).
#include "GmTestSelection.h"

// The one record is built on the first call and shared by all the fakes below, so what one test
// leaves in it stays for the next until reset.
GmTestSelection& GmTestSel() {
    static GmTestSelection s_selection;
    return s_selection;
}

// A manual target wins over the automatic one: manual 0 and automatic 12 give 12.
uint32_t AvGetTargetAgent() { return GmTestSel().manual ? GmTestSel().manual : GmTestSel().autoAgent; }
uint32_t AvGetManualAgent() { return GmTestSel().manual; }
uint32_t AvGetAutoAgent() { return GmTestSel().autoAgent; }
uint32_t AvGetHoverAgent() { return GmTestSel().hover; }
// Stored before the note is told; repeated and zero agents are listed too.
void     AvSetManualAgent(uint32_t agent) {
    GmTestSel().manual = agent;
    GmTestSel().manualSets.push_back(agent);
    if (GmTestSel().note)
        GmTestSel().note("manual " + std::to_string(agent));
}
void AvSetNameTagMask(uint32_t mask) {
    GmTestSel().nameTagMask = mask;
    if (GmTestSel().note)
        GmTestSel().note("labels " + std::to_string(mask));
}
void AvSetNearNameTagMask(uint32_t mask) { GmTestSel().highlightMask = mask; }
bool GmChatIsCallTargetHeld() { return GmTestSel().callHeld; }
