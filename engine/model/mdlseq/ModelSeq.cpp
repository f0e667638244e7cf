// Sequences: playing by id with cross-fades, timed blends, passing a
// sequence on to the children, queries, the deformer channels of a sequence
// and the program's fallback table.
#include "engine/model/Model.h"
#include "engine/model/ModelObject.h"
#include "engine/model/ModelAnim.h"
#include "base/os/Err.h"
#include "base/rtl/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Plays a model's sequences and mixes an outgoing or added one on top of them. An id is looked up
// in the skeleton's sorted sequence table, then through a fallback table shared by all models, and
// the result becomes m_seq while the old one may move to m_blendSeq and fade out under Envelope. A
// change is then passed down to attached children that follow their parent, and each of them
// repeats the lookup against its own table. Deformer channels are separate: they sit in
// m_channels, sorted by bone, and are matched to a sequence by pointer. The handle functions at
// the end check for a skeleton and forward to these methods.
constexpr uint32_t MODEL_NO_FALLBACK = 0xFFFFFFFF;

std::unique_ptr<std::unordered_map<uint32_t, uint32_t>> s_fallback;

CModel* Resolve(HModel model) {
    CModel* iModel = static_cast<CModel*>(HandleGetObject(model, MODEL_HANDLE_KEY));
    ASSERT(iModel);
    return iModel;
}

// Weight of the blend at its elapsed time, before m_blendRatio: a linear rise over the ramp in, 1
// in the middle, a linear fall over the ramp out. With T = 1000, I = 200 and O = 300, t = 50 gives
// 0.25, t = 500 gives 1 and t = 850 gives 0.5. A ramp in of 0 skips the first branch, so it is
// never divided by.
float Envelope(const CModel* m) {
    const int32_t t = m->m_blendElapsed, T = m->m_blendTime, I = m->m_rampIn, O = m->m_rampOut;
    if (t < I)
        return 1.0f - static_cast<float>(I - t) / static_cast<float>(I);
    if (T - O < t)
        return 1.0f - static_cast<float>(t + O - T) / static_cast<float>(O);
    return 1.0f;
}

// A transform list record {u32, u32 id, u32 part, u32 n, n x u32}.
struct TransformList {
    uint32_t unread, id, part, count;
};

TransformList ListAt(const ModelSkeletonData* s, uint32_t i) {
    TransformList l;
    // Copied out rather than cast, so the record's offset in the chunk needs no alignment.
    memcpy(&l, s->chunk.data() + s->transformLists[i], sizeof(l));
    return l;
}

}  // namespace

// --- Finding and playing -------------------------------------------------------------

void CModel::FindSequences(uint32_t id, uint32_t* count, uint32_t* first) const {
    const std::vector<ModelLoadedSequence>& seqs = m_skel->sequences;
    // The binary search relies on the table being sorted by id; entries with equal ids stand side
    // by side and form the range. For ids 4, 7, 7, 9, asking for 7 gives first 1 and count 2,
    // while 5 gives count 0 with first 1, the place where it would be.
    auto                                    lo   = std::lower_bound(seqs.begin(), seqs.end(), id,
                                                                    [](const ModelLoadedSequence& s, uint32_t k) { return s.id < k; });
    auto                                    hi   = lo;
    while (hi != seqs.end() && hi->id == id)
        ++hi;
    *first = static_cast<uint32_t>(lo - seqs.begin());
    *count = static_cast<uint32_t>(hi - lo);
}

// Takes the first of several sequences with the same id, or null when there is none. Callers test
// m_skel beforehand. The pointer leads into the skeleton's table, which is why sequences can be
// compared by address elsewhere.
const ModelLoadedSequence* CModel::FindSequence(uint32_t id) const {
    uint32_t count, first;
    FindSequences(id, &count, &first);
    return count ? &m_skel->sequences[first] : nullptr;
}

void CModel::PlaySequenceById(uint32_t id, uint32_t mode) {
    if (!m_skel || m_skel->sequences.empty())
        return;
    const ModelLoadedSequence* seq = FindSequence(id);
    // The table is consulted once and not followed further: a substitute that this model also
    // lacks ends at sequence 0, just like an id without an entry.
    if (!seq && s_fallback) {
        auto at = s_fallback->find(id);
        if (at != s_fallback->end() && at->second != MODEL_NO_FALLBACK)
            seq = FindSequence(at->second);
    }
    PlaySequence(seq ? seq : &m_skel->sequences[0], mode);
}

