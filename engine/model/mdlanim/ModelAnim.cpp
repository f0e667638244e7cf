// Key tracks, channels and the pose.
//
// The pose builds every transform's world matrix on the world stack:
// parent · T(pivot + position) · R, the facing rows for transforms that face
// the eye, · S, and after the lights and action points of the transform
// · T(−pivot). Nothing here allocates.
#include "engine/model/ModelAnim.h"
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/gr/grmodel/GrModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Advances a model's sequences and turns their keys into matrices for the graphics core.
// AdvanceAnimation moves the main, blend and override channels on, fires the events passed over
// and returns the blend weight; EvaluatePose then takes that weight and samples the channels at
// the times they were left at, so it has to run second. Keys are read straight from the skeleton's
// chunk through memcpy, because the u16 counts ahead of them can leave 4-byte values unaligned. A
// track without keys is legal throughout and stands for the part at rest.
inline int32_t TimeAt(const void* times, uint32_t i) {
    int32_t t;
    memcpy(&t, static_cast<const uint8_t*>(times) + 4 * i, 4);
    return t;
}

// The index counts floats, not bytes.
inline float FloatAt(const uint8_t* p, uint32_t i) {
    float f;
    memcpy(&f, p + 4 * i, 4);
    return f;
}

// The graphics core's transforms take positive scales only. A bone's scale
// from its keys of 0 (a part scaled away), below 0 or not a number is posed
// at this least scale.
constexpr float MIN_BONE_SCALE = 1e-6f;

GrVec3 BoneScale(float x, float y, float z) {
    // The comparison is written so that a value that is not a number fails it and gets the least
    // scale as well.
    auto least = [](float v) { return v > MIN_BONE_SCALE ? v : MIN_BONE_SCALE; };
    return GrVec3{least(x), least(y), least(z)};
}

// Sums that wrap instead of overflowing: the elapsed units come from the
// caller's seconds.
inline int32_t AddUnits(int32_t a, int32_t b) {
    // Signed overflow is undefined in C++, while unsigned sums wrap.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Key tracks laid out as {u16 count per track}, then each track's times and
// values in turn.
void ReadTracks(const uint8_t* p, uint32_t n, const uint32_t* valueBytes, ModelTrack* tracks) {
    // The buffer holds three counts, so n may be 3 at most.
    uint16_t counts[3];
    memcpy(counts, p, 2 * n);
    p += 2 * n;
    for (uint32_t k = 0; k < n; ++k) {
        tracks[k].count  = counts[k];
        tracks[k].times  = p;
        tracks[k].values = p + 4u * counts[k];
        // Steps over this track's 4-byte times and its values. Two keys of 12-byte values take 2 *
        // (4 + 12) = 32 bytes, and a track with no keys takes none.
        p += counts[k] * (4 + valueBytes[k]);
    }
}

// The three key tracks of transform `bone` of a skeleton (no tracks when
// the skeleton has no such transform).
void BoneTracks(const ModelSkeletonData* s, uint32_t bone, ModelTrack tracks[3]) {
    // Position, rotation and scale in that order: three floats, a quaternion of four, three
    // floats. The callers index the tracks as 0, 1 and 2 accordingly.
    static const uint32_t VALUE_BYTES[3] = {12, 16, 12};
    if (bone < s->transforms.size()) {
        ReadTracks(s->chunk.data() + s->transforms[bone].keys, 3, VALUE_BYTES, tracks);
        return;
    }
    for (uint32_t k = 0; k < 3; ++k)
        tracks[k] = ModelTrack{};
}

// Track 0 moves the texture and track 1 scales it. The index is not checked, so it must be below
// the number of texture animations.
void TexAnimTracks(const ModelSkeletonData* s, uint32_t index, ModelTrack tracks[2]) {
    static const uint32_t VALUE_BYTES[2] = {12, 12};
    ReadTracks(s->chunk.data() + s->texAnims[index].keys, 2, VALUE_BYTES, tracks);
}

// Times ascend within a track, so the last key's time is also its length.
int32_t LastTime(const ModelTrack& t) { return t.count ? TimeAt(t.times, t.count - 1) : 0; }

// Blend ramp at elapsed t of length T with ramp-in I and ramp-out O.
float Ramp(int32_t t, int32_t T, int32_t I, int32_t O) {
    // The callers pass 0 < t < T, so a ramp of length 0 fails its test and is not divided by. With
    // T = 200, I = 20 and O = 40, t = 5 gives 0.25, t = 100 gives 1 and t = 190 gives 1 - 30 / 40
    // = 0.25. Where the ramps overlap, the ramp-in wins.
    if (t < I)
        return 1.0f - static_cast<float>(I - t) / static_cast<float>(I);
    if (T - O < t)
        return 1.0f - static_cast<float>(t + O - T) / static_cast<float>(O);
    return 1.0f;
}

const float IDENTITY_QUAT[4] = {0.0f, 0.0f, 0.0f, 1.0f};
const float UNIT_SCALE[3]    = {1.0f, 1.0f, 1.0f};

// The blended and override forms: tracks a at ta and b at tb, weight w.
void BlendedTransform(const float pivot[3], const ModelTrack a[3], int32_t ta, const ModelTrack b[3], int32_t tb,
                      float w) {
    // The pivot counts in full and just the key offsets are weighted. A side without position keys
    // adds nothing: if a moves x by 10, b has no keys and w is 0.25, x ends 7.5 past the pivot.
    float pos[3] = {pivot[0], pivot[1], pivot[2]};
    float v[3];
    if (a[0].count) {
        ModelTrackVector(a[0], ta, 3, v);
        for (int k = 0; k < 3; ++k)
            pos[k] += (1.0f - w) * v[k];
    }
    if (b[0].count) {
        ModelTrackVector(b[0], tb, 3, v);
        for (int k = 0; k < 3; ++k)
            pos[k] += w * v[k];
    }
    // The rows carry the position in their fourth column, so one multiply does both translation
    // and rotation. A side without rotation keys blends from the identity.
    if (a[1].count || b[1].count) {
        float q1[4], q2[4], q[4], rows[3][4];
        if (a[1].count)
            ModelTrackQuat(a[1], ta, q1);
        else
            memcpy(q1, IDENTITY_QUAT, sizeof(q1));
        if (b[1].count)
            ModelTrackQuat(b[1], tb, q2);
        else
            memcpy(q2, IDENTITY_QUAT, sizeof(q2));
        ModelQuatBlend(q1, q2, w, q);
        ModelQuatToRows(q, pos, rows);
        GrTransformMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
    } else {
        GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{pos[0], pos[1], pos[2]});
    }
}

