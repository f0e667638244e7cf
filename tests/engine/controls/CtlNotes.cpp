// The control tests' recording parent frame (CtlNotes.h).
#include "CtlNotes.h"

namespace {
// NoteProc receives the notifications sent to a frame made by NotesParent and keeps them in state
// shared by the whole file. NotesTake swaps the list out, so notes are handed over once;
// NotesParent clears the list but leaves s_lastData.
std::vector<std::string> s_notes;
uintptr_t                s_lastData;

uint32_t NoteProc(const FrameMsgHdr* hdr, void* param, void* result) {
    if (hdr->msgId == FRAME_MSG_NOTIFY) {
        const FrameNotifyMsg* n = (const FrameNotifyMsg*)param;
        // Ids below FRAME_NOTIFY_EX get default handling and are never noted.
        if (n->notifyId < FRAME_NOTIFY_EX)
            return FrameDefProc(hdr, param, result);
        s_notes.push_back(std::to_string(n->notifyId) + ":" + std::to_string(n->param));
        s_lastData = n->data;
    }
    return FrameDefProc(hdr, param, result);
}
}  // namespace

std::vector<std::string> NotesTake() {
    std::vector<std::string> notes;
    notes.swap(s_notes);
    return notes;
}

uint32_t NotesParent() {
    s_notes.clear();
    uint32_t id = FrameCreate(0, 0, 0, NoteProc, nullptr, nullptr);
    FrameSetRect(id, {0, 0}, {1024, 768});
    return id;
}

uintptr_t NotesLastData() { return s_lastData; }
