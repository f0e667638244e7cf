// Model objects: creation, links, alpha, material sets and queries.
#include "ModelFixture.h"

#include "engine/model/ModelObject.h"
#include "base/rtl/Log.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/grmodel/GrModel.h"
#include "tests/engine/gr/GrTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using grfix::PseudoPath;
using grfix::WriteStream;

typedef std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Chunks;

// KEY_SPHERE marks the point that supplies the centre of the bounding sphere.
constexpr uint32_t KEY_HAND = 5, KEY_HEAD = 9, KEY_SPHERE = 0x64b0b3fa;
constexpr uint32_t FILE_PARENT = 0x5101, FILE_CHILD = 0x5102, FILE_EMPTY = 0x5103, FILE_TWO_SPHERES = 0x5104;
const float ORIGIN[3] = {1.0f, 2.0f, 3.0f};

// Texture paths, geometry and skeleton are common to all test files. Extra chunks are appended
// after them.
std::vector<uint8_t> ModelBytes(const FixtureSkeleton& skel, Chunks extra = {}) {
    Chunks chunks = {{MODEL_CHUNK_TEXTURE_PATHS, FixtureStringList({L"quad.tex"})},
                     {MODEL_CHUNK_GEOMETRY, FixtureGeometryChunk(FixtureGeometry{})},
                     {MODEL_CHUNK_SKELETON, FixtureSkeletonChunk(skel)}};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return FixtureModelFile(chunks);
}

class ModelObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        grfix::TestArchive();
        FixtureSkeleton parent;
        parent.actionPoints = 4;
        // KEY_HAND appears twice, at points 0 and 2. Linking must take the first, while the point
        // query returns both.
        parent.actionPointKeys = {KEY_HAND, KEY_HEAD, KEY_HAND, KEY_SPHERE};
        // Slots 0 and 2 have cylinders and slot 1 has none, which the fallback to record 0 needs.
        parent.cylinders = {{0, 10.0f}, {2, 30.0f}};
        // Each pair is sound file index, then key: {2, 7} gives c.wav for key 7.
        parent.keyFiles = {{0, 9}, {2, 7}, {0, 3}, {1, 7}};  // not in key order
        WriteStream(FILE_PARENT, MODEL_STREAM_RUNTIME,
                    ModelBytes(parent, {{MODEL_CHUNK_SOUND_FILES, FixtureStringList({L"a.wav", L"b.wav", L"c.wav"})}}));
        WriteStream(FILE_CHILD, MODEL_STREAM_RUNTIME, ModelBytes(FixtureSkeleton{}));
        FixtureSkeleton none;
        // Without sequences the model is created but not valid.
        none.sequences = 0;
        WriteStream(FILE_EMPTY, MODEL_STREAM_RUNTIME, ModelBytes(none));
        FixtureSkeleton two;
        two.actionPoints = 2;
        // Two points with the sphere key leave no single centre, so the sphere query must refuse.
        two.actionPointKeys = {KEY_SPHERE, KEY_SPHERE};
        WriteStream(FILE_TWO_SPHERES, MODEL_STREAM_RUNTIME, ModelBytes(two));
        // Keeps model data after its last model is gone, until TearDown turns this off and clears
        // the cache.
        ModelSetDataRetain(1);
    }
    void TearDown() override {
        // Closes every handle still listed, so a test that closes one itself must also remove it
        // from the list.
        for (HModel m : m_models) HandleClose(m);
        EXPECT_EQ(0u, ModelGetLiveCount());
        ModelSetDataRetain(0);
        ModelDestroyUnusedData();
        ModelDataCacheClear();
    }
    // The fixture owns the returned handle.
    HModel Make(uint32_t file, uint32_t flags = 0) {
        m_models.push_back(ModelCreate(PseudoPath(file).c_str(), ORIGIN, flags, nullptr));
        return m_models.back();
    }
    std::vector<HModel> m_models;
};

// Borrows the object without adding a reference, so the pointer is good only while the model
// lives.
CModel* M(HModel h) {
    return ModelFromHandle(h);
}

// A point may have no child list at all, which reads as empty here. The copy is not affected by
// later links.
std::vector<CModel*> Children(HModel parent, size_t slot) {
    std::vector<CModel*>* c = M(parent)->m_actionPoints[slot].children;
    return c ? *c : std::vector<CModel*>();
}

