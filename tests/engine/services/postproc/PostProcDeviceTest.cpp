// Post-processing on the real Direct3D 9 device (wine's, on Mesa): the chain
// of passes and the glow quad read back and held against a reference of the
// passes computed here, and every pass program taken by the device.
#include "GrGeoTestSupport.h"

#include "engine/gr/dx9/DxInt.h"
#include "engine/services/postproc/PostProc.h"
#include "engine/services/postproc/PostProcAmatData.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The screen is square and a multiple of 4: Reference uses one texel step for both axes, and the
// quarter-size picture comes out at exactly 32 x 32.
constexpr uint32_t SIDE = 128;
constexpr uint32_t CLEAR = 0xFF000000;
// With these two forced values target texture 3 exists. The glow quad test adds bit 0x200 to the
// caps, and then it does not.
constexpr uint32_t CHAIN_CAPS = 0x84000, CHAIN_MEMORY = 0x2000000;
// In steps of an 8-bit channel, so 4 allows a difference of 4/255.
constexpr int      TOLERANCE = 4;

// --- The reference --------------------------------------------------------------------

// Pictures of three channels in 0..1, read as the device reads textures:
// linear filtering between texel centres, clamped at the edges.
struct Picture {
    uint32_t           w = 0, h = 0;
    std::vector<float> c;  // rgb per pixel, rows from the top

    Picture(uint32_t width, uint32_t height) : w(width), h(height), c((size_t)width * height * 3, 0.0f) {}
    float& At(uint32_t x, uint32_t y, uint32_t k) { return c[((size_t)y * w + x) * 3 + k]; }
    // Coordinates are signed because Sample asks for texel -1 at the left and top edges and for
    // texel w or h at the right and bottom; both clamp to the border texel.
    float  Texel(int x, int y, uint32_t k) const {
        x = std::min(std::max(x, 0), (int)w - 1);
        y = std::min(std::max(y, 0), (int)h - 1);
        return c[((size_t)y * w + (size_t)x) * 3 + k];
    }
    void Sample(float u, float v, float out[3]) const {
        // Texel centres lie at half-integers, hence the 0.5. At u = 0 and w = 128, x is -0.5, so
        // x0 = -1 and fx = 0.5, and both neighbours clamp to texel 0. A plain cast would truncate
        // to 0 and leave fx negative, so the next line needs floor.
        const float x = u * (float)w - 0.5f, y = v * (float)h - 0.5f;
        const int   x0 = (int)std::floor(x), y0 = (int)std::floor(y);
        const float fx = x - (float)x0, fy = y - (float)y0;
        for (uint32_t k = 0; k < 3; ++k) {
            const float top = Texel(x0, y0, k) * (1 - fx) + Texel(x0 + 1, y0, k) * fx;
            const float bottom = Texel(x0, y0 + 1, k) * (1 - fx) + Texel(x0 + 1, y0 + 1, k) * fx;
            out[k] = top * (1 - fy) + bottom * fy;
        }
    }
    // What an 8-bit target keeps.
    void Store(uint32_t x, uint32_t y, const float v[3]) {
        // Clamps before rounding to the nearest 1/255: 0.5 becomes 128/255 and 1.3 becomes 1. Each
        // pass stores through here, so rounding loss builds up from pass to pass as it does in
        // 8-bit targets.
        for (uint32_t k = 0; k < 3; ++k)
            At(x, y, k) = std::round(std::min(1.0f, std::max(0.0f, v[k])) * 255.0f) / 255.0f;
    }
};

// The weights add up to 1, so a grey has its own level as luminance.
float Luminance(const float c[3]) { return 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2]; }

// Takes SIDE x SIDE pixels of 0xAARRGGBB. Channel 0 is red, from shift 16, channel 2 is blue, from
// shift 0, and alpha is dropped.
Picture FromPixels(const std::vector<uint32_t>& pixels) {
    Picture p(SIDE, SIDE);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x)
            for (uint32_t k = 0; k < 3; ++k)
                p.At(x, y, k) = (float)((pixels[y * SIDE + x] >> (16 - 8 * k)) & 0xFF) / 255.0f;
    return p;
}