void BlendedScale(const ModelTrack a[3], int32_t ta, const ModelTrack b[3], int32_t tb, float w) {
    // With no scale keys on either side the matrix is left alone. If just one side has them, the
    // other counts as 1, not 0: scale 2 against no keys at weight 0.5 gives 1.5.
    if (!a[2].count && !b[2].count)
        return;
    float s1[3], s2[3];
    if (a[2].count)
        ModelTrackVector(a[2], ta, 3, s1);
    else
        memcpy(s1, UNIT_SCALE, sizeof(s1));
    if (b[2].count)
        ModelTrackVector(b[2], tb, 3, s2);
    else
        memcpy(s2, UNIT_SCALE, sizeof(s2));
    // The least scale is applied after the mix, so a part scaled to 0 on one side still blends
    // smoothly.
    GrTransformScaleXyz(GR_TRANSFORM_WORLD, BoneScale((1.0f - w) * s1[0] + w * s2[0], (1.0f - w) * s1[1] + w * s2[1],
                                                      (1.0f - w) * s1[2] + w * s2[2]));
}

// Transforms that face the eye lose their rotation (not their axis lengths)
// for the view's rows.
void Face(uint32_t flags, const ModelView& view) {
    if (!(flags & (MODEL_TRANSFORM_FLAG_FACING | MODEL_TRANSFORM_FLAG_UPRIGHT)))
        return;
    // Upright wins when both flags are set.
    const float(*rows)[4] = (flags & MODEL_TRANSFORM_FLAG_UPRIGHT) ? view.upright : view.facing;
    // The strip must come before the multiply, or the inherited rotation would turn the view's
    // rows. The callers scale after this, so the transform's own scale acts along the facing axes.
    GrTransformStrip(GR_TRANSFORM_WORLD, GR_STRIP_ROTATION);
    GrTransformMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
}

}  // namespace

// --- Key tracks -----------------------------------------------------------------