TEST_F(ModelObjectTest, CreationSetsTheStartingState) {
    struct Case {
        uint32_t file, flags;
        bool     valid;
    } cases[] = {{FILE_PARENT, 0, true}, {FILE_CHILD, 0x35, true}, {FILE_EMPTY, 0, false}};
    for (const Case& c : cases) {
        HModel h = Make(c.file, c.flags);
        CModel* m = M(h);
        // The caller's flags are kept, 0x4020000 is added, and the valid bit depends on the file.
        EXPECT_EQ(c.flags | 0x4020000u | (c.valid ? uint32_t(MODEL_FLAG_VALID) : 0u), m->m_flags) << c.file;
        EXPECT_EQ(c.valid ? 1u : 0u, ModelIsLoaded(h));
        EXPECT_EQ(255u, m->m_alpha);
        EXPECT_EQ(255u, m->m_targetAlpha);
        EXPECT_EQ(3.0f, m->m_position[2]);
        EXPECT_EQ(-1.0f, m->m_up[2]);
        EXPECT_EQ(0.5f, m->m_params[3][2]);
        // Creation flag 0x20 is carried over into the second flag word beside its starting 0x1, so
        // 0x35 gives 0x21.
        EXPECT_EQ(c.flags & 0x20 ? 0x21u : 0x1u, m->m_flags2);
        EXPECT_TRUE(std::isinf(m->m_impostorDistSq));
    }
    EXPECT_EQ(3u, ModelGetLiveCount());
    EXPECT_EQ(0u, ModelIsLoaded(nullptr));
}

TEST_F(ModelObjectTest, LinksRefuseASecondParentAndInvalidStoppingChildren) {
    HModel parent = Make(FILE_PARENT, MODEL_FLAG_FINEST_DETAIL);
    HModel other = Make(FILE_PARENT);
    HModel child = Make(FILE_CHILD);
    HModel empty = Make(FILE_EMPTY);
    LogLines log;

    ModelLink(parent, KEY_HAND, child, MODEL_LINK_DRAW_HIDDEN | MODEL_LINK_NOT_DRAWN);
    // One reference belongs to the handle and one to the parent.
    EXPECT_EQ(2, M(child)->GetRefCount());
    EXPECT_EQ(1u, M(parent)->m_linkCount);
    ASSERT_EQ(1u, Children(parent, 0).size());  // the first point with the key
    EXPECT_TRUE(Children(parent, 2).empty());
    // Both follow bits are expected because the link asked for neither its own alpha nor its own
    // sequence. The finest-detail bit comes from the parent, which was created with it.
    const uint32_t linked = MODEL_FLAG_LINKED | MODEL_FLAG_FOLLOW_ALPHA | MODEL_FLAG_FOLLOW_SEQUENCE |
                            MODEL_FLAG_DRAW_HIDDEN_POINT | MODEL_FLAG_NOT_DRAWN_BY_PARENT | MODEL_FLAG_FINEST_DETAIL;
    EXPECT_EQ(linked, M(child)->m_flags & linked);

    // A linked child is refused by the same parent and by another one alike, each time with a log
    // line and unchanged counts.
    ModelLink(parent, KEY_HEAD, child, 0);
    ModelLink(other, KEY_HAND, child, 0);
    ModelLink(parent, 0x777, empty, 0);                    // unknown key: silent
    ModelLink(parent, KEY_HEAD, empty, MODEL_LINK_STOPPING);
    EXPECT_EQ((std::vector<std::wstring>{L"ModelLink(): Trying to link model that is already linked",
                                         L"ModelLink(): Trying to link model that is already linked",
                                         L"Model 0x005103: invalid model file cannot be linked"}),
              log.Read());
    EXPECT_EQ(1u, M(parent)->m_linkCount);
    EXPECT_EQ(0u, M(other)->m_linkCount);
    EXPECT_EQ(0u, M(empty)->m_flags & MODEL_FLAG_LINKED);

    // An invalid child still links without option 1.
    ModelLink(parent, KEY_HEAD, empty, MODEL_LINK_OWN_ALPHA | MODEL_LINK_OWN_SEQUENCE);
    // The finest-detail bit is masked out, since the parent hands it down. With both OWN options
    // set, just the linked bit may remain.
    EXPECT_EQ(MODEL_FLAG_LINKED, M(empty)->m_flags & (linked | MODEL_FLAG_STOPPING) & ~MODEL_FLAG_FINEST_DETAIL);
}

