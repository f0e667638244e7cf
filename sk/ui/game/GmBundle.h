// The bundle button ("Bundle", child 11 of the game view's player HUD): a
// button that shows while the controlled character carries a linked object
// (a bundle) and releases it when pressed (CharCliSendLinkRelease). It
// fades in over 0.15 s when a link begins and out when it ends; link
// messages about other agents change nothing. Game thread only.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

constexpr uint32_t GM_BUNDLE_CHILD_BUTTON = 0;
constexpr uint32_t GM_BUNDLE_TEXT         = 762;
constexpr float    GM_BUNDLE_FADE_SECONDS = 0.15f;
enum : uint32_t { GM_BUNDLE_MSG_GET_LINKED = 90 };   // result u32: the linked agent, 0 for none

uint32_t GmBundleProc(const FrameMsgHdr* hdr, void* param, void* result);