// The passes as the table gives them: u = x / width at pixel x of the output.
Picture Downsample(const Picture& scene) {
    Picture out(scene.w / 4, scene.h / 4);
    const float dx = 1.0f / (float)scene.w, dy = 1.0f / (float)scene.h;
    for (uint32_t y = 0; y < out.h; ++y)
        for (uint32_t x = 0; x < out.w; ++x) {
            const float u = (float)x / (float)out.w, v = (float)y / (float)out.h;
            float a[3] = {}, tap[3];
            for (float oy : {1.0f, 3.0f})
                for (float ox : {1.0f, 3.0f}) {
                    // u is the left edge of a 4 x 4 block of the scene, so a tap 1 or 3 texels in
                    // falls on the corner between four texels and averages them evenly. Output
                    // pixel x covers scene columns 4x to 4x + 3, and the four taps together weigh
                    // all 16 texels alike.
                    scene.Sample(u + ox * dx, v + oy * dy, tap);
                    for (uint32_t k = 0; k < 3; ++k)
                        a[k] += tap[k] / 4;
                }
            const float l = Luminance(a);
            // Scaling the average by its own luminance keeps bright areas and sinks dark ones: a
            // grey of 0.9 stays at 0.81, while 0.2 falls to 0.04.
            const float r[3] = {a[0] * l, a[1] * l, a[2] * l};
            out.Store(x, y, r);
        }
    return out;
}

Picture Blur(const Picture& in, bool alongV) {
    // Offsets in texels from the pixel's centre. A fractional one reads two texels at once through
    // the linear filter: -2.24766 mixes texels -3 and -2 at about 0.25 and 0.75. Four taps thus
    // cover the seven texels from -3 to +3.
    static const float TAPS[4] = {-2.24766f, -0.444672f, 1.33924f, 3.0f};
    // They add up to 1 within float rounding, so a flat picture keeps its level.
    static const float WEIGHTS[4] = {0.147914f, 0.487427f, 0.328026f, 0.0366328f};
    Picture     out(in.w, in.h);
    const float q = 1.0f / (float)in.w, q2 = 1.0f / (float)in.h, k = alongV ? q2 : q;
    for (uint32_t y = 0; y < in.h; ++y)
        for (uint32_t x = 0; x < in.w; ++x) {
            // The half texel puts u and v on the centre of the pixel; without it every tap would
            // shift by half a texel and the blur would drift.
            const float u = (float)x / (float)in.w + q / 2, v = (float)y / (float)in.h + q2 / 2;
            float       sum[3] = {}, tap[3];
            for (uint32_t i = 0; i < 4; ++i) {
                in.Sample(alongV ? u : u + TAPS[i] * k, alongV ? v + TAPS[i] * k : v, tap);
                for (uint32_t c = 0; c < 3; ++c)
                    sum[c] += tap[c] * WEIGHTS[i];
            }
            out.Store(x, y, sum);
        }
    return out;
}

// The tests fill this by position, so the order of the fields matters. The alpha of color plays no
// part in the reference.
struct Effects {
    float    bloom;
    uint32_t addSmooth;
    float    tint, saturation;
    uint32_t color;
};

