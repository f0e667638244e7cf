// The effect floater's frame: its three key tracks (times summed from the
// steps, evaluated by bisection), its clock on the frame system's time
// broadcast and the model it draws at the tracks' values.
#include "sk/ui/controls/GmEffectFloater.h"
#include "base/os/Err.h"
#include "base/rtl/Handle.h"
#include "base/rtl/Math.h"
#include "sk/ui/controls/UiCtl.h"

#include <cmath>
#include <vector>

namespace {

// A key with its time from the track's start; scalar tracks use v[0].
struct Key {
    float    time;
    uint32_t interpolation;
    float    v[2];
};

// The result is the share of the step from the earlier key's value to the later one's that At
// applies. At s = 0.5 linear gives 0.5, cubic 0.125 and cube root about 0.79. The default's 0
// holds the earlier value until the next key's time is reached.
float Ease(uint32_t interpolation, float s) {
    switch (interpolation) {
    case GM_EFFECT_FLOATER_LINEAR: return s;
    case GM_EFFECT_FLOATER_CUBIC: return s * s * s;
    case GM_EFFECT_FLOATER_CUBE_ROOT: return std::cbrt(s);
    default: return 0.0f;
    }
}

class Track {
public:
    template <class K, class Copy>
    void Set(const K* keys, uint32_t count, Copy copy) {
        // At reads a key without checking for an empty track, so at least one must exist.
        if (!keys || !count)
            ErrAssert("track && keys", __FILE__, __LINE__);
        m_keys.resize(count);
        float time = 0;
        for (uint32_t i = 0; i < count; ++i) {
            Key& k = m_keys[i];
            // The first key's step is ignored: steps 5, 0.5, 0.25 give times 0, 0.5, 0.75. Steps
            // must not be negative, since the bisection in At needs times that never fall.
            time += i ? keys[i].step : 0.0f;
            k.time          = time;
            k.interpolation = i ? keys[i].interpolation : 0;
            copy(keys[i], k.v);
        }
    }
    float Length() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }
    // Both coordinates at t.
    void At(float t, float out[2]) const {
        // With times 0, 0.5, 0.75 and t = 0.6, lo moves to 1, then hi to 2, and key 1 is found.
        // Among keys of equal time the last wins, so a zero step is an instant jump.
        uint32_t lo = 0, hi = (uint32_t)m_keys.size();
        while (hi - lo > 1) {  // the last key whose time is not above t
            uint32_t mid = (lo + hi) / 2;
            if (m_keys[mid].time <= t)
                lo = mid;
            else
                hi = mid;
        }
        const Key& a = m_keys[lo];
        // Outside the keys the nearest end value is held; there is no extrapolation.
        if (lo + 1 >= m_keys.size() || t < a.time) {
            out[0] = a.v[0], out[1] = a.v[1];
            return;
        }
        const Key&  b    = m_keys[lo + 1];
        const float span = b.time - a.time;
        const float e    = span > 0 ? Ease(b.interpolation, (t - a.time) / span) : 1.0f;
        for (int i = 0; i < 2; ++i)
            out[i] = a.v[i] + (b.v[i] - a.v[i]) * e;
    }

private:
    std::vector<Key> m_keys;
};

void CopyScalar(const GmEffectFloaterKey& k, float v[2]) { v[0] = k.value, v[1] = 0; }
void CopyPoint(const GmEffectFloaterPointKey& k, float v[2]) { v[0] = k.x, v[1] = k.y; }

class Floater : public CUiCtl {
public:
    float    m_time = 0, m_duration = 0;
    HGrModel m_model = nullptr;
    float    m_rect[4] = {};
    float    m_baseSize[2] = {};
    Track    m_alphaTrack, m_positionTrack, m_scaleTrack;
    float    m_alpha = 0, m_position[2] = {}, m_scale = 0;

