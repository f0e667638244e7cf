// How vendor pages show items: the item entry (icon, name and, in the
// detail form, the description) that pages put in their lists and use as
// the panel of the selected item, the quantity editor several entry kinds
// hold, and the class-message wrappers the pages talk to both through.
//
// An entry kind derives from CVnItem: its OnCreate makes its own children
// first, then runs CVnItem::Create (whose SetItem already calls the kind's
// Refresh) and applies its own form. Every message the kind does not handle
// reaches the base entry's handling. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/controls/UiCtl.h"

#include <cstdint>

enum : uint32_t {
    VN_ITEM_STYLE_DETAIL = 0x1000,   // the detail form (with the description)
    VN_ITEM_STYLE_FORM   = 0x2000,   // apply "VnItem" / "VnItem-Detail" at creation
};
// Children of an entry.
enum : uint32_t {
    VN_ITEM_CHILD_IMAGE     = 0,
    VN_ITEM_CHILD_SELECTION = 1,
    VN_ITEM_CHILD_DESC      = 2,
    VN_ITEM_CHILD_NAME      = 3,
};
// Class messages of an entry.
enum : uint32_t {
    VN_ITEM_MSG_DESELECT    = 70,
    VN_ITEM_MSG_SELECT      = 71,
    VN_ITEM_MSG_FORGET      = 72,   // item id := 0
    VN_ITEM_MSG_GET_RECORD  = 73,   // out: the item record {item id}
    VN_ITEM_MSG_GET_ID      = 74,   // out: the item id
    VN_ITEM_MSG_SET_ITEM    = 75,   // param: pointer to {item id}
    VN_ITEM_MSG_SET_CONTEXT = 76,   // param: the name context word
    VN_ITEM_MSG_GET_QUANTITY = 77,  // out: the quantity chosen (entry kinds with an editor)
};
// Notifications of an entry to its parent (a list forwards them).
enum : uint32_t {
    VN_ITEM_NOTIFY_PRESSED = 7,   // first button pressed on the entry
    VN_ITEM_NOTIFY_DOUBLE  = 8,   // the same, as a double click
};
// Show flags of the item names.
constexpr uint32_t VN_ITEM_SHOW_FLAGS         = 77;
constexpr uint32_t VN_ITEM_SHOW_FLAGS_CONTEXT = 79;

class CVnItem : public CUiCtl {
public:
    uint32_t m_item = 0;
    uint32_t m_context = 0;
    bool     m_detail = false;   // the frame's detail style, read at creation

    void OnCreate(void* record) override;
    void OnMouseDown(void* record) override;
    void OnMouseFocus(void* record) override;
    void OnRectChanged(void* record) override;
    void OnMeasure(void* record) override;
    static bool ClassMsg(CUiCtl* self, const FrameMsgHdr* hdr, void* param, void* result, uint32_t* answer);

    // Registers the entry's broadcasts, makes its children, applies its form
    // when asked and sets the item of the create parameter ({item id}).
    void Create(const void* createParam);
    void SetItem(const uint32_t* record);
    void UpdateImageFlags();
    bool IsDetail() const { return m_detail; }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_frameId, code); }

    virtual void GetShowFlags(uint32_t* flags);
    virtual void Refresh(bool full);
    virtual void SetTooltip();
    // The class messages of an entry kind, before the base entry's: true
    // when handled.
    virtual bool OnKindMsg(uint32_t, void*, void*) { return false; }
};

uint32_t VnItemProc(const FrameMsgHdr* hdr, void* param, void* result);

// The quantity editor ("VnQuantity"): a label, an edit of at most 10 digits
// and a spinner. Create parameter: null or {step, maximum, value}.
struct VnQuantityCreate {
    uint32_t step, maximum, value;
};
enum : uint32_t {
    VN_QUANTITY_CHILD_EDIT    = 0,
    VN_QUANTITY_CHILD_SPINNER = 1,
    VN_QUANTITY_CHILD_LABEL   = 2,
    VN_QUANTITY_MSG_GET       = 70,   // out: the value
    VN_QUANTITY_MSG_SET_STEP  = 71,   // nothing re-clamped
    VN_QUANTITY_MSG_SET_MAX   = 72,   // the value is clamped again, no notification
    VN_QUANTITY_MSG_SET_VALUE = 73,   // clamped, no notification
    VN_QUANTITY_NOTIFY_CHANGED = 6,   // param: the value the user chose
    VN_QUANTITY_SPIN_DOWN     = 6,
    VN_QUANTITY_SPIN_UP       = 7,
};
uint32_t VnQuantityProc(const FrameMsgHdr* hdr, void* param, void* result);
// The value kept for a wanted one: above the maximum the maximum (not
// rounded to the step), below the step the step, else rounded down to a
// multiple of the step. A step of 0 acts as 1.
uint32_t VnQuantityClamp(uint32_t wanted, uint32_t step, uint32_t maximum);
// A typed quantity: its leading decimal digits (none: 0); past 32 bits it
// reads as 0xffffffff.
uint32_t VnQuantityParse(const wchar_t* text);

// One class message to a frame, its procedure's result back.
uint32_t UiCtlSend72NoArg(uint32_t frameId);
uint32_t UiCtlSend72(uint32_t frameId, uintptr_t value);
uint32_t UiCtlSend73(uint32_t frameId, uintptr_t value);
uint32_t UiCtlSend75(uint32_t frameId, uintptr_t value);
uint32_t UiCtlSend76(uint32_t frameId, const void* pointer);
// The word the procedure writes to its out pointer (0 when it writes none).
uint32_t UiCtlQuery70(uint32_t frameId);
uint32_t UiCtlQuery73Out(uint32_t frameId, void* out);
uint32_t UiCtlQuery74(uint32_t frameId);
