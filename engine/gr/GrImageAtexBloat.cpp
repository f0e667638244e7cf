// Expansion of downloaded "ATEX" textures that carry their top level only into
// files of the full mip chain, one step per call when the caller keeps a state.
#include "engine/gr/GrImage.h"
#include "base/os/Mem.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

namespace {

enum : uint32_t {
    STEP_DECODE,
    STEP_COPY,
    STEP_SCALE,
    STEP_CONVERT,
    STEP_ENCODE,
};

// Everything a conversion keeps between calls. It starts zeroed, so step is STEP_DECODE and both
// images are null.
struct AtexBloatState {
    uint32_t  step;
    ImgBits   decoded;
    EGrFormat format;
    Coord2u   dims;
    uint32_t  levelsProvided;
    uint32_t  levelsRequired;
    // Next level to scale in argb; nextConvert is the same cursor for writing levels back into
    // decoded.
    uint32_t  nextCreate;
    uint32_t  nextConvert;
    ImgBits   argb;  // the decoded image itself for ARGB 8888
};

// Each axis is halved per level and held at 1: 64 x 16 at level 5 gives 2 x 1.
Coord2u LevelDims(const Coord2u& dims, uint32_t level) {
    return Coord2u{dims.x >> level ? dims.x >> level : 1, dims.y >> level ? dims.y >> level : 1};
}

void Free(AtexBloatState* s) {
    // For ARGB 8888 both fields name one block, which must be freed only once. After a failed
    // decode argb is still null.
    if (s->argb != s->decoded)
        GrImageFree(s->argb);
    GrImageFree(s->decoded);
    delete s;
}

// One step; false when the state is finished (freed) with *result set.
bool Step(AtexBloatState* s, uint32_t bytes, const void* data, TArray<uint8_t>* out, uint32_t* result) {
    switch (s->step) {
        case STEP_DECODE: {
            if (!GrImageDecode(bytes, data, &s->decoded, nullptr, &s->format, &s->dims, &s->levelsProvided)) {
                *result = 0;
                return false;
            }
            // More than one provided level is refused, except for DXTN, where the chain is
            // continued from the last level given.
            if (s->levelsProvided != 1 && s->format != GR_FORMAT_DXTN) {
                LogMsg(2, "ATEX bloat: %u levels of format %u given, one expected", s->levelsProvided, s->format);
                *result = 0;
                return false;
            }
            s->levelsRequired = GrImageCalcLevelCount(s->dims);
            // Both cursors start at the first missing level, so the levels that came with the file
            // are never rewritten.
            s->nextCreate = s->nextConvert = s->levelsProvided;
            s->step = STEP_COPY;
            return true;
        }
        case STEP_COPY:
            if (s->format == GR_FORMAT_ARGB8888) {
                s->argb = s->decoded;
            } else {
                s->argb = GrImageAlloc(GR_FORMAT_ARGB8888, s->dims, 0, nullptr);
                GrImageBlt(s->argb, nullptr, GR_FORMAT_ARGB8888, s->decoded, nullptr, s->format, s->dims,
                           s->levelsProvided, 0);
            }
            s->step = STEP_SCALE;
            return true;
        case STEP_SCALE:
            if (s->nextCreate < s->levelsRequired) {
                // Each level is made from the one above it, so levels must be created in ascending
                // order.
                uint32_t l = s->nextCreate++;
                GrImageScale(s->argb[l], nullptr, GR_FORMAT_ARGB8888, LevelDims(s->dims, l), s->argb[l - 1], nullptr,
                             GR_FORMAT_ARGB8888, LevelDims(s->dims, l - 1), 1.0f);
                return true;
            }
            // With ARGB 8888 the scaling already wrote into decoded, so there is nothing to
            // convert back.
            s->step = s->format == GR_FORMAT_ARGB8888 ? STEP_ENCODE : STEP_CONVERT;
            // Falls through to the next step so that no call is spent without work. With 1 level
            // given and 3 required, a DXT file takes 7 calls and an ARGB 8888 file 5.
            return Step(s, bytes, data, out, result);
        case STEP_CONVERT:
            if (s->nextConvert < s->levelsRequired) {
                uint32_t l = s->nextConvert++;
                GrImageBlt(s->decoded + l, nullptr, s->format, s->argb + l, nullptr, GR_FORMAT_ARGB8888,
                           LevelDims(s->dims, l), 1, 0);
                return true;
            }
            s->step = STEP_ENCODE;
            return Step(s, bytes, data, out, result);
        case STEP_ENCODE:
            *result = GrImageEncode(out, L"atex", s->decoded, nullptr, s->format, s->dims, s->levelsRequired);
            return false;
        default: ASSERT_NO_CASE(s->step);
    }
}

}  // namespace

// With a state pointer, a return of 1 and a non-null *state mean that work remains. A null *state
// marks the end, and the return value is then the encoder's result, or 0 on failure.
uint32_t IGrImageAtexBloat(uint32_t bytes, const void* data, TArray<uint8_t>* out, void** state) {
    AtexBloatState* s = state ? (AtexBloatState*)*state : nullptr;
    if (!s)
        s = new AtexBloatState();
    uint32_t result = 0;
    bool     more;
    // Without a state pointer nothing could be resumed, so all steps run here.
    do {
        more = Step(s, bytes, data, out, &result);
    } while (more && !state);
    if (more) {
        *state = s;
        return 1;
    }
    // Reached on success and failure alike.
    Free(s);
    if (state)
        *state = nullptr;
    return result;
}