// The combine of the frame the effects make, over the scene's pixels.
std::vector<uint32_t> Reference(const std::vector<uint32_t>& pixels, const Effects& e) {
    const Picture scene = FromPixels(pixels);
    Picture       blurred = Downsample(scene);
    // Each round blurs along u and then along v, which makes four blur passes after the
    // downsample.
    for (int i = 0; i < 2; ++i)
        blurred = Blur(Blur(blurred, false), true);
    // Both amounts are squeezed into a slightly narrower range: a bloom of 0.5 gives 0.498, a
    // saturation of 0.4 stays 0.4, and 1 gives 0.988. A bloom of 0 still leaves 0.008, so a trace
    // of glow remains in the saturation case.
    const float B = e.bloom * 0.98f + 0.008f, S = e.saturation * 0.98f + 0.008f;
    const float T[3] = {(float)((e.color >> 16) & 0xFF) / 255, (float)((e.color >> 8) & 0xFF) / 255,
                        (float)(e.color & 0xFF) / 255};
    // Decides which combine applies. A saturation of 1 with no tint takes the bloom formulas
    // below, where S is not used at all.
    const bool  tintPass = e.tint > 1.0f / 512 || e.saturation < 0.98f;
    const float dx = 1.0f / SIDE;
    std::vector<uint32_t> out(SIDE * SIDE);
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x) {
            const float u = (float)x / SIDE, v = (float)y / SIDE;
            float       P[3], G[3], r[3];
            scene.Sample(u + dx / 2, v + dx / 2, P);
            // The blurred picture is a quarter of the size, so an eighth of a screen pixel is 1/32
            // of its texel. Screen pixel 2 lands just past the centre of blurred texel 0, and the
            // pixels after it blend linearly toward texel 1.
            blurred.Sample(u + dx / 8, v + dx / 8, G);
            const float Y = Luminance(P), t = Y * Y;
            for (uint32_t k = 0; k < 3; ++k) {
                const float glow = 2 * B * G[k];
                if (!tintPass) {
                    // The smooth form adds glow only to what is left below 1: P = 0.5 with a glow
                    // of 0.4 gives 0.7, where the plain sum gives 0.9.
                    r[k] = e.addSmooth ? 1 - (1 - P[k]) * (1 - glow) : P[k] + glow;
                } else if (e.tint <= 0) {
                    const float s = std::min(1.0f, std::max(0.0f, S));
                    // Without a tint, the colour moves toward its own luminance. At S = 0.4 it is
                    // 40% colour and 60% grey, with the glow added on top.
                    r[k] = s * P[k] + (1 - s) * Y + glow;
                } else {
                    const float C = S * P[k] + (1 - S) * Y;
                    // Squared luminance chooses between two blends with the tint colour: dark
                    // pixels are mostly multiplied by it, and bright ones mostly screened with it.
                    // The next line fades from the untinted C to this by the tint amount.
                    // addSmooth has no influence in this branch.
                    const float M = t * (1 - (1 - C) * (1 - T[k])) + (1 - t) * C * T[k];
                    r[k] = e.tint * M + (1 - e.tint) * C + glow;
                }
            }
            uint32_t c = 0xFF000000;
            for (uint32_t k = 0; k < 3; ++k)
                c |= (uint32_t)std::lround(std::min(1.0f, std::max(0.0f, r[k])) * 255) << (16 - 8 * k);
            out[y * SIDE + x] = c;
        }
    return out;
}

// The largest channel difference, and where.
int Worst(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, uint32_t* where) {
    // Alpha is left out, as the shifts stop below 24. Only a strictly larger difference writes
    // where, so it names the first worst pixel, and it stays untouched when the pictures agree;
    // callers set it to 0 beforehand.
    int worst = 0;
    for (uint32_t i = 0; i < a.size(); ++i)
        for (uint32_t shift = 0; shift < 24; shift += 8) {
            const int d = std::abs((int)((a[i] >> shift) & 0xFF) - (int)((b[i] >> shift) & 0xFF));
            if (d > worst) {
                worst = d;
                *where = i;
            }
        }
    return worst;
}

// --- The fixture ---------------------------------------------------------------------------

