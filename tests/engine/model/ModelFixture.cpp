// The model tests' writer of small run-time model files (ModelFixture.h).
#include "ModelFixture.h"

#include "base/rtl/Handle.h"
#include "engine/model/mdlfvf/MdlFvf.h"
#include "base/services/Riff.h"

std::vector<uint8_t> FixtureGeometryChunk(const FixtureGeometry& g) {
    ModelGeometryHeader h = {};
    h.version = g.version;
    h.classFlags = g.classFlags;
    h.modelSignature = g.modelSignature;
    // The total over all layered materials, which is the length of each per-layer array further
    // down. It is stored in one byte, so 256 layers would be written as 0.
    uint32_t shaders = 0;
    for (const auto& m : g.layered) shaders += static_cast<uint32_t>(m.size());
    h.layeredMtlCount = static_cast<uint8_t>(g.layered.size());
    h.layeredShaderCount = static_cast<uint8_t>(shaders);
    h.binaryMtlCount = static_cast<uint8_t>(g.binaryAmat.size());
    // One texture per binary material; the two texture loops after the material records depend on
    // it.
    h.binaryTexCount = static_cast<uint8_t>(g.binaryAmat.size());
    const uint32_t lights = g.lights + static_cast<uint32_t>(g.lightRecords.size());
    // The comma keeps flag and count under the one if, here and below, so a section is never
    // announced with a count left at 0.
    if (lights) h.sectionFlags |= MODEL_GEO_SECT_LIGHTS, h.lightCount = static_cast<uint8_t>(lights);
    if (!g.keyedTracks.empty())
        h.sectionFlags |= MODEL_GEO_SECT_KEYED, h.keyedTrackCount = static_cast<uint16_t>(g.keyedTracks.size());
    // Cloth gets no count in the header; clothCount is written at the start of its section
    // instead.
    if (g.cloth) h.sectionFlags |= MODEL_GEO_SECT_CLOTHS;
    if (g.lightning) h.sectionFlags |= MODEL_GEO_SECT_LIGHTNING, h.lightningCount = 1;
    if (!g.geosets.empty())
        h.sectionFlags |= MODEL_GEO_SECT_GEOSETS, h.geosetCount = static_cast<uint32_t>(g.geosets.size());
    if (!g.collisionLayers.empty() || !g.collisionMeshes.empty())
        h.sectionFlags |= MODEL_GEO_SECT_COLLISION,
            h.collisionCount = static_cast<uint16_t>(g.collisionLayers.size() + g.collisionMeshes.size());
    if (!g.skipped.empty())
        h.sectionFlags |= MODEL_GEO_SECT_SKIPPED, h.skippedCount = static_cast<uint16_t>(g.skipped.size());
    if (g.streakSystems || g.streakEmitters) {
        h.sectionFlags |= MODEL_GEO_SECT_STREAKS;
        h.streakSystemCount = static_cast<uint8_t>(g.streakSystems);
        h.streakEmitterCount = static_cast<uint8_t>(g.streakEmitters);
    }
    if (!g.visLists.empty())
        h.sectionFlags |= MODEL_GEO_SECT_VISLISTS, h.visListCount = static_cast<uint32_t>(g.visLists.size());
    uint32_t emitters = g.extraEmitters, planes = g.extraPlanes;
    for (const auto& c : g.clouds) emitters += static_cast<uint32_t>(c.emitterKeys.size()), planes += c.planes;
    // Planes alone do not open the section: extraPlanes without a cloud or an emitter leaves
    // emitterBytes 0, and nothing is written for them.
    if (!g.clouds.empty() || emitters) {
        h.sectionFlags |= MODEL_GEO_SECT_EMITTERS;
        h.cloudCount = static_cast<uint32_t>(g.clouds.size());
        h.emitterCount = emitters;
        h.planeCount = planes;
        // Must equal the bytes written at the end of this function: one cloud with two emitters
        // and one plane takes 88 + 160 + 24 = 272.
        h.emitterBytes = h.cloudCount * 88 + emitters * 80 + planes * 24;
    }

    // The body holds its sections back to back in a fixed order, so a record of the wrong size or
    // in the wrong place shifts all that follows.
    FixtureBytes b;
    b.Put(h);
    for (uint32_t i = 0; i < g.lights; ++i) b.Zeros(28);
    for (const ModelLightRecord& r : g.lightRecords) b.Put(r);
    for (const auto& times : g.keyedTracks) {
        // A track is a 24-byte head with its number of keys in the third word, then a float per
        // key for the times and three zero bytes per key.
        b.U32(1).U32(0).U32(static_cast<uint32_t>(times.size())).U32(0).U32(0).U32(0);
        for (float t : times) b.F32(t);
        b.Zeros(times.size() * 3);
    }
    // Eight bytes a material, the last of them its number of layers; that count divides the arrays
    // below among the materials.
    for (const auto& m : g.layered) {
        b.U8(g.mtlFlagBits).U8(0).U32(0).U8(g.layeredShaderId).U8(static_cast<uint8_t>(m.size()));
    }
    // Layer data is stored by property, not by layer: materials of two and one layers give three
    // texFlags, then three array codes, and so on. The order of these five loops is the layout.
    for (const auto& m : g.layered)
        for (const auto& s : m) b.U16(s.texFlags);
    for (const auto& m : g.layered)
        for (const auto& s : m) b.Put(s.arrayCode);
    for (const auto& m : g.layered)
        for (const auto& s : m) b.U32(s.hash);
    for (const auto& m : g.layered)
        for (const auto& s : m) b.U8(s.opCode);
    for (const auto& m : g.layered)
        for (const auto& s : m) b.U8(s.pathIndex);
    for (uint8_t amat : g.binaryAmat) b.U8(g.mtlFlagBits).U8(amat).U32(0).U8(1).U8(0).U8(0);
    for (size_t i = 0; i < g.binaryAmat.size(); ++i) b.U16(0x0801);
    for (size_t i = 0; i < g.binaryAmat.size(); ++i) b.U8(i < g.binaryTexPath.size() ? g.binaryTexPath[i] : 0);
    if (g.cloth) {
        // One record without a lower level: its vertices and full list.
        const uint32_t indices = static_cast<uint32_t>(g.clothIndices.size());
        // The fixed part takes 46 bytes, a vertex 12 and an index 2; the two words written here
        // are not counted. The default three vertices and three indices give 46 + 36 + 6 = 88.
        b.U32(46 + 12u * g.clothVertices + 2 * indices).U32(g.clothCount);
        b.U32(0).U32(0).U32(g.clothMaterial).U8(0x2).F32(1.0f).U8(1).U8(0).U8(0);
        b.U16(g.clothVertices).U32(indices).U32(0).U32(0).U16(0).U16(0).U16(0).U16(0).U32(0);
        for (uint32_t i = 0; i < 3u * g.clothVertices; ++i)
            b.F32(i < g.clothPositions.size() ? g.clothPositions[i] : 0.0f);
        for (uint16_t i : g.clothIndices) b.U16(i);
    }
    if (g.lightning) {
        b.U32(0).U32(0).Zeros(32).U32(1).U32(1);
        b.Zeros(24).Zeros(16);
    }
    for (const auto& gs : g.geosets) {
        ModelGeosetHeader gh = {};
        gh.material = gs.material;
        for (int k = 0; k < 3; ++k) gh.indexCount[k] = gs.indexCount[k];
        gh.vertexCount = gs.vertexCount;
        gh.fvf = gs.fvf;
        gh.groupCount = static_cast<uint32_t>(gs.groups.size());
        gh.groupTransformTotal = static_cast<uint32_t>(gs.transforms.size());
        gh.seamCount = gs.seamList.empty() ? gs.seams : static_cast<uint32_t>(gs.seamList.size());
        b.Put(gh);
        // Not a count that a geoset would have, so the full list is written even when it is empty.
        uint32_t prev = ~0u;
        for (int k = 0; k < 3; ++k) {
            // A level with the same count as the one before gets no list of its own: {6, 6, 6}
            // writes one list, {6, 3, 3} two.
            if (gs.indexCount[k] == prev) continue;
            prev = gs.indexCount[k];
            // Given indices serve the full list alone. Missing ones and lower levels cycle through
            // the vertices, 0, 1, 2, 3, 0, 1 for six on four, and with no vertices are 0 rather
            // than a division by zero.
            for (uint32_t i = 0; i < prev; ++i)
                b.U16(k == 0 && i < gs.indices.size() ? gs.indices[i]
                                                      : static_cast<uint16_t>(gs.vertexCount ? i % gs.vertexCount : 0));
        }
        uint32_t vertexSize = GrFvfGetVertexSize(MdlFvfToGrFvf(gs.fvf));
        // Written as given, so the floats must fill vertexCount whole vertices of the format; the
        // loop below is then skipped.
        for (float f : gs.vertexData) b.F32(f);
        for (uint32_t v = 0; !gs.vertexData.size() && v < gs.vertexCount; ++v) {
            size_t start = b.bytes.size();
            b.F32(float(v & 1)).F32(float(v >> 1)).F32(0.0f);
            // Fills the vertex with zeros after its 12 position bytes. A format of fewer than 12
            // bytes would have its position cut here.
            b.bytes.resize(start + vertexSize);
            // The group word sits right after the position, at byte 12, so a format with bit 0x2
            // needs at least 16 bytes a vertex.
            if (gs.fvf & 0x2) memcpy(b.bytes.data() + start + 12, &gs.groupWord, 4);
        }
        for (uint32_t n : gs.groups) b.U32(n);
        for (uint32_t t : gs.transforms) b.U32(t);
        // Runs only without a seamList, the same choice that set seamCount above, so count and
        // records agree.
        for (uint32_t i = 0; gs.seamList.empty() && i < gs.seams; ++i) b.U32(i).U32(0).U32(0);
        for (const auto& seam : gs.seamList) b.U32(seam[0]).U32(seam[1]).U32(seam[2]);
    }
    for (uint32_t vertices : g.collisionLayers) {
        // One triangle over vertices 0, 1 and 2, all at the origin; a layer needs three vertices
        // for its indices to be in range.
        b.U32(3).U32(vertices).U16(0).U16(1).U16(2);
        b.Zeros(vertices * 12);
    }
    // Same layout as the layers above, which come first; the header counts both together.
    for (const auto& mesh : g.collisionMeshes) {
        b.U32(static_cast<uint32_t>(mesh.indices.size())).U32(static_cast<uint32_t>(mesh.positions.size() / 3));
        for (uint16_t i : mesh.indices) b.U16(i);
        for (float f : mesh.positions) b.F32(f);
    }
    // The zeros depend on a: a record with a = 2 is followed by (2 + 6) x 2 = 16 bytes.
    for (uint32_t a : g.skipped) b.U32(7).U32(a).U32(1).Zeros((a + 6) * 2);
    if (g.streakSystems || g.streakEmitters) {
        for (uint32_t i = 0; i < g.streakSystems; ++i) b.U32(0).U32(0).U32(MODEL_NO_TRANSFORM).U32(0);
        for (uint32_t i = 0; i < g.streakEmitters; ++i) b.U32(0).U32(0).Zeros(76);
    }
    for (const auto& list : g.visLists) {
        b.U32(static_cast<uint32_t>(list.size()));
        for (uint32_t type : list) b.U32(type).U32(0);
    }
    if (h.emitterBytes) {
        for (const auto& c : g.clouds) {
            // 80 bytes up to the two counts and 88 with them. The counts tell how many of the
            // emitters and planes below belong to this cloud.
            b.U32(0).U32(c.transform).U32(c.material).U32(0).F32(1.0f).Zeros(4 + 4 + 12 + 12 + 8 + 20);
            b.U32(static_cast<uint32_t>(c.emitterKeys.size())).U32(c.planes);
        }
        // Numbers run on across the clouds and into the extra emitters, which no cloud counts.
        uint32_t serial = 0;
        for (const auto& c : g.clouds)
            for (uint8_t key : c.emitterKeys) b.U32(serial++).Zeros(12).U32(key).Zeros(60);
        for (uint32_t i = 0; i < g.extraEmitters; ++i) b.U32(serial++).Zeros(12).U32(0).Zeros(60);
        // The 20-byte parts of all planes come first and their last words after them, 24 bytes a
        // plane in total.
        b.Zeros(planes * 20);
        for (uint32_t i = 0; i < planes; ++i) b.U32(i + 2);
    }
    return b.bytes;
}