float ModelKeyFind(const void* times, uint32_t n, int32_t t, uint32_t* index) {
    *index = 0;
    // The result is a pair, index and fraction, to mix key index with key index + 1. Times before
    // the first key hold the first. With fewer than two keys there is no second key to read, so
    // callers handle those counts themselves.
    if (n < 2 || t <= TimeAt(times, 0))
        return 0.0f;
    // Past the end the pair is the last two keys with fraction 1, which keeps index + 1 inside the
    // track.
    if (t >= TimeAt(times, n - 1)) {
        *index = n - 2;
        return 1.0f;
    }
    // The search keeps time[lo] <= t < time[hi] until the two are neighbours. For times {0, 100,
    // 250, 400} and t = 175, lo becomes 1, then hi becomes 2, and the fraction is 75 / 150 = 0.5.
    uint32_t lo = 0, hi = n - 1;
    while (hi - lo >= 2) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (TimeAt(times, mid) > t)
            hi = mid;
        else
            lo = mid;
    }
    *index           = lo;
    const int32_t t0 = TimeAt(times, lo), t1 = TimeAt(times, lo + 1);
    if (t1 <= t0)
        return 0.0f;
    return static_cast<float>(t - t0) / static_cast<float>(t1 - t0);
}

// Finds the key to hold without mixing: the last one not later than t, or key 0 before the first.
// For times {0, 100, 250}, t = 249 gives 1 and t = 250 gives 2.
uint32_t ModelKeyIndex(const void* times, uint32_t n, int32_t t) {
    if (n < 2)
        return 0;
    if (t >= TimeAt(times, n - 1))
        return n - 1;
    uint32_t lo = 0, hi = n - 1;
    while (hi - lo >= 2) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (TimeAt(times, mid) > t)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

void ModelTrackVector(const ModelTrack& track, int32_t t, uint32_t n, float* out) {
    // One key is a constant. No keys give zeros, which suits an offset but not a scale, so callers
    // test the count before using a scale track.
    if (track.count < 2) {
        for (uint32_t k = 0; k < n; ++k)
            out[k] = track.count ? FloatAt(track.values, k) : 0.0f;
        return;
    }
    uint32_t       i;
    const float    f = ModelKeyFind(track.times, track.count, t, &i);
    // Each key holds n floats, so the next key's value k lies n floats further on.
    const uint8_t* v = track.values + 4 * n * i;
    for (uint32_t k = 0; k < n; ++k) {
        const float a = FloatAt(v, k), b = FloatAt(v, n + k);
        out[k] = a + f * (b - a);
    }
}

void ModelTrackQuat(const ModelTrack& track, int32_t t, float out[4]) {
    // Unlike a vector track, an empty rotation track gives the identity, since four zeros are no
    // rotation.
    if (track.count < 2) {
        for (uint32_t k = 0; k < 4; ++k)
            out[k] = track.count ? FloatAt(track.values, k) : IDENTITY_QUAT[k];
        return;
    }
    uint32_t    i;
    const float f = ModelKeyFind(track.times, track.count, t, &i);
    float       a[4], b[4];
    memcpy(a, track.values + 16 * i, sizeof(a));
    memcpy(b, track.values + 16 * (i + 1), sizeof(b));
    ModelQuatBlend(a, b, f, out);
}

void ModelTrackColour(const ModelTrack& track, int32_t t, float alphaScale, uint8_t out[4]) {
    if (!track.count) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    uint32_t       i = 0;
    // With a single key a and b are the same bytes and the fraction is 0, so there is no read past
    // the track.
    const float    f = track.count < 2 ? 0.0f : ModelKeyFind(track.times, track.count, t, &i);
    const uint8_t* a = track.values + 4 * i;
    const uint8_t* b = track.count < 2 ? a : a + 4;
    // The conversion drops the fraction: halfway from 10 to 21 is 15.5 and gives 15.
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<uint8_t>(f * (float(b[k]) - float(a[k])) + float(a[k]));
    // The product must fit a byte for the conversion to be defined, so with an alpha of 255
    // alphaScale may not go above 1.
    out[3] = static_cast<uint8_t>(alphaScale * (f * (float(b[3]) - float(a[3])) + float(a[3])));
}

void ModelQuatBlend(const float a[4], const float b[4], float t, float out[4]) {
    const float c = 1.0f - t;
    float       d = t;
    // q and -q are the same rotation. A negative dot product means the two lie on opposite sides,
    // and flipping one makes the blend take the shorter way round.
    if (a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0.0f)
        d = -d;
    float q[4];
    for (int k = 0; k < 4; ++k)
        q[k] = c * a[k] + d * b[k];
    const float o = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    float       s;
    // A weighted sum of unit quaternions is shorter than 1 and has to be normalised; o is its
    // squared length. Perpendicular inputs at t = 0.5 give o = 0.5 and take the exact root.
    if (o > 1.1f || o < 0.9f) {
        s = 1.0f / std::sqrt(o);
    } else {
        // Near 1 this equals two Newton steps for 1 / sqrt(o) starting from 1, which avoids the
        // root. For o = 0.9, A is 2.1 and s is about 1.05407, against an exact 1.05409.
        const float A = 3.0f - o;
        s             = A * (12.0f - o * A * A) / 16.0f;
    }
    for (int k = 0; k < 4; ++k)
        out[k] = q[k] * s;
}

// Expects a unit quaternion as x, y, z, w; another length would distort the axes. A quarter turn
// about z, with z = w = 0.7071, gives the rows (0, 1, 0) and (-1, 0, 0), then (0, 0, 1).
void ModelQuatToRows(const float q[4], const float p[3], float rows[3][4]) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    rows[0][0] = 1.0f - 2.0f * (y * y + z * z);
    rows[0][1] = 2.0f * (x * y + z * w);
    rows[0][2] = 2.0f * (x * z - y * w);
    rows[0][3] = p[0];
    rows[1][0] = 2.0f * (x * y - z * w);
    rows[1][1] = 1.0f - 2.0f * (x * x + z * z);
    rows[1][2] = 2.0f * (y * z + x * w);
    rows[1][3] = p[1];
    rows[2][0] = 2.0f * (x * z + y * w);
    rows[2][1] = 2.0f * (y * z - x * w);
    rows[2][2] = 1.0f - 2.0f * (x * x + y * y);
    rows[2][3] = p[2];
}

