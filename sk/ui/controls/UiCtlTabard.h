// The tabard control: a guild cape with its emblem as a picture. Every
// distinct design is one entry of a shared registry (a small id, a
// reference count and a material built on first draw), so controls that
// show the same cape share one texture. Game thread only.
#pragma once
#include "engine/frame/Frame.h"
#include "engine/gr/Gr.h"

#include <cstdint>

// Class message 70: show a tabard (TabardCtlShowMsg; null shows nothing new).
constexpr uint32_t TABARDCTL_MSG_SHOW = 70;
// Styles: follow the player's own guild cape; no border on the cape; add the
// overlay pass.
constexpr uint32_t TABARDCTL_STYLE_OWN_GUILD = 0x1000;
constexpr uint32_t TABARDCTL_STYLE_NO_BORDER = 0x2000;
constexpr uint32_t TABARDCTL_STYLE_OVERLAY   = 0x4000;
// The largest picture it measures to (1:2, width by height).
constexpr float TABARDCTL_MAX_WIDTH = 64;

struct TabardCtlShowMsg {
    uint32_t    owner;  // the owner value given with the cape
    const void* cape;   // the guild's 28-byte cape design (a GuildTabard), or null for the default cape
};

// A design as the registry keys it: hashed and compared as nine words.
constexpr uint32_t TABARD_FLAG_NO_CAPE   = 1;  // the default cape is drawn
constexpr uint32_t TABARD_FLAG_NO_BORDER = 2;
constexpr uint32_t TABARD_FLAG_OVERLAY   = 4;
constexpr uint32_t TABARD_CAPE_BYTES     = 28;
struct TabardDesc {
    uint32_t owner;
    uint32_t flags;
    uint8_t  cape[TABARD_CAPE_BYTES];  // zero without cape data
};
static_assert(sizeof(TabardDesc) == 36, "nine words");

// The registry: Register finds or makes the design's entry, counts one more
// reference and returns its id (never 0; freed ids come back most recent
// first). Release drops one reference; the last one frees the id and the
// material. RefCount is 0 for an id that names no entry.
uint32_t    TabardRegister(const TabardDesc& desc);
void        TabardRelease(uint32_t tabardId);
uint32_t    TabardRefCount(uint32_t tabardId);
// The entry's material, built on first use and kept by the entry (the caller
// does not close it): the tabard's texture, and with the overlay style the
// overlay picture in a second pass when the device draws that material;
// null for an id that names no entry or when no texture could be made.
HGrMaterial TabardMaterial(uint32_t tabardId);

// The picture's quad inside a frame of that size: the cape keeps its 1:2
// proportions, centred.
FrameRect   TabardQuad(float width, float height);

// Create parameter: null or a const TabardCtlShowMsg*. With
// TABARDCTL_STYLE_OWN_GUILD it shows the player's guild cape and follows it.
uint32_t TabardCtlProc(const FrameMsgHdr* hdr, void* param, void* result);
// The tabard id a control shows (0: none).
uint32_t TabardCtlGetTabardId(uint32_t frameId);