TEST_F(ModelObjectTest, UnlinkMovesTheLastChildIntoTheHole) {
    HModel parent = Make(FILE_PARENT);
    HModel a = Make(FILE_CHILD), b = Make(FILE_CHILD), c = Make(FILE_CHILD);
    // The list becomes a, b, c. Removing a puts c into its place, so the order of children is not
    // kept.
    for (HModel child : {a, b, c}) ModelLink(parent, KEY_HAND, child, MODEL_LINK_STOPPING | MODEL_LINK_DRAW_HIDDEN);

    ModelUnlink(parent, KEY_HEAD, a);  // another slot: nothing
    EXPECT_EQ(3u, Children(parent, 0).size());
    ModelUnlink(parent, KEY_HAND, a);
    EXPECT_EQ((std::vector<CModel*>{M(c), M(b)}), Children(parent, 0));
    EXPECT_EQ(2u, M(parent)->m_linkCount);
    EXPECT_EQ(1, M(a)->GetRefCount());
    // The draw-hidden bit outlasts the link and the dirty bit is set, while the linked, stopping
    // and follow bits are cleared.
    EXPECT_EQ(MODEL_FLAG_DRAW_HIDDEN_POINT | MODEL_FLAG_DIRTY,
              M(a)->m_flags & (MODEL_FLAG_DRAW_HIDDEN_POINT | MODEL_FLAG_DIRTY | MODEL_FLAG_LINKED |
                               MODEL_FLAG_STOPPING | MODEL_FLAG_FOLLOW_ALPHA | MODEL_FLAG_FOLLOW_SEQUENCE));
    ModelUnlink(parent, KEY_HAND, a);  // no longer linked: nothing
    EXPECT_EQ(2u, M(parent)->m_linkCount);

    // A linked child whose handle is closed lives on with its parent and goes with it.
    m_models.pop_back();
    // The parent's reference keeps c alive, so four models remain. Closing the parent then ends
    // both, leaving a and b.
    HandleClose(c);
    EXPECT_EQ(4u, ModelGetLiveCount());
    HandleClose(parent);
    m_models.erase(m_models.begin());
    EXPECT_EQ(2u, ModelGetLiveCount());
    EXPECT_EQ(0u, M(b)->m_flags & MODEL_FLAG_LINKED);
}

TEST_F(ModelObjectTest, TargetAlphaPassesToFollowingChildren) {
    HModel parent = Make(FILE_PARENT);
    HModel follower = Make(FILE_CHILD), own = Make(FILE_CHILD), empty = Make(FILE_EMPTY);
    // Set before linking, so that the link itself has a value to pass on.
    ModelSetAlpha(parent, 100);
    ModelLink(parent, KEY_HAND, follower, 0);
    ModelLink(parent, KEY_HAND, own, MODEL_LINK_OWN_ALPHA);
    ModelLink(parent, KEY_HEAD, empty, 0);
    EXPECT_EQ(100u, M(follower)->m_targetAlpha);  // taken on linking
    EXPECT_EQ(255u, M(own)->m_targetAlpha);
    EXPECT_EQ(255u, M(empty)->m_targetAlpha);     // invalid models keep theirs

    ModelSetAlpha(parent, 40);
    EXPECT_EQ(40u, M(follower)->m_targetAlpha);
    EXPECT_EQ(255u, M(own)->m_targetAlpha);
    EXPECT_NE(0u, M(follower)->m_flags & MODEL_FLAG_REAPPLY_COLOURS);

    // The same target again changes nothing and does not go down.
    ModelSetAlpha(follower, 70);
    // The parent's target is already 40, so the call ends there and the follower keeps its 70.
    ModelSetAlpha(parent, 40);
    EXPECT_EQ(70u, M(follower)->m_targetAlpha);
}