std::vector<uint8_t> FixtureSkeletonChunk(const FixtureSkeleton& s) {
    // A copy, so that defaults can be filled in while the description stays as it is. Without
    // bones, translationKeys {2, 0} makes two: the first with keys at 0 and 1000, the second with
    // none.
    std::vector<FixtureBone> bones = s.bones;
    if (bones.empty())
        for (size_t i = 0; i < s.translationKeys.size(); ++i) {
            FixtureBone bone;
            bone.flags = i ? 0 : s.firstTransformFlags;
            for (uint32_t k = 0; k < s.translationKeys[i]; ++k) {
                bone.posTimes.push_back(k * 1000);
                bone.pos.push_back({0.0f, 0.0f, 0.0f});
            }
            bones.push_back(bone);
        }
    std::vector<FixtureSequence> sequences = s.sequenceList;
    if (sequences.empty())
        for (uint32_t i = 0; i < s.sequences; ++i) sequences.push_back({100 + i, 0, 100000});

    ModelSkeletonHeader h = {};
    h.version = s.version;
    h.flags = s.flags;
    h.cylinderCount = static_cast<uint32_t>(s.cylinders.size());
    h.sequenceCount = static_cast<uint32_t>(sequences.size());
    h.impostorDistance = s.impostorDistance;
    h.transformCount = static_cast<uint32_t>(bones.size());
    h.chunkFlags = s.chunkFlags;
    h.actionPointCount = s.actionPoints;
    h.visTrackCount = s.visTrackTimes.empty() ? 0 : 1;
    h.seqKeyCount = static_cast<uint16_t>(s.seqKeyTimes.size());
    h.eventCount = static_cast<uint16_t>(s.eventNames.size());
    h.soundCount = s.sounds + static_cast<uint32_t>(s.soundList.size());
    h.soundExtraCount = static_cast<uint32_t>(s.keyFiles.size());
    h.keyedACount = static_cast<uint16_t>(s.keyedA);
    h.transformListCount = static_cast<uint16_t>(s.deformers.size());

    FixtureBytes b;
    b.Put(h);
    for (const auto& c : s.cylinders) b.U32(c.first).F32(c.second).F32(2 * c.second).F32(0.0f);
    for (uint32_t i = 0; i < s.actionPoints; ++i) {
        b.U32(i < s.actionPointKeys.size() ? s.actionPointKeys[i] : i);
        const std::array<float, 3> p = i < s.actionPointPos.size() ? s.actionPointPos[i] : std::array<float, 3>{};
        b.F32(p[0]).F32(p[1]).F32(p[2]);
        b.U32(i < s.actionPointBone.size() ? s.actionPointBone[i] : 0).U32(0);
    }
    // Fixed records of 16 bytes for all bones come first, then the key tracks bone by bone, whose
    // length varies.
    for (const FixtureBone& bone : bones) b.F32(bone.pivot[0]).F32(bone.pivot[1]).F32(bone.pivot[2]).U32(bone.flags);
    for (const FixtureBone& bone : bones) {
        // The counts come from the times alone, so each list of values must be as long as its list
        // of times.
        b.U16(static_cast<uint16_t>(bone.posTimes.size()))
            .U16(static_cast<uint16_t>(bone.rotTimes.size()))
            .U16(static_cast<uint16_t>(bone.scaleTimes.size()));
        for (uint32_t t : bone.posTimes) b.U32(t);
        for (const auto& v : bone.pos) b.Put(v);
        for (uint32_t t : bone.rotTimes) b.U32(t);
        for (const auto& v : bone.rot) b.Put(v);
        for (uint32_t t : bone.scaleTimes) b.U32(t);
        for (const auto& v : bone.scale) b.Put(v);
    }
    if (!s.visTrackTimes.empty()) {
        b.U32(3).U32(static_cast<uint32_t>(s.visTrackTimes.size())).U32(0);
        for (uint32_t t : s.visTrackTimes) b.U32(t);
    }
    for (uint32_t t : s.seqKeyTimes) b.U32(t);
    // Key i gets value i + 1, after the times of all keys.
    for (size_t i = 0; i < s.seqKeyTimes.size(); ++i) b.U8(static_cast<uint8_t>(i + 1));
    for (const FixtureSequence& q : sequences)
        b.U8(q.skelIndex).U32(q.id).U32(q.start).U32(q.end).U8(s.seqFirstKey).U8(s.seqEndKey).U32(q.loopStart).F32(1.0f);
    for (const FixtureDeformer& d : s.deformers) {
        b.U32(0).U32(d.id).U32(d.part).U32(static_cast<uint32_t>(d.bones.size()));
        for (uint32_t bone : d.bones) b.U32(bone);
    }
    // Sounds are written in two passes, first the sequence of each and then an 18-byte record of
    // each. Both must put the plain sounds before soundList, or sequences and records would no
    // longer match.
    for (uint32_t i = 0; i < s.sounds; ++i) b.U32(0);
    for (const auto& r : s.soundList) b.U32(r.seq);
    for (uint32_t i = 0; i < s.sounds; ++i) b.U32(0).U32(0).F32(1.0f).Zeros(6);
    for (const auto& r : s.soundList) b.Put(r.time).U32(r.file).F32(2.0f).Put(r.offset);
    for (const auto& r : s.keyFiles) b.U32(r.first).U32(0).U32(r.second);
    for (uint32_t i = 0; i < s.keyedA; ++i) b.U32(i + 1).U32(2).U32(0).U32(5000).U32(0xFF0000FF).U32(0xFFFFFFFF);
    for (size_t i = 0; i < s.eventNames.size(); ++i) b.U32(static_cast<uint32_t>(i * 10));
    for (uint32_t n : s.eventNames) b.U32(0).U32(n);
    return b.bytes;
}