class PostProcDevice : public testing::Test {
protected:
    void SetUp() override {
        // The projection spans -1 to 1 on both axes, so Quad takes its rectangles as fractions of
        // the half screen. The background lies deeper, at 0.9, than the two shapes at 0.5, which
        // do not overlap each other.
        GrTestSetUp();
        device = grgeo::OpenWindowedDevice(SIDE, SIDE);
        ASSERT_TRUE(device);
        GrDeviceSetDefault(device);
        const GrRect screen = {-1, -1, 1, 1};
        GrTransformOrtho(GR_TRANSFORM_PROJECTION, &screen, 1.0f);
        // A dark background, a warm block and a bright bar: what a blur spreads.
        Quad(-1, -1, 1, 1, 0.9f, 0xFF202830);
        Quad(-0.6f, -0.5f, 0.1f, 0.4f, 0.5f, 0xFFA06040);
        Quad(0.3f, -0.8f, 0.5f, 0.7f, 0.5f, 0xFFE0F0FF);
    }
    void TearDown() override {
        // Post-processing keeps its effects and forced metrics outside the fixture, so both are
        // put back here or they would reach the next test. The models are closed before the
        // device. GoogleTest also runs this after a failed SetUp, when device may still be null.
        PostProcReset();
        PostProcForceMetricsForTest(0, 0, 0);
        for (HGrModel m : scene)
            HandleClose(m);
        HandleCloseSafe(device);
        MSG msg;
        // Empties the thread's message queue, so nothing left from this window waits for the next
        // test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A quad of one colour over {x0, y0, x1, y1} of the screen at depth z.
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t color) {
        HGrTexture     texture = GrTestTexture(color);
        const uint32_t op = 0;
        HGrMaterial    material = GrMaterialCreate(1, &texture, &op, nullptr, nullptr, nullptr, 0x80, 2);
        const float    rect[4] = {x0, y0, x1, y1};
        HGrModel       model = GrBuildQuadModel(rect, z, 1, material);
        // The material and texture handles are needed only while building. The model's handle goes
        // into scene, which keeps it until TearDown.
        HandleClose(material);
        HandleClose(texture);
        GrModelSetTransform(model, 0);
        GrModelArrayCaptureTransforms(1, &model);
        scene.push_back(model);
    }
    // The scene as drawn without effects.
    std::vector<uint32_t> Plain() {
        // Tests take this picture before they set up post-processing: it is both the reference's
        // input and the proof that an effect changed something.
        GrDeviceClear(device, DDI_CLEAR_COLOR | DDI_CLEAR_DEPTH, CLEAR);
        GrDeviceRenderModels(device, (uint32_t)scene.size(), scene.data(), 0);
        return Read();
    }
    std::vector<uint32_t> Read() {
        // The fill makes pixels that were never written stand out instead of passing for black.
        std::vector<uint32_t> pixels(SIDE * SIDE, 0xdeadbeef);
        const uint32_t        size[2] = {SIDE, SIDE};
        GrDeviceReadPixels(device, GR_FORMAT_ARGB8888, size, (GrImage*)pixels.data());
        // Both Plain and Processed finish through Read, so the frame is ended once for each, after
        // its pixels are fetched.
        GrDeviceEndFrame(device);
        return pixels;
    }
    // One frame of the scene through post-processing.
    std::vector<uint32_t> Processed(const TArray<HGrModel>* overlay = nullptr) {
        // A copy of the scene, because the render call may append the glow quad to the list it is
        // given. The growth of the list is what grown records, and scene itself stays as it was.
        TArray<HGrModel> list;
        for (HGrModel m : scene)
            list.Add(m);
        PostProcUpdateFrame(1.0f / 60);
        PostProcRenderScene(&list, overlay, 1, &CLEAR);
        grown = list.Count() - (uint32_t)scene.size();
        return Read();
    }
    void Apply(const Effects& e) {
        // Clearing first keeps fades and amounts of an earlier case out of this one.
        PostProcClearEffects();
        PostProcSetBloom(e.bloom, e.addSmooth);
        PostProcSetTint(e.tint, &e.color, e.saturation);
    }

    HGrDevice             device = nullptr;
    std::vector<HGrModel> scene;
    uint32_t              grown = 0;
};