TEST_F(ModelObjectTest, CurrentAlphaChoosesTheMaterialSet) {
    CModel* m = M(Make(FILE_CHILD));
    // Empty sets in place of the built ones, and no graphics model to give
    // them to.
    ModelMtlsRelease(m->m_iOpaqueMtls);
    ModelMtlsRelease(m->m_iTranslucentMtls);
    HandleClose(m->m_grModel);
    m->m_grModel = nullptr;
    // Ties the set to the geometry in both directions, by its geometry pointer and by the mtlSets
    // list.
    auto newSet = [m] {
        ModelMtls* set = new ModelMtls;
        set->geometry = m->m_geom;
        m->m_geom->mtlSets.push_back(set);
        return set;
    };
    m->m_iOpaqueMtls = newSet();
    m->m_iTranslucentMtls = newSet();
    // A marker that is not a real set and must not be dereferenced. If it is still there after
    // ApplyAlpha, no set was applied.
    ModelMtls* const untouched = reinterpret_cast<ModelMtls*>(1);
    struct Case {
        uint32_t alpha, extraFlags;
        ModelMtls* set;
    } cases[] = {
        {254, 0, m->m_iTranslucentMtls}, {200, 0, untouched}, {255, 0, m->m_iOpaqueMtls},
        {128, MODEL_FLAG_EFFECT_COLOUR, m->m_iOpaqueMtls}, {255, 0, m->m_iOpaqueMtls}, {255, 0, untouched},
    };
    // The order of the cases counts, since each starts from the alpha and flags the one before
    // left. Going from 254 to 200 stays translucent and applies nothing; 255 after 255 applies
    // nothing either. The effect colour selects the opaque set even at 128.
    for (const Case& c : cases) {
        m->m_flags = (m->m_flags & ~MODEL_FLAG_EFFECT_COLOUR) | c.extraFlags;
        m->m_appliedMtls = untouched;
        m->ApplyAlpha(c.alpha, false);
        EXPECT_EQ(c.set, m->m_appliedMtls) << c.alpha;
        EXPECT_EQ(c.alpha, m->m_alpha);
    }
    // Removes the marker before the model is destroyed.
    m->m_appliedMtls = nullptr;
}

TEST_F(ModelObjectTest, QueriesReadTheSkeleton) {
    HModel h = Make(FILE_PARENT);
    float r, top, bottom;
    ModelGetCylinder(h, 0, &r, &top, &bottom);
    EXPECT_EQ(10.0f, r);
    ModelGetCylinder(h, 1, &r, &top, &bottom);  // missing slot: record 0
    EXPECT_EQ(20.0f, top);
    EXPECT_EQ(1.0f, ModelGetLinkScale(h));
    // The file's value as it is when ModelSetScale takes it; else 1.0.
    const struct {
        // Negative, zero, not-a-number and infinite values are replaced by 1.0, and so is 1e9,
        // which is finite but too large.
        float stored, scale;
    } scales[] = {{2.5f, 2.5f}, {-1.0f, 1.0f}, {NAN, 1.0f}, {INFINITY, 1.0f}, {1e9f, 1.0f}, {0.0f, 1.0f}};
    for (const auto& c : scales) {
        M(h)->m_skel->header.linkScale = c.stored;
        EXPECT_EQ(c.scale, ModelGetLinkScale(h)) << c.stored;
        // Passes the result on, since whatever ModelGetLinkScale returns has to be acceptable
        // here.
        ModelSetScale(h, ModelGetLinkScale(h));
    }

    // The 1 is there to show that keys are appended and the caller's entries stay.
    std::vector<uint32_t> keys = {1};
    ModelGetLinkPointKeys(h, &keys);
    EXPECT_EQ((std::vector<uint32_t>{1, KEY_HAND, KEY_HEAD, KEY_HAND, KEY_SPHERE}), keys);

    std::vector<std::array<float, 3>> points, dirs;
    ModelGetLinkPoints(h, KEY_HAND, &points, &dirs);
    ASSERT_EQ(2u, points.size());
    EXPECT_EQ(2.0f, points[1][1]);  // not posed: the model's position and forward
    EXPECT_EQ(1.0f, dirs[1][1]);
    // Once the model counts as posed, the positions stored in its action points are used. Point 3
    // carries the sphere key, so its x of 7 must come back as the centre.
    M(h)->m_flags |= MODEL_FLAG_POSED;
    M(h)->m_actionPoints[3].position[0] = 7.0f;

    // Only index 2 on the first file succeeds, with radius 30 from cylinder slot 2. The others
    // fail by index, by two sphere points, or by having no such point.
    struct Sphere {
        HModel model;
        uint32_t index, result;
    } spheres[] = {{h, 0, 0}, {h, 1, 0}, {h, 2, 1}, {Make(FILE_TWO_SPHERES), 2, 0}, {Make(FILE_EMPTY), 2, 0}};
    for (const Sphere& s : spheres) {
        // Starting at -1 shows that a refused query leaves both outputs alone.
        float centre[3] = {-1.0f, -1.0f, -1.0f}, radius = -1.0f;
        EXPECT_EQ(s.result, ModelGetBoundingSphere(s.model, s.index, centre, &radius)) << s.index;
        EXPECT_EQ(s.result ? 7.0f : -1.0f, centre[0]);
        EXPECT_EQ(s.result ? 30.0f : -1.0f, radius);
    }

    // Key 7 returns c.wav before b.wav, the order of the records in the file. The keys without
    // files lie below, between and above the known ones.
    struct KeyFiles {
        uint32_t key;
        std::vector<std::wstring> files;
    } keyFiles[] = {{3, {L"a.wav"}}, {7, {L"c.wav", L"b.wav"}}, {9, {L"a.wav"}}, {1, {}}, {8, {}}, {10, {}}};
    for (const KeyFiles& k : keyFiles) {
        std::vector<const wchar_t*> files;
        ModelGetKeyFiles(h, k.key, &files);
        EXPECT_EQ(k.files, std::vector<std::wstring>(files.begin(), files.end())) << k.key;
    }

    wchar_t name[64];
    ModelGetFileName(h, 64, name);
    EXPECT_EQ(PseudoPath(FILE_PARENT).size(), wcslen(name));
}

