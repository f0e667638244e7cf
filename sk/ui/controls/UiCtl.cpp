// The controller dispatcher: message id to handler slot, then FrameDefProc.
#include "sk/ui/controls/UiCtl.h"

namespace {

constexpr uint32_t DISPATCH_IDS = 67;
// Stands clear of the slot numbers, the highest of which is 30.
constexpr uint8_t  NONE         = 0xff;

// Slot of each message id 1..67 (index id - 1).
struct SlotTable {
    uint8_t slot[DISPATCH_IDS];
    constexpr SlotTable() : slot() {
        // Slot 0 is a real handler (id 60), so the zeroed array can't serve as empty and must be
        // filled with NONE before the pairs go in.
        for (uint32_t i = 0; i < DISPATCH_IDS; ++i)
            slot[i] = NONE;
        const uint8_t pairs[][2] = {
            {60, 0},  {61, 1},  {1, 2},   {3, 3},   {7, 4},   {8, 5},   {9, 6},   {11, 8},  {12, 9},  {19, 10},
            {30, 13}, {63, 14}, {64, 15}, {34, 16}, {35, 17}, {42, 18}, {44, 19}, {66, 20}, {46, 21}, {47, 22},
            {48, 23}, {67, 24}, {49, 25}, {50, 26}, {51, 27}, {52, 28}, {54, 29}, {55, 30},
        };
        // The pair {60, 0} sets slot[59] to 0. Ids must lie in 1 to 67 to stay inside the array.
        for (const auto& p : pairs)
            slot[p[0] - 1] = p[1];
    }
};
constexpr SlotTable s_slots;

// The message the innermost UiCtlDispatch is handling; each dispatch keeps
// the one it interrupted on its stack, so nested and re-entrant messages
// find their own. It is never read through the object, which a handler may
// have destroyed.
struct UiCtlCall {
    const FrameMsgHdr* hdr;
    void*              param;
    void*              result;
    bool               answered;
    uint32_t           answer;
};
// Null while no dispatch is running; Answer, PassOn and Msg assert on that.
UiCtlCall* s_call;

}  // namespace

int UiCtlSlotOf(uint32_t msgId) {
    // Id 0 must be caught here, since id - 1 would wrap around below.
    if (msgId == 0 || msgId > DISPATCH_IDS)
        return -1;
    uint8_t slot = s_slots.slot[msgId - 1];
    return slot == NONE ? -1 : slot;
}

// Runs the handler for the message, then FrameDefProc unless the handler has answered. Ids without
// a slot go straight to FrameDefProc.
uint32_t CUiCtl::UiCtlDispatch(const FrameMsgHdr* hdr, void* param, void* result) {
    UiCtlCall  call  = {hdr, param, result, false, 0};
    UiCtlCall* outer = s_call;
    s_call           = &call;
    switch (UiCtlSlotOf(hdr->msgId)) {
    case 0: OnUpdate(param); break;
    case 1: OnTime(param); break;
    case 2: OnAddRect(param); break;
    case 3: OnChar(param); break;
    case 4: OnClose((uint32_t*)result); break;
    case 5: OnPaint(param); break;
    case 6: OnCreate(param); break;
    case 8: OnDestroy(); break;
    case 9: OnEnable(param); break;
    case 10: OnQueryRect((float*)result); break;
    case 13: OnKeyDown(param); break;
    case 14: OnKeyRemap(); break;
    case 15: OnLanguageChanged(param); break;
    case 16: OnMouseDown(param); break;
    case 17: OnMouseFocus(param); break;
    case 18: OnMouseMove(param); break;
    case 19: OnMouseUp(param); break;
    case 20: OnPosted(param); break;
    case 21: OnNotify((const FrameNotifyMsg*)param); break;
    case 22: OnNotifySelf((const FrameNotifyMsg*)param, (uint32_t*)result); break;
    case 23: OnRectChanged(param); break;
    case 24: OnRender(param); break;
    case 25: OnRenderCustom(param); break;
    case 26: OnShow(param); break;
    case 27: OnSize(param); break;
    case 28: OnMeasure(param); break;
    case 29: OnTextReady(param); break;
    case 30: OnTimer((const FrameMsgTimer*)param); break;
    default: break;
    }
    // Restored before FrameDefProc runs. From here on only locals are used, as the handler may
    // have destroyed the object.
    s_call = outer;
    return call.answered ? call.answer : FrameDefProc(hdr, param, result);
}

// Marks the message as answered, which keeps FrameDefProc from running after the handler. An
// answer of 0 counts too, and a later call replaces an earlier one.
void CUiCtl::Answer(uint32_t answer) {
    if (!s_call)
        ErrAssert("call", __FILE__, __LINE__);
    s_call->answered = true;
    s_call->answer   = answer;
}

// Lets a handler run FrameDefProc in the middle of its own work. The result becomes the answer, so
// the dispatcher won't run it a second time. If the message is already answered, that answer is
// returned and FrameDefProc is not called.
uint32_t CUiCtl::PassOn() {
    if (!s_call)
        ErrAssert("call", __FILE__, __LINE__);
    UiCtlCall* call = s_call;
    if (!call->answered) {
        call->answer   = FrameDefProc(call->hdr, call->param, call->result);
        call->answered = true;
    }
    return call->answer;
}

const FrameMsgHdr& CUiCtl::Msg() {
    if (!s_call)
        ErrAssert("call", __FILE__, __LINE__);
    return *s_call->hdr;
}

void CUiCtlLaidOut::OnSize(void* record) {
    if (const FrameSizeMsg* size = (const FrameSizeMsg*)record)
        m_layout.Arrange({0, 0, size->contentWidth, size->contentHeight});
}

void CUiCtlLaidOut::OnMeasure(void* record) {
    FrameMeasureMsg* measure = (FrameMeasureMsg*)record;
    if (!measure)
        return;
    // Comes first so that the default size is in place before the layout's own. A layout measuring
    // 0 by 0 leaves the default, while 120 by 0 replaces both dimensions.
    PassOn();
    FrameSize wanted = m_layout.Measure({measure->width, measure->height});
    if ((wanted.width != 0 || wanted.height != 0) && measure->wanted)
        *measure->wanted = wanted;
}

CUiCtl* UiCtlInstanceGet(const FrameMsgHdr* hdr) {
    if (!hdr->param)
        ErrAssert("hdr.param", __FILE__, __LINE__);
    // The header's parameter points to the word that holds the object's address, so both the
    // pointer and the word must be nonzero.
    CUiCtl* ptr = (CUiCtl*)*hdr->param;
    if (!ptr)
        ErrAssert("ptr", __FILE__, __LINE__);
    return ptr;
}

UiCtlPair UiCtlQuery82(uint32_t frameId) {
    // Starts at zero, so a frame that writes nothing yields {0, 0}. Id 82 lies past the 67 table
    // ids and has no handler slot.
    float pair[2] = {0, 0};
    FrameSendMsg(frameId, 82, nullptr, pair);
    return {pair[0], pair[1]};
}