int32_t ModelSecondsToUnit(float seconds) {
    const double units = static_cast<double>(seconds) * MODEL_TIME_UNITS;
    // Both tests are negated so that out-of-range values saturate and a value that is not a number
    // ends here, at INT32_MIN. Converting such values to an integer would be undefined.
    if (!(units > -2147483648.0))
        return INT32_MIN;
    if (!(units < 2147483647.0))
        return INT32_MAX;
    return static_cast<int32_t>(units);
}

// Converts in place: afterwards the float slots hold the bits of int32 units. They must be read as
// integers from then on, and a second pass over the same array would garble them.
void ModelSecondsToUnits(float* values, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t units = ModelSecondsToUnit(values[i]);
        memcpy(&values[i], &units, sizeof(units));
    }
}

// --- Channels ---------------------------------------------------------------------

const ModelSkeletonData* CModel::SequenceSkeleton(const ModelLoadedSequence* seq) const {
    // skelIndex is one-based into the lineage, and 0 means the model's own skeleton. A null
    // sequence or a partial skeleton that is not loaded falls back to the own one too, so the
    // result is usable wherever m_skel is.
    if (seq && seq->skelIndex) {
        // Lineage entries stand for partial skeletons that may have failed to load.
        const ModelSkeletonData* s =
            seq->skelIndex <= m_skel->lineage.size() ? m_skel->lineage[seq->skelIndex - 1] : nullptr;
        if (s && s->loaded)
            return s;
    }
    return m_skel;
}

void CModel::FireSoundEvents(const ModelLoadedSequence* seq, int32_t from, int32_t to) {
    if ((m_flags & MODEL_FLAG_NO_SOUNDS) || m_skel->soundRecords.empty() || !seq)
        return;
    // The pointer difference needs seq to point into m_skel's own sequence list, even when its
    // keys live in a partial skeleton.
    const uint32_t               index = static_cast<uint32_t>(seq - m_skel->sequences.data());
    const std::vector<uint32_t>& list  = m_skel->soundSeqIndex;
    // Records are sorted by sequence, then by time, which allows both the binary search and the
    // early breaks.
    for (size_t i = std::lower_bound(list.begin(), list.end(), index) - list.begin(); i < list.size(); ++i) {
        if (list[i] != index)
            break;
        const ModelSoundRecord& r = m_skel->soundRecords[i];
        // The range takes in from but not to, both counted from the sequence's start. A step from
        // 100 to 200 fires an event at 100 and leaves one at 200 to the next step, so adjoining
        // steps do not fire it twice.
        if (r.time >= to)
            break;
        if (r.time < from)
            continue;
        StartEventSound(r.soundFile, r.offset, r.distanceScale);
    }
}

