// Archive file ids carried as pseudo paths.
#include "base/rtl/File.h"
#include "base/os/Err.h"

// Packs a file id and stream into a short wide string as base-65280 digits, low digit first, and
// recovers them by the inverse sum.
static_assert(sizeof(wchar_t) == 2, "paths are UTF-16");

constexpr uint32_t UNIT_BASE  = 0x100;
constexpr uint32_t UNIT_RANGE = 0x10000 - UNIT_BASE;  // 65280 values per unit
// What the sum of raw units exceeds the id by: both unit offsets, less the one subtracted when
// encoding.
constexpr uint32_t ID_BIAS    = UNIT_BASE + UNIT_RANGE * UNIT_BASE - 1;  // 0xFF00FF

static_assert(ID_BIAS == 0xFF00FF, "pseudo path bias");

void EmbedArchiveFileId(uint32_t fileId, uint32_t stream, wchar_t* buffer) {
    ASSERT(fileId);
    ASSERT(fileId <= FILE_ID_MAX);
    ASSERT(stream <= FILE_STREAM_MAX);
    ASSERT(buffer);
    // Id 65281 gives units 256 and 257; decoding computes 256 + 65280 * 257 - 0xFF00FF = 65281.
    buffer[0] = static_cast<wchar_t>((fileId - 1) % UNIT_RANGE + UNIT_BASE);
    buffer[1] = static_cast<wchar_t>((fileId - 1) / UNIT_RANGE + UNIT_BASE);
    if (stream) {
        buffer[2] = static_cast<wchar_t>(UNIT_BASE + stream);
        buffer[3] = 0;
    } else {
        buffer[2] = 0;
    }
}

static bool IsIdUnit(wchar_t unit) { return static_cast<uint16_t>(unit) >= UNIT_BASE; }

uint32_t ExtractArchiveFileId(const wchar_t* data, uint32_t* stream) {
    ASSERT(data);
    const wchar_t* path = data;
    if (stream)
        *stream = 0;
    // Short-circuiting stops at a terminator, so a shorter string is not read past its end.
    if (!IsIdUnit(path[0]) || !IsIdUnit(path[1]))
        return FILE_ID_UNUSED;
    uint32_t fileStream = 0;
    if (path[2]) {
        if (!IsIdUnit(path[2]) || path[3])
            return FILE_ID_UNUSED;
        fileStream = static_cast<uint16_t>(path[2]) & 0xFF;
    }
    if (stream)
        *stream = fileStream;
    return static_cast<uint16_t>(path[0]) + UNIT_RANGE * static_cast<uint16_t>(path[1]) - ID_BIAS;
}
