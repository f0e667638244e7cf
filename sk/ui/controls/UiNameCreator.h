// The name creator: the composite frame in which the player types a new
// character name, guild name or guild tag. It offers the name modes the
// account's region allows, checks the text after every change against the
// mode's rules (net/gamelib's name checks), marks the refused characters in
// its edit box, shows one check row per rule with a tick or a cross, and
// tells its parent (notification 6) whenever the text or the mode changed.
//
// Children: 0 mode list, 1 edit box, 2 mode hint, 3 label, 4 feedback text,
// 5 to 10 check rows (5 + row). Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

// Creator types, the create parameter (passed by value).
enum : uint32_t {
    NAME_CREATOR_TYPE_CHARACTER = 0,
    NAME_CREATOR_TYPE_GUILD     = 1,
    NAME_CREATOR_TYPE_GUILD_TAG = 2,
};
enum : uint32_t {
    NAMECREATOR_CHILD_MODES    = 0,
    NAMECREATOR_CHILD_EDIT     = 1,
    NAMECREATOR_CHILD_HINT     = 2,
    NAMECREATOR_CHILD_LABEL    = 3,
    NAMECREATOR_CHILD_FEEDBACK = 4,
    NAMECREATOR_CHILD_RULES    = 5,   // the first check row
    CHILD_RULES_CHECK_TERM     = 11,
};
constexpr uint32_t RULE_CHECKS = 6;
// Class messages of the name creator.
enum : uint32_t {
    NAMECREATOR_MSG_GET_NAME   = 70,  // NameCreatorGetName
    NAMECREATOR_MSG_GET_LENGTH = 71,  // out u32: the edit text's length
    NAMECREATOR_MSG_IS_VALID   = 72,  // out u32: 1 when no rule fails
};
constexpr uint32_t NAMECREATOR_NOTIFY_CHANGED = 6;
struct NameCreatorGetName {
    uint32_t maxChars;  // the destination's size, terminator included
    wchar_t* dest;
};
// Class messages of a check row (create parameter: NameRuleCheckParam).
enum : uint32_t {
    NAMERULECHECK_MSG_SET_MODE      = 70,  // the name mode (uintptr_t; NAME_MODES: not set)
    NAMERULECHECK_MSG_SET_SATISFIED = 71,  // 1 satisfied, 0 failed (uintptr_t)
};
struct NameRuleCheckParam {
    uint32_t row;
    uint32_t creatorType;
};

uint32_t NameCreatorProc(const FrameMsgHdr* hdr, void* param, void* result);
uint32_t NameRuleCheckProc(const FrameMsgHdr* hdr, void* param, void* result);

// Reads the name into dest (maxChars with the terminator); true when the
// creator reports it valid.
bool NameCreatorGet(uint32_t creator, wchar_t* dest, uint32_t maxChars);
bool NameCreatorIsValid(uint32_t creator);

// The tick (image 1) and cross (image 3) art of check marks, 32 x 32 cells,
// as a class-wide image list: made on class message 5, released on 6. True
// when msgId was one of the two.
bool NameCheckImagesClassMsg(uint32_t msgId, HFrameImageList* list);
constexpr int32_t NAMECREATOR_IMAGE_TICK  = 1;
constexpr int32_t NAMECREATOR_IMAGE_CROSS = 3;

// The text id of a check row in a mode for a creator type, failed form (the
// satisfied form is one above); 3 when the row has no text in the mode.
uint32_t NameRuleCheckTextId(uint32_t row, uint32_t mode, uint32_t creatorType);
