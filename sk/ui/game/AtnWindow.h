// The tournament window "AutoTourn": the list page (code 1) and the parties
// page (code 0) of the open tournament, over the tournament window's context
// (AtnContext.h), which remembers the instance last viewed per tournament.
// Game thread.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Create parameter: a pointer to an agent id (or null) whose name titles
// the window. Class message
// ATN_WINDOW_MSG_OPEN {u32 tournament id} opens that tournament without the
// back button. While the parties page shows, the open instance is asked for
// every ATN_POLL_SECONDS (timer ATN_POLL_TIMER).
enum : uint32_t { ATN_WINDOW_MSG_OPEN = 70 };
enum : uint32_t { ATN_WINDOW_CHILD_PARTIES = 0, ATN_WINDOW_CHILD_LIST = 1 };
enum : uint32_t { ATN_WINDOW_PAGE_PARTIES = 0, ATN_WINDOW_PAGE_LIST = 1, ATN_WINDOW_PAGE_NONE = 2 };
constexpr uint32_t ATN_POLL_TIMER = 0;
constexpr float    ATN_POLL_SECONDS = 5.0f;
uint32_t AtnWindowProc(const FrameMsgHdr* hdr, void* param, void* result);
