// The pages of character creation, children of the CharCreate frame. Each is
// created with the creation context (CCrContext*) as its create parameter,
// writes its choice into the context and follows the CREATE_MSG broadcasts.
// A page whose card was activated notifies its parent 6 (next state).
#pragma once
#include "engine/frame/Frame.h"
#include "sk/ui/char/create/CrContext.h"

// The context a page was created with (its create record's pointer).
inline CCrContext* CrPageContext(const void* createRecord) {
    return createRecord ? *(CCrContext* const*)createRecord : nullptr;
}

// The CharCreate frame's messages to its pages.
enum : uint32_t {
    CRNAME_MSG_GET_NAME   = 70,  // CrNameGet: copies the entry's name
    CRTITLE_MSG_SET_TEXT  = 76,  // the state's title text id (as the pointer value)
    CRSTRIP_MSG_SET_STATE = 70,  // to a strip button: u32 {its state, the current state}
    CRPICKER_MSG_EXPAND   = 70,  // to a picker: 1 expand, 0 collapse
};
struct CrNameGet {
    uint32_t chars;  // with the terminator
    wchar_t* dest;
};

// State 0..2 pages (cards on the carousel): each notifies CRPAGE_NOTIFY_CHOSEN
// when a card is activated, which moves creation on to the next state.
constexpr uint32_t CRPAGE_NOTIFY_CHOSEN = 6;
uint32_t CrChapterPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrProfessionPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrSexPageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrAdvertProc(const FrameMsgHdr* hdr, void* param, void* result);
// State 3: the four appearance pickers; state 4: body scale and item colours.
uint32_t CrAppearanceGroupProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrPickerProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrBodyScaleProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrItemColorPageProc(const FrameMsgHdr* hdr, void* param, void* result);
// State 5: the name page and the camera help.
uint32_t CrNamePageProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrCameraHelpProc(const FrameMsgHdr* hdr, void* param, void* result);
// Every state: the state strip; states 3..5: the doll.
uint32_t CrStateStripProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t CrDollProc(const FrameMsgHdr* hdr, void* param, void* result);

// The camera preset of a state, once states 3..5 were shown or not.
uint32_t CrStateCameraPreset(uint32_t state, bool laterShown);
// The title and strip label text ids and the form name of a state.
uint32_t       CrStateTitleText(uint32_t state);
uint32_t       CrStateLabelText(uint32_t state);
const wchar_t* CrStateFormName(uint32_t state);

// Sounds of the creation pages (archive file ids).
constexpr uint32_t CR_SOUND_CLICK   = 175328;
constexpr uint32_t CR_SOUND_CONFIRM = 175328;
constexpr uint32_t CR_SOUND_TYPE    = 175328;
constexpr uint32_t CR_SOUND_COLOR   = 175328;
constexpr uint32_t CR_SOUND_SELECT  = 175328;
