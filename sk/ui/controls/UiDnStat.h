// "DnStat": the 16 x 16 indicator the pre-game scene and the HUD show in a
// corner. Its icon tells the connection quality by the last ping (below 250
// ms, below 750 ms, slower; nothing while no ping is known) and its tooltip
// lists the frame rate, the pings, the game server's address and the bytes
// downloaded. While background downloads are allowed it tracks them: the
// activity picture shows while the downloader has requests and for three
// seconds after the downloaded bytes last changed. Game thread only; the
// allowed and tracking flags are shared by every indicator.
#pragma once
#include "engine/frame/Frame.h"

#include <cstdint>

enum : uint32_t {
    DNSTAT_ICON_FAST = 0,  // last ping below 250 ms
    DNSTAT_ICON_SLOW = 1,  // below 750 ms
    DNSTAT_ICON_LAG  = 2,
    DNSTAT_ICON_NONE = 3,  // no ping known: nothing drawn
};
constexpr uint32_t DNSTAT_CHILD_ACTIVITY = 0;

uint32_t DnStatProc(const FrameMsgHdr* hdr, void* param, void* result);
// Whether background downloads may run (not while the loading screen shows);
// turning them off ends the indicator's tracking.
void     DownloadSetBackgroundAllowed(uint32_t allowed);

// The icon for the last and average ping (ms).
uint32_t       DnStatIcon(uint32_t lastPing, uint32_t averagePing);
// The downloaded bytes' part of the tooltip: whole kilobytes below 1000
// (text 47336 with the count), else megabytes with one decimal (text 47337
// with the whole and the tenth).
struct DnStatBytesPart {
    uint32_t text, whole, tenth;
};
DnStatBytesPart DnStatBytes(uint32_t bytes);
// The tooltip's text (a coded string in a thread buffer): the frame rate,
// then a line for the pings when one is known, the game server's address
// (null: none) and the downloaded bytes when not 0.
const wchar_t* DnStatTipText(uint32_t framesPerSecond, uint32_t lastPing, uint32_t averagePing,
                             const wchar_t* serverAddress, uint32_t bytes);