void CModel::PlaySequence(const ModelLoadedSequence* seq, uint32_t mode) {
    // Asking again for the running sequence only replaces its mode bits. Its time and any blend go
    // on undisturbed, and the children are not told again.
    if ((mode & MODEL_SEQ_KEEP_TIME) && m_seq.seq == seq) {
        m_seq.flags = mode;
        m_flags |= MODEL_FLAG_DIRTY;
        return;
    }
    // A cut drops any blend. With elapsed and blend time both 0 the blend counts as finished, so
    // the next call without a cut can start a fresh cross-fade.
    if (mode & MODEL_SEQ_CUT) {
        m_blendRatio   = 0.0f;
        m_blendElapsed = 0;
        m_blendTime    = 0;
        m_flags &= ~MODEL_FLAG_TIMED_BLEND;
    } else if (m_flags & MODEL_FLAG_TIMED_BLEND) {
        const float w = Envelope(this) * m_blendRatio;
        // The outgoing sequence takes over as blend source only if the timed blend holds less than
        // half the weight; at w = 0.2 it starts with ratio 0.8. From 0.5 up, the blended sequence
        // stays the source and only m_seq changes.
        if (w < 0.5f) {
            m_blendSeq   = m_seq;
            m_blendRatio = 1.0f - w;
            m_blendTime  = static_cast<int32_t>(w * MODEL_CROSSFADE_UNITS);
            m_rampIn     = 0;
            m_rampOut    = m_blendTime;
        }
    } else if (m_blendElapsed >= m_blendTime || Envelope(this) * m_blendRatio < 0.5f) {
        m_blendSeq     = m_seq;
        m_blendRatio   = 1.0f;
        m_blendTime    = MODEL_CROSSFADE_UNITS;
        m_rampIn       = 0;
        m_rampOut      = MODEL_CROSSFADE_UNITS;
        m_blendElapsed = 0;
    }
    // Must follow the blend code above, which copies the outgoing m_seq.
    m_seq = {mode, static_cast<int32_t>((mode & MODEL_SEQ_FROM_END) ? seq->end : seq->start), seq};
    m_flags |= MODEL_FLAG_DIRTY;
    // Passes on the id that was really found, which after a fallback differs from the one
    // requested.
    PropagateSequence(seq->id);
}

// Recursive by way of PlaySequenceById, so grandchildren follow when a child changes its sequence.
// Each child applies the fallbacks for its own table.
void CModel::PropagateSequence(uint32_t id) {
    for (const ModelActionPointSlot& slot : m_actionPoints) {
        if (!slot.children)
            continue;
        for (CModel* child : *slot.children) {
            if (!(child->m_flags & MODEL_FLAG_FOLLOW_SEQUENCE))
                continue;
            // The child's own stored mode is reused, not the parent's.
            uint32_t mode = child->m_seq.flags;
            if (slot.key == MODEL_LINK_KEY_KEEP_TIME || (child->m_flags & MODEL_FLAG_STOPPING))
                mode |= MODEL_SEQ_KEEP_TIME;
            child->PlaySequenceById(id, mode);
        }
    }
}

// Stable, so channels on the same bone stay in the order they were added.
void CModel::SortChannels() {
    std::stable_sort(m_channels.begin(), m_channels.end(),
                     [](const ModelOverrideChannel& a, const ModelOverrideChannel& b) { return a.bone < b.bone; });
}

// --- Deformers -------------------------------------------------------------------------

void CModel::AddSequenceDeformers(const ModelLoadedSequence* seq, uint32_t part, float weight, uint32_t flags) {
    if (m_skel->sequences.empty())
        return;
    weight   = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;  // not a number counts as 0
    bool had = false;
    // Channels are added once per sequence. A repeated call updates the flags and, unless time is
    // kept, rewinds to the start; the existing weights stay as they are.
    for (ModelOverrideChannel& o : m_channels) {
        if (o.channel.seq != seq)
            continue;
        had             = true;
        o.channel.flags = flags;
        if (!(flags & MODEL_SEQ_KEEP_TIME))
            o.channel.time = static_cast<int32_t>(seq->start);
    }
    if (had) {
        m_flags |= MODEL_FLAG_DIRTY;
        return;
    }
    // Lists and chunk must both come from this skeleton, since the list offsets point into its own
    // chunk.
    const ModelSkeletonData* s = SequenceSkeleton(seq);
    // The first list at or after (id, part); a missing part takes the next one.
    const uint32_t lists = static_cast<uint32_t>(s->transformLists.size());
    // Needs the lists sorted by id, then part. With (5,0), (5,2), (8,0), asking for (5,1) ends at
    // index 1 and takes (5,2); asking for (5,3) ends at index 2, where the id differs, and nothing
    // is added.
    uint32_t       lo = 0, hi = lists;
    while (lo < hi) {
        const uint32_t      mid = lo + (hi - lo) / 2;
        const TransformList l   = ListAt(s, mid);
        if (l.id < seq->id || (l.id == seq->id && l.part < part))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == lists || ListAt(s, lo).id != seq->id) {
        LogMsg(0, L"model %s has no deformers for sequence 0x%x:%d", ModelFileIdText(s->name.c_str()).c_str(), seq->id,
               part);
        return;
    }
    const TransformList l     = ListAt(s, lo);
    // The bone numbers follow directly after the four header words.
    const uint8_t*      bones = s->chunk.data() + s->transformLists[lo] + sizeof(l);
    for (uint32_t k = 0; k < l.count; ++k) {
        uint32_t bone;
        memcpy(&bone, bones + 4 * k, 4);
        // Transform numbers were checked (1 up) at load.
        m_channels.push_back({{flags, static_cast<int32_t>(seq->start), seq}, bone - 1, weight});
    }
    SortChannels();
}