std::vector<uint8_t> FixtureCollisionFile(const FixtureCollision& c) {
    FixtureBytes paths, cylinders, volumes, signature;
    // The first three chunks start with a version and a count; path points have a version constant
    // of their own.
    paths.Put(ModelCollisionChunkHead{MODEL_COLLISION_PATHS_VERSION, static_cast<uint32_t>(c.points.size())});
    for (const auto& p : c.points) paths.Put(p);
    cylinders.Put(ModelCollisionChunkHead{MODEL_COLLISION_RECORD_VERSION, static_cast<uint32_t>(c.cylinders.size())});
    for (const auto& r : c.cylinders) cylinders.Put(r);
    volumes.Put(ModelCollisionChunkHead{MODEL_COLLISION_RECORD_VERSION, static_cast<uint32_t>(c.volumes.size())});
    for (const auto& v : c.volumes) {
        volumes.Put(ModelCollisionVolumeHead{v.first, static_cast<uint32_t>(v.second.size())});
        for (const auto& p : v.second) volumes.Put(p);
    }
    signature.Put(c.signature);
    return FixtureModelFile({{MODEL_CHUNK_COLLISION_PATHS, paths.bytes},
                             {MODEL_CHUNK_CYLINDERS, cylinders.bytes},
                             {MODEL_CHUNK_COLLISION_PLANES, volumes.bytes},
                             {MODEL_CHUNK_COLLISION_SIG, signature.bytes}});
}

