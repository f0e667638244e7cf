// The cinematic client: whether a cinematic runs, the player's skip request
// and the cinematic layer's UI messages, read from the game server's
// cinematic messages (their reading: sk/cinematic/cli/CineCli.h). Game thread.
//
// A start while a cinematic runs and a stop while none runs are logged and
// dropped; so are a skip count above its total and a scene of an unknown
// kind.
#pragma once
#include <cstdint>

// Payloads of the cinematic UI messages (UiMsg.h, 0x10000074-0x1000007c).
struct CinematicSkipCountMsg {   // UI_MSG_CINEMATIC_SKIP_COUNT
    uint32_t count, total;
};
struct CinematicSubtitleMsg {    // UI_MSG_CINEMATIC_SUBTITLE
    const wchar_t* codedText;
    uint32_t       ms;
};
struct CinematicLabelMsg {       // UI_MSG_CINEMATIC_LABEL
    const wchar_t* codedTitle;
    const wchar_t* codedText;
    uint32_t       ms;
};
struct CinematicFadeOutMsg {     // UI_MSG_CINEMATIC_FADE_OUT
    float    seconds;
    uint32_t color;       // ARGB
    uint32_t blendMode;   // a texture layer op
};
// UI_MSG_CINEMATIC_STARTED carries the start parameter as the word itself,
// UI_MSG_CINEMATIC_LETTERBOX the flag, UI_MSG_CINEMATIC_FADE_IN a float*.

bool CinematicCliIsRunning();
// The running cinematic's start parameter (0 when none runs): a cinematic
// layer made while one runs starts with it.
uint32_t CinematicCliGetStartParam();
// The running cinematic's screen as its messages left it, for a layer made
// after they came: the letterbox (on from the start until the server turns
// it off), and the screen faded to black (from a start with parameter 0 or
// a fade-out until a fade-in). Both false while none runs.
bool     CinematicCliIsLetterboxed();
bool     CinematicCliIsBlack();
// Client message 105 while a cinematic runs; false (nothing sent) otherwise.
bool CinematicCliSendSkip();

uint32_t CinematicCliDispatch(const void* record, void* param);

void CinematicCliSetSendProc(void (*send)(uint32_t bytes, const void* record));
void CinematicCliSetBroadcastProc(void (*broadcast)(uint32_t msgId, void* param));
void CinematicCliReset();