// Returns 1 while the channel still affects the pose and 0 once it has nothing more to show;
// AdvanceAnimation removes override channels on 0. Channel times are absolute, between the
// sequence's start and end.
uint32_t CModel::AdvanceChannel(ModelSeqChannel* channel, int32_t units) {
    const ModelLoadedSequence* seq = channel->seq;
    if (!seq)
        return 0;
    const int32_t S = static_cast<int32_t>(seq->start), E = static_cast<int32_t>(seq->end);
    // A held channel keeps its time and fires no events, yet still counts as active if its
    // sequence has a length.
    if (channel->flags & MODEL_SEQ_HOLD)
        return S != E ? 1 : 0;
    const int32_t old               = channel->time;
    const int32_t now               = AddUnits(old, units);
    channel->time                   = now;
    const ModelSkeletonData* events = SequenceSkeleton(seq);
    if (S <= now && now < E) {
        // Sound events are timed from the sequence's start, model events on the absolute scale,
        // hence the different arguments.
        FireSoundEvents(seq, old - S, now - S);
        FireModelEvents(events, old, now);
        return 1;
    }
    if (E == S)
        return 0;
    const int32_t A   = AddUnits(S, static_cast<int32_t>(seq->loopStart));
    const int32_t len = E - A;
    // A loop of no length (a loop start at or past the end) plays once.
    if ((channel->flags & MODEL_SEQ_ONCE) || len <= 0) {
        // The step that reaches the end still returns 1, so the final pose gets drawn; the step
        // after it finds old at the end and returns 0.
        channel->time = E;
        if (old >= E)
            return 0;
        FireSoundEvents(seq, old - S, E - S);
        FireModelEvents(events, old, E);
        return 1;
    }
    // With S = 1000, E = 2000 and a loop start of 400, A is 1400 and len 600. A step to 2150 lands
    // on 1400 + 750 % 600 = 1550. The differences are taken in 64 bits because they can exceed an
    // int32.
    int32_t time;
    if (now > E)
        time = A + static_cast<int32_t>((static_cast<int64_t>(now) - A) % len);
    else if (now < A)
        time = E - static_cast<int32_t>((static_cast<int64_t>(E) - now) % len);
    else
        time = A;  // exactly at the end: the loop starts again, and fires its start on the next advance
    channel->time = time;
    // A wrapped step covers two stretches: from the old time to the end, then from the loop start
    // to the new time. In the example above that is up to 2000, then 1400 to 1550.
    FireSoundEvents(seq, old - S, E - S);
    if (now != E)
        FireSoundEvents(seq, A - S, time - S);
    FireModelEvents(events, old, E);
    if (now != E)
        FireModelEvents(events, A, time);
    return 1;
}