    void OnCreate(void* record) override {
        const GmEffectFloaterCreate* create = (const GmEffectFloaterCreate*)CreateParam(record);
        if (!create)
            ErrAssert("msg.createParam", __FILE__, __LINE__);
        FrameSetMouseFlags(m_frameId, 0, ~0u);
        FrameRegisterMsg(m_frameId, FRAME_MSG_TIME);
        // The duplicate is the floater's own reference, which OnDestroy closes. A null model
        // passes here and is asserted at the first paint of its layer.
        m_model = create->model ? (HGrModel)HandleDuplicate(create->model) : nullptr;
        for (int i = 0; i < 4; ++i)
            m_rect[i] = create->rect[i];
        m_baseSize[0] = create->baseSize[0], m_baseSize[1] = create->baseSize[1];
        m_alphaTrack.Set(create->alpha, create->alphaCount, CopyScalar);
        m_positionTrack.Set(create->position, create->positionCount, CopyPoint);
        m_scaleTrack.Set(create->scale, create->scaleCount, CopyScalar);
        // The longest track sets the end; shorter ones rest on their last key. Lengths 0.5, 2 and
        // 1 give 2.
        m_duration = std::fmax(m_alphaTrack.Length(), std::fmax(m_positionTrack.Length(), m_scaleTrack.Length()));
        // A paint may come before the first time message, so the values for time 0 are set now.
        Evaluate();
    }
    void OnDestroy() override {
        HandleCloseSafe(m_model);
        m_model = nullptr;
    }
    void OnTime(void* record) override {
        const FrameTimeMsg* time = (const FrameTimeMsg*)record;
        if (!time)
            return;
        m_time += time->elapsed;
        const bool done = m_time >= m_duration;
        // Clamping makes the final frame show exactly the values at the duration, however far the
        // last step overshot.
        if (done)
            m_time = m_duration;
        Evaluate();
        FrameClearContent(m_frameId);
        if (done) {
            // Unregistering comes before the notification: the parent may destroy the frame in
            // response, so nothing may touch it afterwards.
            FrameUnregisterMsg(m_frameId, FRAME_MSG_TIME);
            FrameNotifyParent(m_frameId, GM_EFFECT_FLOATER_NOTIFY_DONE, 0, 0);
        }
    }
    void OnPaint(void* record) override {
        const FramePaintMsg* paint = (const FramePaintMsg*)record;
        if (!paint || !(paint->layers & (1u << GM_EFFECT_FLOATER_LAYER)))
            return;
        if (!m_model)
            ErrAssert("m_image.model", __FILE__, __LINE__);
        float size[2] = {m_baseSize[0] * m_scale, m_baseSize[1] * m_scale};
        float at[2]   = {m_position[0], m_position[1]};
        if (Msg().styles & GM_EFFECT_FLOATER_STYLE_RELATIVE) {
            FrameSize placed = {0, 0};
            FrameGetPlacement(m_frameId, nullptr, &placed, nullptr, nullptr);
            size[0] *= placed.width, size[1] *= placed.height;
            at[0] *= placed.width, at[1] *= placed.height;
        }
        const float rw = m_rect[2] - m_rect[0], rh = m_rect[3] - m_rect[1];
        // Written as a negation so that NaN fails too; the scales below divide by rw and rh.
        if (!(rw > 0 && rh > 0))
            ErrAssert("MathRectIsValid(rect)", __FILE__, __LINE__);
        if (!(size[0] > 0 && size[1] > 0))
            return;  // nothing to see (a frame not placed yet, a scale of 0)
        // The rectangle's centre onto the position, at the size.
        const float sx = size[0] / rw, sy = size[1] / rh;
        GrTransformPush(GR_TRANSFORM_WORLD);
        GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
        // For x: a rectangle from 0 to 64 drawn at size 32 has scale 0.5. With position 100 the
        // translation is 100 - 0.5 * 32 = 84, so it covers 84 to 116, centred on 100.
        GrTransformScaleTranslate(GR_TRANSFORM_WORLD, GrVec3{sx, sy, 1},
                                  GrVec3{at[0] - sx * (m_rect[0] + rw / 2), at[1] - sy * (m_rect[1] + rh / 2), 0});
        GrModelSetTransform(m_model, 0);
        GrTransformPop(GR_TRANSFORM_WORLD, 1);
        // Opacity goes in the top byte over white: 1.0 gives 0xFFFFFFFF, 0 gives 0x00FFFFFF. The
        // alpha track is expected to stay within 0 to 1.
        const uint32_t color = MathFloatToUnsigned(m_alpha * 255.0f) << 24 | 0xFFFFFF;
        GrModelSetColor(m_model, &color);
        FrameAddModels(m_frameId, 1, &m_model, GM_EFFECT_FLOATER_LAYER);
    }

private:
    // At writes two floats, so the scalar tracks go through v and only its first element is kept.
    void Evaluate() {
        float v[2];
        m_alphaTrack.At(m_time, v);
        m_alpha = v[0];
        m_positionTrack.At(m_time, m_position);
        m_scaleTrack.At(m_time, v);
        m_scale = v[0];
    }
};

}  // namespace

uint32_t GmEffectFloaterProc(const FrameMsgHdr* hdr, void* param, void* result) {
    return UiCtlInstanceProc<Floater>(hdr, param, result);
}

float GmEffectFloaterTrackAt(const GmEffectFloaterKey* keys, uint32_t count, float t) {
    // A whole track is built for each call, so key checks and summed times match the floater's
    // own.
    Track track;
    track.Set(keys, count, CopyScalar);
    float v[2];
    track.At(t, v);
    return v[0];
}

bool GmEffectFloaterGetState(uint32_t frameId, GmEffectFloaterState* out) {
    const Floater* f = UiCtlFind<Floater>(frameId);
    if (!f || !out)
        return false;
    *out = {f->m_time, f->m_duration, f->m_alpha, f->m_scale, f->m_position[0], f->m_position[1]};
    return true;
}
