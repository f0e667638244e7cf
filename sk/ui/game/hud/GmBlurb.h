// The notice blurb: the one entry of the HUD's "Blurb" frame queue (child
// 94), a small tip-style window listing the notices the character client
// keeps (CharCliBlurbEnum, server rows 186 and 187). It fades in when its
// queue shows it, with the notice sound when a new list began since it was
// last shown, stays 21 s and fades out; a double click or its close button
// takes it away at once. A notice that arrives while another queue's frame
// is shown waits: the blurb queues itself again.
//
// A notice row is the notice's coded text: a heading (flag bit 0) in text
// style 8 and the heading colour, the others in style 7 with a bullet,
// except that a list of one row shows no bullet. A notice with flag bit 1,
// or the first one after UI_MSG_BLURBS_CLEARED, starts a new list. A text
// that is no valid coded text is dropped with a log line.
//
// Create parameter: none. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_BLURB_CHILD_LIST   = 0;   // the frame list of rows, codes from 1
constexpr uint32_t GM_BLURB_ROW_CHILD_BULLET = 1;

// Notice flags.
enum : uint32_t {
    GM_BLURB_NOTICE_HEADING  = 0x1,
    GM_BLURB_NOTICE_NEW_LIST = 0x2,
};
// The blurb's own flags (GM_BLURB_MSG_GET_FLAGS).
enum : uint32_t {
    GM_BLURB_FLAG_CLEAR_NEXT = 0x1,   // the next notice empties the list
    GM_BLURB_FLAG_SOUND      = 0x2,   // the sound plays when it is shown next
};
enum : uint32_t {
    GM_BLURB_MSG_SHOW      = 70,   // the queue shows it
    GM_BLURB_MSG_HIDE      = 71,   // the queue takes it away (result u32: 0, it fades itself)
    GM_BLURB_MSG_GET_FLAGS = 90,   // result u32
    GM_BLURB_ROW_MSG_SHOW_BULLET = 70,   // u32 show
};
constexpr float    GM_BLURB_SHOWN_SECONDS = 21;
constexpr float    GM_BLURB_FADE_SECONDS  = 1;
constexpr uint32_t GM_BLURB_SOUND_FILE    = 0x1023884;
constexpr float    GM_BLURB_MAX_WIDTH     = 500;
constexpr uint32_t GM_BLURB_HEADING_COLOR = 0xffffeab8;

uint32_t GmBlurbProc(const FrameMsgHdr* hdr, void* param, void* result);

// Where the notice sound goes (null: UiSoundPlayFile).
void GmBlurbSetSoundProcForTest(void (*play)(uint32_t fileId));