TEST_F(ModelObjectTest, ImpostorDistanceIsStoredSquaredWithItsSign) {
    CModel* m = M(Make(FILE_PARENT));
    HModel h = m_models.back();
    ModelSetImpostorDistance(h, 5.0f);  // not impostor-capable: nothing
    EXPECT_TRUE(std::isinf(m->m_impostorDistSq));
    // The capability is switched on by hand in the loaded skeleton, together with its default
    // distance of 50.
    m->m_skel->skeletonFlags |= MODEL_SKELETON_FLAG_IMPOSTOR;
    m->m_skel->impostorDistance = 50.0f;
    m->m_impostor = 3;
    // Zero selects the skeleton's distance, 50 squared being 2500. A negative distance keeps its
    // sign, so -3 is stored as -9. Infinity takes the impostor out of use.
    struct Case {
        float d, sq;
        bool  inUse;
    } cases[] = {{0.0f, 2500.0f, true}, {-3.0f, -9.0f, true}, {INFINITY, INFINITY, false}};
    for (const Case& c : cases) {
        // Cleared for each case, so the check after the loop proves that the last call set it.
        m->m_flags &= ~MODEL_FLAG_DIRTY;
        ModelSetImpostorDistance(h, c.d);
        EXPECT_EQ(c.sq, m->m_impostorDistSq);
        EXPECT_EQ(c.inUse, (m->m_flags & MODEL_FLAG_IMPOSTOR_IN_USE) != 0);
    }
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_DIRTY);
    m->m_skel->skeletonFlags &= ~MODEL_SKELETON_FLAG_IMPOSTOR;
    m->m_impostor = 0;  // a made-up id: nothing to destroy
}

struct Counted : CRefObject {
    static int live;
    Counted() { ++live; }
    ~Counted() override { --live; }
};
int Counted::live = 0;

TEST_F(ModelObjectTest, BlitTexturesAreHandedOutAsNewHandles) {
    HGrTexture own = reinterpret_cast<HGrTexture>(HandleCreate(new Counted, "HGrTexture", 0, nullptr, nullptr));
    HGrTexture alt = reinterpret_cast<HGrTexture>(HandleCreate(new Counted, "HGrTexture", 0, nullptr, nullptr));
    const HGrTexture blits[MODEL_NUM_TEX_BLITIDS] = {nullptr, nullptr, own};
    HModel h = ModelCreate(PseudoPath(FILE_CHILD).c_str(), ORIGIN, 0, blits);
    m_models.push_back(h);
    // The model made its own handle at creation, so the texture lives on.
    HandleClose(own);
    M(h)->m_geom->altSlotTexs[2] = alt;  // the geometry closes it
    HGrTexture gotOwn = nullptr, gotAlt = nullptr;
    // The returned handles lead to the same objects but are new ones, and the caller has to close
    // them.
    ModelGetTexture(h, 2, &gotOwn, &gotAlt);
    ASSERT_NE(nullptr, gotOwn);
    EXPECT_EQ(HandleGetObject(M(h)->m_blitTexs[2], 0), HandleGetObject(gotOwn, 0));
    EXPECT_EQ(HandleGetObject(alt, 0), HandleGetObject(gotAlt, 0));
    EXPECT_NE(alt, gotAlt);
    HandleClose(gotOwn);
    HandleClose(gotAlt);
    // The alternate output may be null. An empty slot writes null over the handle left in gotOwn.
    ModelGetTexture(h, 0, &gotOwn, nullptr);
    EXPECT_EQ(nullptr, gotOwn);
    // Closing the returned handles ended neither texture; the model and the geometry still hold
    // theirs.
    EXPECT_EQ(2, Counted::live);
}