std::vector<uint8_t> FixtureStringList(const std::vector<std::wstring>& names) {
    FixtureBytes b;
    b.U32(static_cast<uint32_t>(names.size()));
    for (const auto& n : names) {
        // Sixteen-bit units with a zero unit at the end, so an empty string is that zero alone.
        for (wchar_t ch : n) b.U16(static_cast<uint16_t>(ch));
        b.U16(0);
    }
    return b.bytes;
}

std::vector<uint8_t> FixtureModelFile(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& chunks,
                                      uint8_t type) {
    HRiff riff = RiffCreate(type);
    for (const auto& c : chunks) {
        // Bytes appended between begin and end become this chunk's content, and both calls must
        // name the same id.
        TArray<uint8_t>* buffer = RiffChunkBeginWrite(riff, c.first);
        buffer->Append(c.second.data(), static_cast<uint32_t>(c.second.size()));
        RiffChunkEndWrite(riff, c.first);
    }
    TArray<uint8_t> out;
    RiffSerialize(riff, &out);
    // The serialised bytes are in out by now, so the container can be closed before they are
    // copied.
    HandleClose(riff);
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

std::vector<uint8_t> FixtureOneLayerImage() {
    FixtureBytes b;
    // The tags are little-endian, so 0x54414D41 is stored as the letters AMAT.
    b.U32(0x54414D41).U32(4);
    // The 24 covers what follows on this line: four bytes, two 16-bit words and four 32-bit words.
    b.U32(0x544D5247).U32(24).U8(1).U8(1).U8(0).U8(1).U16(0).U16(0).U32(1).U32(1).U32(1).U32(1);
    // 44 bytes: the layer count, five offsets and the five words they lead to.
    b.U32(0x4E535247).U32(44).U32(1);
    // Offsets count from the field itself: field a is at 4 + 4a and its word at 24 + 4a, so each
    // comes to 20.
    for (uint32_t a = 0; a < 5; ++a) b.U32(24 + 4 * a - (4 + 4 * a));
    b.U32(0).U32(0).U32(0xFFFFFFFF).U32(0).U32(0);
    return b.bytes;
}
