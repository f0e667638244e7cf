// A parent frame that records its children's notifications, for the control
// tests.
#pragma once
#include "engine/frame/Frame.h"

#include <string>
#include <vector>

// "<notify id>:<param>" per notification since the last take.
std::vector<std::string> NotesTake();
// A frame at the root that records what its children notify.
uint32_t NotesParent();
// The data word of the last notification.
uintptr_t NotesLastData();
