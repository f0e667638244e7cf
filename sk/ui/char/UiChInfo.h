// The info card "Info": the selected character's name, professions, play
// type, chapter, level and location. Created with the character's name.
#pragma once
#include "engine/frame/Frame.h"

enum : uint32_t {
    CHARINFO_MSG_GET_CHAPTER        = 70,  // out int32, -1 for an invalid summary
    CHARINFO_MSG_IS_PVP             = 71,  // out u32
    CHARINFO_MSG_GET_PROF_PRIMARY   = 72,  // out u32, 11 none
    CHARINFO_MSG_GET_PROF_SECONDARY = 73,  // out u32, 11 none
    CHARINFO_MSG_SUMMARY_IS_VALID   = 74,  // out u32
    CHARINFO_MSG_SHOW               = 75,  // param: the character's name
};
// Children, in layout order: name, professions, play type, chapter, level,
// location, and the text of an invalid summary.
enum : uint32_t {
    CHARINFO_CHILD_CHAPTER    = 0,
    CHARINFO_CHILD_LEVEL      = 1,
    CHARINFO_CHILD_LOCATION   = 2,
    CHARINFO_CHILD_NAME       = 3,
    CHARINFO_CHILD_PROFESSION = 4,
    CHARINFO_CHILD_INVALID    = 5,
    CHARINFO_CHILD_PLAY_TYPE  = 6,
};
constexpr uint32_t CHARINFO_PROF_NONE = 11;

uint32_t CharInfoProc(const FrameMsgHdr* hdr, void* param, void* result);
