// The cinematic client's statement table.
//
// Statement ids index a table of CINE_STATEMENTS entries; an entry names the
// descriptor of the statement, and several ids may share one descriptor.
// Ids arrive from the server: an id without a descriptor, or one past the
// table, gives none.
#pragma once
#include <cstdint>

constexpr uint32_t CINE_STATEMENTS = 95;

// A statement descriptor: its number among the descriptors (ids that share a
// descriptor share the number).
struct CineStatement {
    uint32_t descriptor;
};

// Null when the id has no statement.
const CineStatement* CineCliGetStatement(uint32_t statement);

// The game server's cinematic messages (codes 256-263, CinematicMsg.cpp), as
// the cinematic client (sk/cinematic/CinematicCli.h) reads them and the
// loopback game server speaks them:
//   256 {}                      the skip button is disabled
//   257 {count u8, total u8}    count of total players voted to skip
//   258 {flag u8}               letterbox on (non-zero) or off
//   259 {parameter u8}          a cinematic starts with this start parameter
//                               (0: the screen goes black and the title shows)
//   260 {ms u32, kind u16, coded text (80)}
//                               kind 0: the subtitle, shown for ms
//                               kind 1: the screen fades in over ms
//                               kind 2: the screen fades out to black over ms
//   261 {}                      the cinematic stops
//   262 {statements}            the camera's statements (not read: the camera
//                               keeps its own stand-in)
//   263 {}                      the camera is done with the cinematic (not read)
enum : uint32_t {
    CINE_MSG_SKIP_DISABLE = 256,
    CINE_MSG_SKIP_COUNT   = 257,
    CINE_MSG_LETTERBOX    = 258,
    CINE_MSG_START        = 259,
    CINE_MSG_SCENE        = 260,
    CINE_MSG_STOP         = 261,
    CINE_MSG_STATEMENTS   = 262,
    CINE_MSG_CAMERA_DONE  = 263,
};
enum : uint32_t {
    CINE_SCENE_SUBTITLE = 0,
    CINE_SCENE_FADE_IN  = 1,
    CINE_SCENE_FADE_OUT = 2,
};
constexpr uint32_t CINE_SCENE_TEXT_CHARS = 80;
// The client's skip request.
constexpr uint32_t CINE_MSG_SKIP = 105;