float CModel::AdvanceAnimation(int32_t units) {
    if (AdvanceChannel(&m_seq, units))
        m_flags |= MODEL_FLAG_DIRTY;
    // The weight of the second sequence, returned for EvaluatePose; 0 means the main sequence
    // alone.
    float w = 0.0f;
    if (m_flags & MODEL_FLAG_TIMED_BLEND) {
        m_blendElapsed = AddUnits(m_blendElapsed, units);
        // Being strictly inside the blend's length is also what Ramp relies on to avoid dividing
        // by 0. Outside it the blend is over and its state is cleared.
        if (0 < m_blendElapsed && m_blendElapsed < m_blendTime) {
            w = Ramp(m_blendElapsed, m_blendTime, m_rampIn, m_rampOut) * m_blendRatio;
            if (AdvanceChannel(&m_blendSeq, units))
                m_flags |= MODEL_FLAG_DIRTY;
        } else {
            m_blendElapsed = 0;
            m_flags &= ~MODEL_FLAG_TIMED_BLEND;
            m_blendTime = 0;
        }
    } else if (m_blendTime) {
        m_blendElapsed = AddUnits(m_blendElapsed, units);
        if (0 < m_blendElapsed && m_blendElapsed < m_blendTime) {
            w = Ramp(m_blendElapsed, m_blendTime, m_rampIn, m_rampOut) * m_blendRatio;
            if (AdvanceChannel(&m_blendSeq, units))
                m_flags |= MODEL_FLAG_DIRTY;
        } else {
            m_blendTime    = 0;
            m_blendElapsed = 0;
        }
    }
    const ModelLoadedSequence* seq = m_seq.seq;
    // A plain loop with no other blend running gets its seam smoothed. The length test keeps the
    // windows at the start and at the end from overlapping.
    if (!(m_flags & MODEL_FLAG_TIMED_BLEND) && !m_blendTime && seq &&
        !(m_seq.flags & (MODEL_SEQ_CUT | MODEL_SEQ_ONCE)) && !seq->loopStart &&
        static_cast<int32_t>(seq->end - seq->start) > 2 * MODEL_SEAM_UNITS) {
        const int32_t S = static_cast<int32_t>(seq->start), E = static_cast<int32_t>(seq->end), t = m_seq.time;
        if (t - S < MODEL_SEAM_UNITS) {
            // Just after the start, the pose at the end is mixed in, from 0.5 at the start down to
            // 0 at the window's edge; a quarter of the way through, w is 0.375. The window at the
            // end mirrors this with the start pose, so both sides meet at an even mix and the loop
            // does not jump.
            m_blendSeq   = {m_seq.flags, E, seq};
            m_blendRatio = 0.0f;
            w            = 0.5f - static_cast<float>(t - S) / (2.0f * MODEL_SEAM_UNITS);
        } else if (E - t < MODEL_SEAM_UNITS) {
            m_blendSeq   = {m_seq.flags, S, seq};
            m_blendRatio = 0.0f;
            w            = 0.5f - static_cast<float>(E - t) / (2.0f * MODEL_SEAM_UNITS);
        }
    }
    for (size_t i = 0; i < m_channels.size();) {
        if (AdvanceChannel(&m_channels[i].channel, units)) {
            m_flags |= MODEL_FLAG_DIRTY;
            ++i;
        } else {
            // Erasing keeps the remaining channels in order, which EvaluatePose needs: it walks
            // them once, by ascending bone.
            m_channels.erase(m_channels.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return w;
}

// --- The pose ------------------------------------------------------------------------

void CModel::EvaluatePose(float w) {
    const ModelSkeletonData* skel1 = SequenceSkeleton(m_seq.seq);
    // Without a second sequence there are no keys to mix, so the weight is dropped and the plain
    // path is taken.
    if (w != 0.0f && !m_blendSeq.seq)
        w = 0.0f;
    const ModelSkeletonData* skel2  = w != 0.0f ? SequenceSkeleton(m_blendSeq.seq) : skel1;
    const ModelView&         view   = ModelGetCurrentView();
    const uint32_t           bones  = static_cast<uint32_t>(m_skel->transforms.size());
    size_t                   cursor = 0;
    uint32_t                 slot = 0, light = 0, point = 0;
    for (uint32_t i = 0; i < bones; ++i) {
        // The pivot and flags come from the primary skeleton (the own one when
        // it has fewer transforms).
        const ModelTransformHead& r1 = (i < skel1->transforms.size() ? skel1 : m_skel)->transforms[i].head;
        // Transforms are stored parent first, and the count in the flags tells how many levels to
        // leave before this one's matrix is pushed.
        GrTransformPopPush(GR_TRANSFORM_WORLD, r1.flags & MDLEXP_GEOANIMFLAG_POPCOUNTMASK);
        ModelTrack a[3], b[3];
        BoneTracks(skel1, i, a);
        // The cursor moves on together with i, so channels must be sorted by bone. A transform
        // with an override ignores the blend weight w.
        if (cursor < m_channels.size() && m_channels[cursor].bone == i) {
            for (; cursor < m_channels.size() && m_channels[cursor].bone == i; ++cursor) {
                const ModelOverrideChannel& o = m_channels[cursor];
                BoneTracks(SequenceSkeleton(o.channel.seq), i, b);
                BlendedTransform(r1.pivot, a, m_seq.time, b, o.channel.time, o.weight);
                Face(r1.flags, view);
                BlendedScale(a, m_seq.time, b, o.channel.time, o.weight);
            }
        } else if (w == 0.0f) {
            // The same order of steps as in the blended helpers, without sampling a second set of
            // tracks.
            float pos[3] = {r1.pivot[0], r1.pivot[1], r1.pivot[2]};
            if (a[0].count) {
                float v[3];
                ModelTrackVector(a[0], m_seq.time, 3, v);
                for (int k = 0; k < 3; ++k)
                    pos[k] += v[k];
            }
            if (a[1].count) {
                float q[4], rows[3][4];
                ModelTrackQuat(a[1], m_seq.time, q);
                ModelQuatToRows(q, pos, rows);
                GrTransformMultiply(GR_TRANSFORM_WORLD, rows[0], rows[1], rows[2]);
            } else {
                GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{pos[0], pos[1], pos[2]});
            }
            Face(r1.flags, view);
            if (a[2].count) {
                float s[3];
                ModelTrackVector(a[2], m_seq.time, 3, s);
                GrTransformScaleXyz(GR_TRANSFORM_WORLD, BoneScale(s[0], s[1], s[2]));
            }
        } else {
            BoneTracks(skel2, i, b);
            BlendedTransform(r1.pivot, a, m_seq.time, b, m_blendSeq.time, w);
            Face(r1.flags, view);
            BlendedScale(a, m_seq.time, b, m_blendSeq.time, w);
        }
        // The build checked that the lights on transforms are the geometry's.
        if ((r1.flags & MODEL_TRANSFORM_FLAG_LIGHT) && light < m_lights.size())
            PlaceLight(light++);
        // The number of action points is packed into the flags, and the points are used up in
        // order across the transforms. Their records are relative to the pivot, so they are placed
        // before the pivot is taken back out.
        const uint32_t points = (r1.flags & MODEL_TRANSFORM_POINTS_MASK) >> MODEL_TRANSFORM_POINTS_SHIFT;
        for (uint32_t k = 0; k < points && point < m_actionPoints.size(); ++k)
            PlaceActionPoint(point++);
        // Makes the matrix act about the pivot on points given in model space: with pivot 5 and
        // scale 2, a point at 7 goes to 5 + (7 - 5) * 2 = 9.
        GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{-r1.pivot[0], -r1.pivot[1], -r1.pivot[2]});
        // A transform without a slot still shapes its children through the stack but uses up no
        // number, so the following slots stay in step with the graphics model.
        if (!(r1.flags & MODEL_TRANSFORM_FLAG_NO_SLOT)) {
            if (slot < m_grTransformCount) {
                GrModelSetTransform(m_grModel, slot);
                if (m_grEffectModel && (m_flags & MODEL_FLAG_EFFECT_TRANSFORM))
                    GrModelSetTransform(m_grEffectModel, slot);
            }
            ++slot;
        }
    }
    // Leaves the levels still open after the last transform, so that the stack ends as deep as it
    // began.
    GrTransformPop(GR_TRANSFORM_WORLD, m_skel->header.chunkFlags & MDLEXP_CHUNKFLAG_LASTPOPCOUNTMASK);

    if (m_skel->texAnims.empty())
        return;
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    for (uint32_t k = 0; k < m_skel->texAnims.size(); ++k) {
        const ModelTexAnimHead& head = m_skel->texAnims[k].head;
        ModelTrack              tracks[2];
        TexAnimTracks(m_skel, k, tracks);
        // Each texture animation starts afresh; without this it would build on the one before.
        GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
        float      move[3] = {head.base[0], head.base[1], head.base[2]}, scale[3] = {1.0f, 1.0f, 1.0f}, v[3];
        int32_t    t       = m_seq.time;
        // Clock-driven animations run apart from the sequences, so a blend between two sequence
        // times does not apply to them.
        const bool blended = w != 0.0f && !(head.flags & MODEL_TEX_ANIM_FLAG_CLOCK);
        if (head.flags & MODEL_TEX_ANIM_FLAG_CLOCK) {
            // The loop is as long as the longer track, and a length of 0 skips the remainder.
            const int32_t len = std::max(LastTime(tracks[0]), LastTime(tracks[1]));
            t                 = len > 0 ? ModelGetClock() % len : 0;
            // The remainder takes the clock's sign: -30 % 100 is -30, and adding 100 gives 70.
            if (t < 0)
                t += len;
        }
        for (uint32_t track = 0; track < 2; ++track) {
            if (!tracks[track].count)
                continue;
            // Movement adds to the base while scale keys replace the starting 1, hence the
            // different first terms below.
            float* out = track ? scale : move;
            if (blended) {
                float v2[3];
                ModelTrackVector(tracks[track], m_seq.time, 3, v);
                ModelTrackVector(tracks[track], m_blendSeq.time, 3, v2);
                for (int c = 0; c < 3; ++c)
                    out[c] = (track ? 0.0f : out[c]) + (1.0f - w) * v[c] + w * v2[c];
            } else {
                ModelTrackVector(tracks[track], t, 3, v);
                for (int c = 0; c < 3; ++c)
                    out[c] = (track ? 0.0f : out[c]) + v[c];
            }
        }
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{move[0], move[1], move[2]});
        if (tracks[1].count)
            GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{scale[0], scale[1], scale[2]});
        // Shifts coordinates of 0 to 1 to -0.5 to 0.5 before the scale acts on them, so that the
        // texture scales about its middle.
        GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{-0.5f, -0.5f, 0.0f});
        if (head.flags & MODEL_TEX_ANIM_FLAG_CENTRED) {
            // Undoes the shift and halves instead, with v flipped: coordinates of -1 to 1 reach
            // the same -0.5 to 0.5, and (1, 1) becomes (0.5, -0.5).
            GrTransformTranslate(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, 0.5f, 0.0f});
            GrTransformScaleXyz(GR_TRANSFORM_TEXTURE, GrVec3{0.5f, -0.5f, 1.0f});
        }
        GrModelSetTextureTransform(m_grModel, k);
    }
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

