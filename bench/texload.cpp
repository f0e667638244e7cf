// Textures from the archive: 256 textures of 256 x 256 (half DXT1, half DXT5,
// full chains, in the own texture container) loaded by name from a reopened
// archive and decoded by the per-frame loader with frames run back to back,
// against stb_image decoding the same pictures as PNG from memory, timed in
// the same run. Figures are textures per second; the ratio is ours over the
// reference (target: ratio >= 1).
#include "base/os/win32/exe/Mem.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/img/Img.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#ifdef SK_REF_STB
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#endif

namespace {

constexpr uint32_t COUNT = 256;
constexpr uint32_t SIDE = 256;

uint32_t Clamp(double v) { return v < 0 ? 0 : v > 255 ? 255 : (uint32_t)v; }

// Smooth fields; alpha soft for the DXT5 half.
ImgBits MakeImage(uint32_t seed) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB8888, {SIDE, SIDE}, 0, nullptr);
    uint32_t* p = (uint32_t*)bits[0];
    for (uint32_t y = 0; y < SIDE; ++y)
        for (uint32_t x = 0; x < SIDE; ++x) {
            double s = std::sin(x * 0.03 + y * 0.017 + seed), t = std::cos(x * 0.011 - y * 0.023 + seed * 0.5);
            p[y * SIDE + x] = Clamp(255 * (0.7 + 0.4 * s * t)) << 24 | Clamp(128 + 90 * s) << 16 |
                              Clamp(110 + 80 * t) << 8 | Clamp(90 + 60 * s * t);
        }
    ImgMipGenerate(bits, GR_FORMAT_ARGB8888, {SIDE, SIDE}, nullptr, 1, ImgCalcLevelCount({SIDE, SIDE}));
    return bits;
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string  narrow = std::string(tmp) + "sk-bench-texload-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(narrow.c_str(), nullptr);
    std::wstring path = std::wstring(narrow.begin(), narrow.end()) + L"\\Bench.arc";

    // The files, written into a fresh archive that is then closed.
    std::vector<std::vector<uint8_t>> pngs;
    {
        uint32_t error = 0;
        HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        if (!archive) {
            printf("texload: no archive (error %u)\n", error);
            return 1;
        }
        uint32_t levels = ImgCalcLevelCount({SIDE, SIDE});
        for (uint32_t i = 0; i < COUNT; ++i) {
            EGrFormat format = (i & 1) ? GR_FORMAT_DXT5 : GR_FORMAT_DXT1;
            ImgBits   argb = MakeImage(i);
            ImgBits   dxt = ImgMemAlloc(format, {SIDE, SIDE}, 0, nullptr);
            ImgBlt(dxt, nullptr, format, nullptr, argb, nullptr, GR_FORMAT_ARGB8888, nullptr, {SIDE, SIDE}, levels, 0,
                   nullptr);
            TArray<uint8_t> file;
            ImgAtexEncode(dxt, format, {SIDE, SIDE}, levels, IMG_ATEX_MAGIC, &file);
            HFile out = FileOpenStream(archive, i + 1, 0, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
            FileWrite(out, file.Ptr(), file.Count());
            HandleClose(out);
#ifdef SK_REF_STB
            // stb takes R, G, B, A bytes.
            std::vector<uint8_t> rgba(SIDE * SIDE * 4);
            const uint32_t*      px = (const uint32_t*)argb[0];
            for (uint32_t k = 0; k < SIDE * SIDE; ++k) {
                rgba[k * 4 + 0] = (uint8_t)(px[k] >> 16);
                rgba[k * 4 + 1] = (uint8_t)(px[k] >> 8);
                rgba[k * 4 + 2] = (uint8_t)px[k];
                rgba[k * 4 + 3] = (uint8_t)(px[k] >> 24);
            }
            int      pngBytes = 0;
            uint8_t* png = stbi_write_png_to_mem(rgba.data(), SIDE * 4, SIDE, SIDE, 4, &pngBytes);
            pngs.emplace_back(png, png + pngBytes);
            STBIW_FREE(png);
#endif
            MemFree(dxt);
            MemFree(argb);
        }
        HandleClose(archive);
    }

    uint32_t error = 0;
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ, &error, nullptr);
    std::thread([archive] { ArchiveSetDefault(archive); }).join();
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));

    double                  start = Now();
    std::vector<HGrTexture> textures;
    for (uint32_t i = 0; i < COUNT; ++i) {
        wchar_t name[FILE_ID_MAX_PATH];
        EmbedArchiveFileId(i + 1, 0, name);
        textures.push_back(GrTextureLoad(name, 0));
    }
    uint32_t frames = 0, ready = 0;
    while (ready < COUNT && frames < 100000) {
        IGrTextureResetModifyCount();
        IGrTextureFrame();
        ++frames;
        ready = 0;
        for (HGrTexture t : textures)
            ready += IGrTextureFromHandle(t)->m_data->m_ready ? 1 : 0;
    }
    double ours = Now() - start;
    for (HGrTexture t : textures)
        HandleClose(t);
    printf("texload: %u textures in %u frames\n", ready, frames);
    printf("  %-40s %10.1f textures/s\n", "archive, per-frame loader", COUNT / ours);
#ifdef SK_REF_STB
    start = Now();
    for (const std::vector<uint8_t>& png : pngs) {
        int      w, h, n;
        uint8_t* pixels = stbi_load_from_memory(png.data(), (int)png.size(), &w, &h, &n, 4);
        stbi_image_free(pixels);
    }
    double ref = Now() - start;
    printf("  %-40s %10.1f textures/s\n", "stb_image, PNG from memory", COUNT / ref);
    printf("  ratio %.2f (target 1.0)\n", ref / ours);
#endif
    std::thread([archive] { HandleClose(archive); }).join();  // the default archive ends outside the context
    return 0;
}
