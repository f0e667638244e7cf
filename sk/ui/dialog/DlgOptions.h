// The options window: a version line under a page control with the general,
// graphics, audio, key-binding and window-layout pages. Every page writes
// each change through to the preferences at once; there is no Apply step.
//
// Styles of the window: DLGOPTIONS_STYLE_PREGAME (opened before entering the
// game) disables the key and layout tabs and keeps the placement in window
// preference 70 (else 69); DLGOPTIONS_STYLE_CUSTOMIZE opens on the layout page
// and does not remember the page shown. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    DLGOPTIONS_STYLE_PREGAME   = 0x1000,
    DLGOPTIONS_STYLE_CUSTOMIZE = 0x2000,
};
// Children of the window.
enum : uint32_t {
    DLGOPTIONS_CHILD_VERSION = 0,
    DLGOPTIONS_CHILD_PAGES   = 1,
};
// Page codes, in tab order.
enum : uint32_t {
    DLGOPTIONS_PAGE_GENERAL   = 0,
    DLGOPTIONS_PAGE_GRAPHICS  = 1,
    DLGOPTIONS_PAGE_AUDIO     = 2,
    DLGOPTIONS_PAGE_KEYS      = 3,
    DLGOPTIONS_PAGE_CUSTOMIZE = 4,
    DLGOPTIONS_PAGES          = 5,
};
// The window preferences of the window's placement.
constexpr uint32_t DLGOPTIONS_PREF_WINDOW_GAME    = 69;
constexpr uint32_t DLGOPTIONS_PREF_WINDOW_PREGAME = 70;

uint32_t DlgOptionsProc(const FrameMsgHdr* hdr, void* param, void* result);
// The page the next window opens on (process-wide; tests reset it).
uint32_t DlgOptionsGetRememberedPage();
void     DlgOptionsSetRememberedPageForTest(uint32_t page);

// The window layout page: a check box per listed window of the game view,
// a placement frame over each window, and buttons that restore the default
// placements or those from when the page opened.
uint32_t DlgCustomizeProc(const FrameMsgHdr* hdr, void* param, void* result);
// Its check-box list. Create parameter: the game view's DlgCustomizeWindows.
uint32_t DlgCustomizeListProc(const FrameMsgHdr* hdr, void* param, void* result);
// The game view's answer to UI_MSG_GET_HUD_CUSTOMISATION (the page presets
// it to zero): its customisable windows, the i-th of every array describing
// window i.
struct DlgCustomizeWindows {
    uint32_t        viewFrame;
    uint32_t        count;
    const uint32_t* childCodes;
    const uint32_t* flags;
    const uint32_t* windowPrefs;
    uint32_t        firstPlaceCode;  // child code of window 0's placement frame
};
enum : uint32_t { DLGCUSTOMIZE_WINDOW_UNLISTED = 1 };  // no check box for the window
// Children of the layout page.
enum : uint32_t {
    DLGCUSTOMIZE_BTN_DEFAULTS = 0,
    DLGCUSTOMIZE_BTN_UNDO     = 1,
    DLGCUSTOMIZE_LIST         = 5,
};

// The general page. Create parameter: non-null disables the chat filter list.
uint32_t DlgOptGeneralProc(const FrameMsgHdr* hdr, void* param, void* result);
// The audio page.
uint32_t DlgOptAudioProc(const FrameMsgHdr* hdr, void* param, void* result);
// Children of the audio page.
enum : uint32_t {
    DLGOPTAUDIO_SLIDER_MASTER = 2,
    DLGOPTAUDIO_SLIDER_MUSIC  = 4,
    DLGOPTAUDIO_SLIDER_UI     = 12,
    DLGOPTAUDIO_CHECK_GLOBAL  = 13,
    DLGOPTAUDIO_SLIDER_QUALITY = 17,
    DLGOPTAUDIO_CHECK_STEREO  = 18,
    DLGOPTAUDIO_TEXT_SPEAKERS = 19,
    DLGOPTAUDIO_CHECK_HARDWARE3D = 20,
    DLGOPTAUDIO_CHECK_EAX     = 21,
    DLGOPTAUDIO_BTN_DEFAULTS  = 22,
    DLGOPTAUDIO_STATUS        = 23,
};

// Children of the general page.
enum : uint32_t {
    DLGOPTGENERAL_TEXT_LANGUAGES  = 0,
    DLGOPTGENERAL_TEXT_AUDIO      = 1,
    DLGOPTGENERAL_TEXT_FILTER     = 2,
    DLGOPTGENERAL_TEXT_CLOCK      = 3,
    DLGOPTGENERAL_LIST_CLOCK      = 4,
    DLGOPTGENERAL_CHECK_KOREAN    = 9,
    DLGOPTGENERAL_TEXT_FLOATER    = 26,
    DLGOPTGENERAL_TEXT_FOV        = 27,
    DLGOPTGENERAL_TEXT_ROTATE     = 28,
    DLGOPTGENERAL_HEADER          = 29,
    DLGOPTGENERAL_LIST_LANGUAGE   = 30,
    DLGOPTGENERAL_LIST_AUDIO      = 31,
    DLGOPTGENERAL_LIST_FILTER     = 32,
    DLGOPTGENERAL_SLIDER_FLOATER  = 33,
    DLGOPTGENERAL_SLIDER_FOV      = 34,
    DLGOPTGENERAL_SLIDER_ROTATE   = 35,
};
// The voice list's entry that follows the text language.
constexpr uint32_t DLGOPTGENERAL_VOICE_FOLLOWS_TEXT = 0xFFFF;
