// The receive rows of the map: the exploration bitmap, markers, the guide
// point, the compass's lines and pings, the mission bits and 3D sounds. Each
// reads its record and hands it to the map operations of the character
// client or broadcasts it to the compass.
#include "sk/char/CharMsgRecv.h"

using namespace CharClient;

namespace {

constexpr uint32_t COMPASS_LINE_ROOM = 16;
constexpr uint32_t MISSION_BIT_SETS  = 5;

// A compass knot: x in the low and y in the high half, both signed.
int32_t KnotX(uint32_t packed) { return (int16_t)(packed & 0xFFFF); }
int32_t KnotY(uint32_t packed) { return (int16_t)(packed >> 16); }

}  // namespace

void CharMsgOnGuidePoint(CCharReader& r) {
    Point point = CharMsgReadPoint(r);
    if (r.Done())
        CharCliOnGuidePoint(point);
}

void CharMsgOnMapInitData(CCharReader& r) {
    uint32_t        count = 0;
    const uint32_t* data = (const uint32_t*)r.Arr(64, 4, &count);
    if (r.Done())
        CharCliOnMapInitData(count, data);
}

void CharMsgOnMapInitStart(CCharReader& r) { CharMsgPass(r, CharCliOnMapInitStart); }

void CharMsgOnMapExplore(CCharReader& r) { CharMsgPass(r, CharCliOnMapExplore); }

void CharMsgOnMarkerSet(CCharReader& r) {
    uint32_t       id = r.U32();
    Point          point = CharMsgReadPoint(r);
    uint32_t       a = r.U32(), b = r.U32(), c = r.U32();
    const wchar_t* text = r.Str(8);
    if (r.Done())
        CharCliOnMarkerSet(id, point, a, b, c, text);
}

void CharMsgOnMarkerRemove(CCharReader& r) { CharMsgPass(r, CharCliOnMarkerRemove); }

void CharMsgOnMarkerValueA(CCharReader& r) { CharMsgPass(r, CharCliOnMarkerValueA); }

void CharMsgOnMarkerValueC(CCharReader& r) { CharMsgPass(r, CharCliOnMarkerValueC); }

// {a, b, count, pointer to count (x, y) pairs}.
void CharMsgOnCompassLine(CCharReader& r) {
    uint32_t        a = r.U32(), b = r.U32(), count = 0;
    const uint32_t* knots = (const uint32_t*)r.Arr(COMPASS_LINE_ROOM, 4, &count);
    if (!r.Done())
        return;
    int32_t pairs[2 * COMPASS_LINE_ROOM];
    for (uint32_t i = 0; i < count; ++i) {
        pairs[2 * i] = KnotX(knots[i]);
        pairs[2 * i + 1] = KnotY(knots[i]);
    }
    struct {
        uint32_t       a, b, count;
        const int32_t* pairs;
    } msg = {a, b, count, pairs};
    CharMsgBroadcast(UI_MSG_COMPASS_LINE_RECEIVED, &msg);
}

// {x, y, value}.
void CharMsgOnCompassPing(CCharReader& r) {
    uint32_t packed = r.U32(), value = r.U32();
    if (!r.Done())
        return;
    int32_t msg[3] = {KnotX(packed), KnotY(packed), (int32_t)value};
    CharMsgBroadcast(UI_MSG_COMPASS_PING_RECEIVED, msg);
}

// Five bit sets of up to 32 words each, handed on as byte counts.
void CharMsgOnMissionBits(CCharReader& r) {
    uint32_t       counts[MISSION_BIT_SETS];
    const uint8_t* blocks[MISSION_BIT_SETS];
    for (uint32_t i = 0; i < MISSION_BIT_SETS; ++i)
        blocks[i] = (const uint8_t*)r.Arr(32, 4, &counts[i]);
    if (!r.Done())
        return;
    for (uint32_t& count : counts)
        count *= 4;
    CharCliOnMissionBits(counts, blocks);
}

void CharMsgOnMissionBit(CCharReader& r) { CharMsgPass(r, CharCliOnMissionBit); }

void CharMsgOnMissionBitExtra(CCharReader& r) { CharMsgPass(r, CharCliOnMissionBitExtra); }

void CharMsgOnSound(CCharReader& r) {
    Point    point = CharMsgReadPoint(r);
    uint32_t fileId = r.U32();
    if (r.Done())
        CharCliOnSound(point, fileId);
}
