// A parent frame that records its children's notifications, for the control
// tests.
#pragma once
#include "../frame/FrameInputSupport.h"

#include <string>
#include <vector>

// "<notify id>:<param>" per notification since the last take.
std::vector<std::string> NotesTake();
// A frame at the root that records what its children notify.
uint32_t NotesParent();
// The data word of the last notification.
uintptr_t NotesLastData();

// A frame test whose controls live under a notes parent, with decodes
// answered inside the call.
class CtlNotesTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        DecodeSetMode(DECODE_IN_CALL);
        parent = NotesParent();
    }
    void TearDown() override {
        DecodeSetMode(DECODE_AT_PUMP);
        DecodePump();
        FrameTest::TearDown();
    }
    uint32_t parent = 0;
};