void CModel::SetSequenceDeformerTime(const ModelLoadedSequence* seq, float fraction) {
    if (m_skel->sequences.empty())
        return;
    fraction = fraction > 0.0f ? std::min(fraction, 1.0f) : 0.0f;
    // A start of 1000, an end of 3000 and a fraction of 0.25 give 1500. A fraction that is not a
    // number counts as 0.
    const int32_t time =
        static_cast<int32_t>(seq->start) + static_cast<int32_t>(fraction * static_cast<float>(seq->end - seq->start));
    for (ModelOverrideChannel& o : m_channels)
        if (o.channel.seq == seq)
            o.channel.time = time;
}

void CModel::RemoveSequenceDeformers(const ModelLoadedSequence* seq) {
    // Removal keeps the order of the remaining channels, so they need no new sort.
    m_channels.erase(std::remove_if(m_channels.begin(), m_channels.end(),
                                    [seq](const ModelOverrideChannel& o) { return o.channel.seq == seq; }),
                     m_channels.end());
}

// --- Handle operations -----------------------------------------------------------------

void ModelPlaySequence(HModel model, uint32_t id, uint32_t mode) { Resolve(model)->PlaySequenceById(id, mode); }

// Plays exactly this entry, with no id lookup and no fallback. This is the way to reach the later
// ones of several sequences sharing an id.
void ModelPlaySequenceIndex(HModel model, uint32_t index, uint32_t mode) {
    CModel* m = Resolve(model);
    if (!m->m_skel || m->m_skel->sequences.empty())
        return;
    // The index comes from the model file's sequence table: one beyond it
    // (a sequence the file lacks) plays nothing.
    if (index >= m->m_skel->sequences.size()) {
        LOG_MSG_ONCE(2, "Attempt to play invalid sequence %u on model %S", index,
                     ModelFileIdText(m->m_skel->name.c_str()).c_str());
        return;
    }
    m->PlaySequence(&m->m_skel->sequences[index], mode);
}

// Lays a sequence over the current one for a limited time; m_seq is left alone and only the blend
// fields are set.
void ModelBlendSequenceIndex(HModel model, uint32_t index, float startOffset, float blendTime, float rampIn,
                             float rampOut, float blendRatio) {
    CModel* m = Resolve(model);
    ASSERT(blendRatio > 0 && blendRatio <= 1.0f);
    const int32_t offset = ModelSecondsToUnit(startOffset), time = ModelSecondsToUnit(blendTime),
                  in = ModelSecondsToUnit(rampIn), out = ModelSecondsToUnit(rampOut);
    if (!m->m_skel || m->m_skel->sequences.empty())
        return;
    ASSERT(index < m->m_skel->sequences.size());
    // The ramps may touch but not overlap: 200 in and 300 out of 1000 leave 500 at full ratio.
    ASSERT(in + out <= time);
    // A timed blend already under way wins and the new request is dropped.
    if (m->m_flags & MODEL_FLAG_TIMED_BLEND)
        return;
    const ModelLoadedSequence* seq   = &m->m_skel->sequences[index];
    // Added in 64 bits so that a large offset cannot overflow before it is limited to the
    // sequence's end.
    const int64_t              start = static_cast<int64_t>(seq->start) + offset;
    m->m_blendSeq                    = {0, static_cast<int32_t>(std::min<int64_t>(start, seq->end)), seq};
    m->m_blendElapsed                = 0;
    m->m_blendRatio                  = blendRatio;
    m->m_blendTime                   = time;
    m->m_rampIn                      = in;
    m->m_rampOut                     = out;
    m->m_flags |= MODEL_FLAG_DIRTY | MODEL_FLAG_TIMED_BLEND;
    // Following children play the sequence as an ordinary change, not as a timed blend.
    m->PropagateSequence(seq->id);
}