void CModel::PlaceLight(uint32_t index) {
    // Copied out of the chunk because a record there need not be aligned for its type.
    const ModelLightRecord r = [&] {
        ModelLightRecord rec;
        memcpy(&rec, m_geom->chunk.data() + m_geom->lights[index], sizeof(rec));
        return rec;
    }();
    const GrVec3 v{r.vector[0], r.vector[1], r.vector[2]};
    // The same three floats are a direction or a position, depending on the kind of light.
    if (ModelLightIsDirectional(r))
        GrLightSetDirection(m_lights[index], v, true);
    else
        GrLightSetPosition(m_lights[index], v, true);
}

// Must run while the owning transform's matrix is on top of the world stack, with its pivot still
// in place, as everything here is measured through that matrix.
void CModel::PlaceActionPoint(uint32_t index) {
    ModelActionPointRecord r;
    memcpy(&r, m_skel->chunk.data() + m_skel->actionPoints[index], sizeof(r));
    ModelActionPointSlot& slot = m_actionPoints[index];
    if (slot.children)
        for (CModel* child : *slot.children) {
            // A child that draws itself needs its place in world space, so the point and two axes
            // go through the matrix. It is marked dirty because its own pose was built for the old
            // place.
            if (child->m_flags & MODEL_FLAG_NOT_DRAWN_BY_PARENT) {
                GrVec3 p{r.pos[0], r.pos[1], r.pos[2]};
                GrVec3 axes[2] = {{1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}};
                GrTransformPoints(GR_TRANSFORM_WORLD, false, 1, &p);
                GrTransformVectors(GR_TRANSFORM_WORLD, false, 2, axes);
                memcpy(child->m_position, &p, sizeof(child->m_position));
                memcpy(child->m_forward, &axes[0], sizeof(child->m_forward));
                memcpy(child->m_up, &axes[1], sizeof(child->m_up));
                child->m_flags |= MODEL_FLAG_DIRTY | MODEL_FLAG_ORIENTED;
            } else {
                // A child drawn with its parent gets the matrix directly in its slot 0. The push
                // and pop keep the point's offset from leaking into the transforms that follow.
                GrTransformPush(GR_TRANSFORM_WORLD);
                GrTransformTranslate(GR_TRANSFORM_WORLD, GrVec3{r.pos[0], r.pos[1], r.pos[2]});
                if (child->m_grModel && child->m_grTransformCount)
                    GrModelSetTransform(child->m_grModel, 0);
                GrTransformPop(GR_TRANSFORM_WORLD, 1);
                // Here the child's position stays in the parent transform's space, unlike the
                // world position above.
                memcpy(child->m_position, r.pos, sizeof(child->m_position));
            }
        }
    // The slot keeps the world position and the transform's y axis as its direction, even when no
    // child is attached.
    GrVec3 p{r.pos[0], r.pos[1], r.pos[2]}, d{0.0f, 1.0f, 0.0f};
    GrTransformPoints(GR_TRANSFORM_WORLD, false, 1, &p);
    GrTransformVectors(GR_TRANSFORM_WORLD, false, 1, &d);
    memcpy(slot.position, &p, sizeof(slot.position));
    memcpy(slot.direction, &d, sizeof(slot.direction));
    slot.key = r.key;
    if (m_geom)
        PlaceEffectSources(index, r.pos);
}