TEST_F(PostProcDevice, TheChainMatchesTheReferenceOfItsPasses) {
    const std::vector<uint32_t> plain = Plain();
    PostProcForceMetricsForTest(1, CHAIN_CAPS, CHAIN_MEMORY);
    PostProcCheckDevice();
    ASSERT_TRUE(PostProcGetTargetTexture(3));
    const struct {
        const char* what;
        Effects     effects;
    } cases[] = {
        {"bloom", {0.5f, 0, 0.0f, 1.0f, 0xFFFFFFFF}},
        {"additive-smooth bloom", {0.5f, 1, 0.0f, 1.0f, 0xFFFFFFFF}},
        {"saturation alone", {0.0f, 0, 0.0f, 0.4f, 0xFFFFFFFF}},
        {"tint with bloom", {0.25f, 0, 0.6f, 0.8f, 0xFF3366CC}},
    };
    // Set up before the first case and counted after the last, so one device message in any case
    // fails the test.
    grgeo::LogCatcher dx(L"Dx:");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Apply(c.effects);
        const std::vector<uint32_t> got = Processed();
        const std::vector<uint32_t> want = Reference(plain, c.effects);
        uint32_t                    where = 0;
        const int                   worst = Worst(got, want, &where);
        EXPECT_LE(worst, TOLERANCE) << "at " << where % SIDE << ", " << where / SIDE << ": got " << std::hex
                                    << got[where] << " want " << want[where];
        // A weak effect could stay within the tolerance even if nothing were drawn, so the frame
        // must also differ from the plain one.
        EXPECT_NE(plain, got) << "the effect shows";
        EXPECT_EQ(0u, grown) << "no glow quad with the chain";
    }
    EXPECT_EQ(0u, dx.Count());
}

// The passes no reference above covers draw without a word from the device:
// the distortion combine on its moved grid, and motion blur over two frames.
TEST_F(PostProcDevice, DistortionAndMotionBlurDrawOnTheDevice) {
    const std::vector<uint32_t> plain = Plain();
    PostProcForceMetricsForTest(1, CHAIN_CAPS, CHAIN_MEMORY);
    PostProcCheckDevice();
    grgeo::LogCatcher dx(L"Dx:");
    Apply({0.25f, 0, 0.0f, 1.0f, 0xFFFFFFFF});
    PostProcFadeIn(0.01f);
    PostProcFadeDistortion(0.05f, 4.0f, 1.0f);
    // This frame's picture is dropped. It moves the fades on by 1/60 s and gives the frame checked
    // next a predecessor.
    Processed();
    EXPECT_NE(plain, Processed()) << "distortion";
    // Ends the distortion and sets bloom to 0, so that motion blur alone can account for the
    // difference below.
    Apply({0.0f, 0, 0.0f, 1.0f, 0xFFFFFFFF});
    PostProcFadeIn(0.01f);
    PostProcFadeMotionBlur(0.5f, 1.2f);
    Processed();
    EXPECT_NE(plain, Processed()) << "motion blur";
    EXPECT_EQ(0u, dx.Count());
}

TEST_F(PostProcDevice, WithoutTheChainTheGlowQuadBrightensByTheBloom) {
    const std::vector<uint32_t> plain = Plain();
    PostProcForceMetricsForTest(1, CHAIN_CAPS | 0x200, CHAIN_MEMORY);
    PostProcCheckDevice();
    EXPECT_FALSE(PostProcGetTargetTexture(3));
    for (uint32_t addSmooth : {0u, 1u}) {
        SCOPED_TRACE(addSmooth);
        Apply({0.5f, addSmooth, 0.0f, 1.0f, 0xFFFFFFFF});
        const std::vector<uint32_t> got = Processed();
        EXPECT_EQ(1u, grown) << "the glow quad joins the scene";
        // The factor s is 0.125 for smooth and 0.25 for plain: 143.9 and 159.9 before the floor.
        const uint32_t level = addSmooth ? 143 : 159;  // floor(0.5 x s x 255 + 128)
        std::vector<uint32_t> want(plain.size());
        for (uint32_t i = 0; i < plain.size(); ++i) {
            want[i] = 0xFF000000;
            for (uint32_t shift = 0; shift < 24; shift += 8) {
                const double d = ((plain[i] >> shift) & 0xFF) / 255.0, s = level / 255.0;
                // Twice the product, so a grey of about 128 would leave the scene as it is. At
                // level 159 a channel of 160 becomes 200, at 143 it becomes 179, and anything
                // above 255 is clamped.
                want[i] |= (uint32_t)std::lround(std::min(1.0, 2 * s * d) * 255) << shift;
            }
        }
        uint32_t where = 0;
        EXPECT_LE(Worst(got, want, &where), TOLERANCE)
            << "at " << where % SIDE << ", " << where / SIDE << ": got " << std::hex << got[where] << " want "
            << want[where];
    }
    // No bloom, no quad: the scene as it is.
    Apply({0.0f, 0, 0.0f, 1.0f, 0xFFFFFFFF});
    // Exact equality, with no tolerance: at zero bloom the frame must match the plain scene bit
    // for bit.
    EXPECT_EQ(plain, Processed());
    EXPECT_EQ(0u, grown);
}