// Check the count first: for an unknown id it is 0 and the start index is merely the insertion
// point.
void ModelGetSequenceRange(HModel model, uint32_t id, uint32_t* count, uint32_t* startIndex) {
    ASSERT(count && "seqCount");
    ASSERT(startIndex && "seqStartIndex");
    Resolve(model)->FindSequences(id, count, startIndex);
}

void ModelQuerySequence(HModel model, uint32_t index, ModelSequenceInfo* data) {
    ASSERT(data && "data");
    CModel* m = Resolve(model);
    *data     = {};
    // A skeleton without sequences (a file that failed to load) has nothing to report.
    if (!m->m_skel || m->m_skel->sequences.empty())
        return;
    if (index >= m->m_skel->sequences.size()) {
        LogMsg(2, "Attempt to query invalid sequence %d on model %S", static_cast<int>(index),
               ModelFileIdText(m->m_skel->name.c_str()).c_str());
        // A bad index is logged and answered with the data of sequence 0, so a filled result does
        // not prove that the index was valid.
        index = 0;
    }
    // The length is scaled by 0.00001: a span of 250000 is reported as 2.5.
    const ModelLoadedSequence& s = m->m_skel->sequences[index];
    *data                        = {s.id, static_cast<float>(s.end - s.start) * 0.00001f, s.rate};
}

// Returns a pointer into the skeleton's key array, not a copy. A bad index and a sequence without
// keys both give null and 0.
const ModelLoadedKey* ModelGetSequenceKeys(HModel model, uint32_t index, uint32_t* count) {
    ASSERT(count && "count");
    CModel* m = Resolve(model);
    *count    = 0;
    if (!m->m_skel || index >= m->m_skel->sequences.size())
        return nullptr;
    const ModelLoadedSequence& s = m->m_skel->sequences[index];
    *count                       = s.keyCount;
    return s.keyCount ? &m->m_skel->seqKeys[s.firstKey] : nullptr;
}

void ModelGetSequenceIds(HModel model, TArray<uint32_t>* sequenceArray) {
    ASSERT(sequenceArray && "sequenceArray");
    CModel* m = Resolve(model);
    if (!m->m_skel)
        return;
    // Appends in table order without emptying the array, so positions match sequence indices only
    // if it came in empty.
    for (const ModelLoadedSequence& s : m->m_skel->sequences)
        sequenceArray->Add(s.id);
}

void ModelAddSequenceChannels(HModel model, uint32_t id, float weight, uint32_t flags) {
    CModel*                    m   = Resolve(model);
    // The fallback table is not used here: an id the model lacks is logged and adds nothing.
    const ModelLoadedSequence* seq = m->m_skel ? m->FindSequence(id) : nullptr;
    if (!seq) {
        LogMsg(0, L"model %s has no deformers for sequence 0x%x",
               m->m_skel ? ModelFileIdText(m->m_skel->name.c_str()).c_str() : L"", id);
        return;
    }
    // Part 0 selects the sequence's list with the lowest part number.
    m->AddSequenceDeformers(seq, 0, weight, flags);
}

void ModelSetSequenceChannelTime(HModel model, uint32_t id, float fraction) {
    CModel* m = Resolve(model);
    // Finds the same first entry that adding by id found, which the comparison by pointer depends
    // on. An unknown id is ignored.
    if (const ModelLoadedSequence* seq = m->m_skel ? m->FindSequence(id) : nullptr)
        m->SetSequenceDeformerTime(seq, fraction);
}

void ModelRemoveSequenceChannels(HModel model, uint32_t id) {
    CModel* m = Resolve(model);
    if (const ModelLoadedSequence* seq = m->m_skel ? m->FindSequence(id) : nullptr)
        m->RemoveSequenceDeformers(seq);
}

// May run once until the table is cleared; even a count of 0 installs a table. Each pair is an id
// and its substitute, and for a repeated id the last pair wins.
void ModelSetSequenceFallbacks(uint32_t count, const uint32_t (*pairs)[2]) {
    ASSERT(!s_fallback);
    s_fallback.reset(new std::unordered_map<uint32_t, uint32_t>);
    for (uint32_t i = 0; i < count; ++i)
        (*s_fallback)[pairs[i][0]] = pairs[i][1];
}

void ModelClearSequenceFallbacksForTest() { s_fallback.reset(); }