TEST_F(ModelObjectTest, ParamsAreStoredAndReapplied) {
    HModel h = Make(FILE_CHILD);
    CModel* m = M(h);
    const float colour[4] = {0.5f, 1.0f, 0.25f, 1.0f};
    m->m_flags &= ~MODEL_FLAG_REAPPLY_COLOURS;
    ModelSetParam(h, 3, colour);
    EXPECT_EQ(0.25f, m->m_params[3][2]);
    EXPECT_NE(0u, m->m_flags & MODEL_FLAG_REAPPLY_COLOURS);
    m->m_flags |= MODEL_FLAG_EFFECT_COLOUR;
    ModelSetParam(h, 0, colour);
    // The components are cut off and not rounded: 0.5 times 255 is 127.5 and gives 7F, 0.25 gives
    // 63.75 and 3F.
    EXPECT_EQ(0xFF7FFF3Fu, IGrModelGetSubmodelItem(IGrModelFromHandle(m->m_grModel), 0)->color);
}

TEST_F(ModelObjectTest, DestructionClosesSoundsAndBlitTexturesAndReleasesChildren) {
    const HGrTexture blits[MODEL_NUM_TEX_BLITIDS] = {
        nullptr, reinterpret_cast<HGrTexture>(HandleCreate(new Counted, "HGrTexture", 0, nullptr, nullptr))};
    HModel h = ModelCreate(PseudoPath(FILE_PARENT).c_str(), ORIGIN, 0, blits);
    HandleClose(blits[1]);  // the model keeps its own copy
    EXPECT_EQ(1, Counted::live);
    CModel* m = M(h);
    // Both lists own their handles, so the model has to close them when it is destroyed.
    m->m_sounds.push_back({reinterpret_cast<HSound>(HandleCreate(new Counted, "HSound", 0, nullptr, nullptr)), {}});
    m->m_eventSounds.push_back({reinterpret_cast<HSound>(HandleCreate(new Counted, "HSound", 0, nullptr, nullptr)), {}});
    HModel child = Make(FILE_CHILD);
    ModelLink(h, KEY_HEAD, child, 0);
    // The blit texture, the sound and the event sound.
    EXPECT_EQ(3, Counted::live);
    HandleClose(h);
    EXPECT_EQ(0, Counted::live);
    EXPECT_EQ(1, M(child)->GetRefCount());
    EXPECT_EQ(0u, M(child)->m_flags & MODEL_FLAG_LINKED);
}

TEST_F(ModelObjectTest, SharedDataOutlivesItsModels) {
    HModel first = Make(FILE_CHILD);
    ModelGeometryData* geom = M(first)->m_geom;
    HModel second = Make(FILE_CHILD);
    EXPECT_EQ(geom, M(second)->m_geom);
    EXPECT_EQ(2u, geom->instanceCount);
    // Emptied first, because the two handles are closed by hand below.
    m_models.clear();
    HandleClose(first);
    HandleClose(second);
    // The pointer is still good here because retain is on; the data is merely marked as unused.
    EXPECT_TRUE(geom->unused);
    ModelPurgeUnusedData();  // younger than a second: kept
    // One file counts twice, as geometry and as skeleton.
    EXPECT_EQ(2u, ModelDataCacheCount());
    EXPECT_EQ(geom, M(Make(FILE_CHILD))->m_geom);  // reused without loading
    EXPECT_FALSE(geom->unused);

    // With retain off the last model takes the unused data with it.
    ModelSetDataRetain(0);
    Make(FILE_PARENT);
    // Another model is still alive, so the data of both files stays, four entries in all. Closing
    // the last one clears the cache.
    HandleClose(m_models[0]);
    EXPECT_EQ(4u, ModelDataCacheCount());
    HandleClose(m_models[1]);
    m_models.clear();
    EXPECT_EQ(0u, ModelDataCacheCount());
}

}  // namespace