// The programs of every pass image, as the device takes them.
TEST_F(PostProcDevice, TheDeviceTakesEveryPassProgram) {
    GrDeviceFlush(device);
    IDirect3DDevice9* d3d = DxDeviceGet(IGrDeviceFromHandle(device)->m_id);
    ASSERT_TRUE(d3d);
    for (const PostProcAmatImage& image : POSTPROC_AMAT_IMAGES) {
        // The "DX9S" chunk's "VSH1" and "PSH1" records.
        std::vector<std::vector<DWORD>> programs[2];
        const uint8_t*                  p = image.data;
        // Chunks start after 8 leading bytes, each with a 4-byte tag and a 4-byte size that does
        // not count those 8 bytes. Values are copied out with memcpy, so their alignment does not
        // matter.
        for (size_t pos = 8; pos + 8 <= image.bytes;) {
            uint32_t tag, size;
            memcpy(&tag, p + pos, 4);
            memcpy(&size, p + pos + 4, 4);
            // The tags are compared as little-endian numbers, so the text reads from the lowest
            // byte up: 0x44 is D and 0x53 is S.
            if (tag == 0x53395844) {
                for (size_t r = pos + 8; r + 8 <= pos + 8 + size;) {
                    uint32_t rtag, rbytes;
                    memcpy(&rtag, p + r, 4);
                    memcpy(&rbytes, p + r + 4, 4);
                    if (rtag == 0x31485350 || rtag == 0x31485356) {
                        std::vector<DWORD> tokens(rbytes / 4);
                        memcpy(tokens.data(), p + r + 8, rbytes);
                        // Index 0 holds the pixel programs and index 1 the vertex programs.
                        programs[rtag == 0x31485350 ? 0 : 1].push_back(tokens);
                    }
                    // Records are padded to 4 bytes: one of 10 bytes takes 12 and its 8-byte head,
                    // so the next starts 20 further on.
                    r += 8 + ((rbytes + 3) & ~3u);
                }
            }
            pos += 8 + size;
        }
        // Exactly one of each is required, and these must stop the test on failure, since the
        // lines below index the first program and its first token.
        ASSERT_EQ(1u, programs[0].size());
        ASSERT_EQ(1u, programs[1].size());
        // In Direct3D 9 the first token carries the kind in its high word, FFFF for pixel and FFFE
        // for vertex, and the version in the low one.
        EXPECT_EQ(0xFFFF0101u, programs[0][0][0]) << "pixel programs 1.1";
        EXPECT_EQ(0xFFFE0101u, programs[1][0][0]) << "vertex programs 1.1";
        IDirect3DPixelShader9*  pixel = nullptr;
        IDirect3DVertexShader9* vertex = nullptr;
        EXPECT_EQ(D3D_OK, d3d->CreatePixelShader(programs[0][0].data(), &pixel));
        EXPECT_EQ(D3D_OK, d3d->CreateVertexShader(programs[1][0].data(), &vertex));
        // A refused program only records a failure and the test goes on, so the pointer may still
        // be null here.
        if (pixel)
            pixel->Release();
        if (vertex)
            vertex->Release();
    }
}

}  // namespace
