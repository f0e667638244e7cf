// Textures from the archive: 256 textures of 256 x 256 (half DXT1, half DXT5,
// full chains, in the own texture container) loaded by name from a reopened
// archive by the per-frame loader with frames run back to back, against the
// same DXT chains stored as DDS files in a folder and read back by the C
// run-time into one block each (header checked, every level read), timed in
// the same run: the same pictures through the same work of bringing a stored
// chain of blocks into memory. Figures are textures per second; the ratio is
// ours over the reference (higher is faster). Neither side is timed while
// the writing of its files is still under way: the archive's writes run in
// the background, so the reading starts once they are done and the archive
// has closed, and it is then truly reopened (the DDS files were closed by the
// run-time before). The loader creates no device textures (there is no
// device): both sides end with every chain in memory (the reference keeps
// each chain's block until its timing ends, as the loader keeps its
// textures, instead of reusing one block).
//
// The archive holds each texture twice. Stored as given, as the DDS files
// are, it is the loader's row (goal >= 1): the per-frame loader must cost no
// more than the files' bytes do. Stored compressed, as the file client keeps
// what it downloads, the archive's workers expand every stream as they read
// it; that row has no goal of its own, since the expansion is the
// compressor's work (its speed is bench_compress's), and the processor time
// the expansion of one round takes is printed beside it.
//
// One pass of either side takes about a tenth of a second, so a single pass
// says more about the shared machine than about the code: the sides take
// turns for ROUNDS rounds, each round on files of its own (so no cache of
// the loader or of the archive's open streams serves a later round), and
// each side's fastest round counts.
#include "BenchGoal.h"
#include "base/os/Mem.h"
#include "base/rtl/File.h"
#include "base/rtl/Prop.h"
#include "base/rtl/exe/ArcFile.h"
#include "base/rtl/exe/ExeFile.h"
#include "base/compress/Cmp.h"
#include "engine/gr/GrInt.h"
#include "engine/gr/img/Img.h"

#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>


namespace {

constexpr uint32_t COUNT = 256;
constexpr uint32_t SIDE = 256;
constexpr uint32_t ROUNDS = 5;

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

// A DDS file of a DXT chain: the 128-byte header, then every level.
constexpr uint32_t DDS_HEADER = 128;

std::vector<uint8_t> DdsFile(ImgBits bits, EGrFormat format, uint32_t levels) {
    std::vector<uint8_t> file(DDS_HEADER, 0);
    auto put = [&](uint32_t at, uint32_t v) { memcpy(&file[at], &v, 4); };
    put(0, 0x20534444);                                   // "DDS "
    put(4, 124);                                          // header size
    put(8, 0x000A1007);                                   // caps, height, width, format, mips, linear size
    put(12, SIDE);
    put(16, SIDE);
    put(20, ImgCalcFormatLevelSize(format, {SIDE, SIDE}, 0));
    put(28, levels);
    put(76, 32);                                          // pixel format size
    put(80, 4);                                           // FourCC present
    put(84, format == GR_FORMAT_DXT5 ? 0x35545844 : 0x31545844);
    put(108, 0x401008);                                   // texture, mip map, complex
    for (uint32_t l = 0; l < levels; ++l) {
        const uint8_t* level = (const uint8_t*)bits[l];
        file.insert(file.end(), level, level + ImgCalcFormatLevelSize(format, {SIDE, SIDE}, l));
    }
    return file;
}

// Reads a DDS file of a DXT chain into one allocated block; false when the
// file is not one.
bool ReadDds(const std::string& path, std::vector<uint8_t>* out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    uint8_t header[DDS_HEADER];
    bool ok = fread(header, 1, DDS_HEADER, f) == DDS_HEADER && memcmp(header, "DDS ", 4) == 0;
    uint32_t height = 0, width = 0, levels = 0, fourCc = 0;
    memcpy(&height, header + 12, 4);
    memcpy(&width, header + 16, 4);
    memcpy(&levels, header + 28, 4);
    memcpy(&fourCc, header + 84, 4);
    ok = ok && width && height && width <= 4096 && height <= 4096 && levels && levels <= 13;
    EGrFormat format = fourCc == 0x35545844 ? GR_FORMAT_DXT5 : GR_FORMAT_DXT1;
    size_t bytes = 0;
    for (uint32_t l = 0; ok && l < levels; ++l)
        bytes += ImgCalcFormatLevelSize(format, {width, height}, l);
    if (ok) {
        out->resize(bytes);
        ok = fread(out->data(), 1, bytes, f) == bytes;
    }
    fclose(f);
    return ok;
}

// An archive's writes run in the background and keep it open until they are
// done: waits (up to 30 s) until no archive is open; false when one still is.
bool WaitArchivesClosed() {
    for (uint32_t waited = 0; ExeFileOpenCount() && waited < 30000; ++waited)
        Sleep(1);
    return !ExeFileOpenCount();
}

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The archive's ids of a round's textures: stored as given, or compressed.
uint32_t StreamId(uint32_t round, uint32_t texture, bool compressed) {
    return ((compressed ? ROUNDS : 0) + round) * COUNT + texture + 1;
}

// Stores a texture file as an archive stream, as given or compressed as the
// archive compresses what it is given (what the file client's packed
// streams hold).
void WriteStream(HArchive archive, uint32_t fileId, const TArray<uint8_t>& file, bool compressed) {
    ExeArchive* arc    = (ExeArchive*)FileGetArchive(archive);
    uint32_t    opened = 0;
    ArcFileWrite(arc, fileId, 0, file.Ptr(), file.Count(), compressed ? 0u : (uint32_t)ARC_WRITE_UNCOMPRESSED,
                 &opened);
    ArcFileClose(arc, fileId, 0, &opened);
}

// The processor time of expanding one round's compressed files (the best of
// three passes), as the archive's workers do while they read.
double ExpansionTime(const std::vector<std::vector<uint8_t>>& packed, const std::vector<uint32_t>& sizes) {
    std::vector<uint8_t> plain;
    double               best = 0;
    for (uint32_t pass = 0; pass < 3; ++pass) {
        double start = Now();
        for (size_t i = 0; i < packed.size(); ++i) {
            plain.resize(sizes[i]);
            CmpDecompress(plain.data(), sizes[i], packed[i].data(), (uint32_t)packed[i].size(), nullptr, 0);
        }
        double time = Now() - start;
        best = pass == 0 || time < best ? time : best;
    }
    return best;
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string  narrow = std::string(tmp) + "sk-bench-texload-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(narrow.c_str(), nullptr);
    std::wstring path = std::wstring(narrow.begin(), narrow.end()) + L"\\Bench.arc";

    // The files, written into a fresh archive that is then closed, and as
    // DDS files beside it.
    std::vector<std::string>          ddsPaths;
    std::vector<std::vector<uint8_t>> packed;
    std::vector<uint32_t>             sizes;
    {
        uint32_t error = 0;
        HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        if (!archive) {
            printf("texload: no archive (error %u)\n", error);
            BenchFail("no archive");
            return BenchGoalSummary();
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
            std::vector<uint8_t> dds = DdsFile(dxt, format, levels);
            packed.emplace_back(file.Count() + 1024);
            uint32_t packedBytes = 0;
            CmpCompress(packed.back().data(), &packedBytes, file.Ptr(), file.Count(), nullptr, 0, 0);
            packed.back().resize(packedBytes);
            sizes.push_back(file.Count());
            for (uint32_t r = 0; r < ROUNDS; ++r) {
                WriteStream(archive, StreamId(r, i, false), file, false);
                WriteStream(archive, StreamId(r, i, true), file, true);
                ddsPaths.push_back(narrow + "\\" + std::to_string(r * COUNT + i) + ".dds");
                FILE* f = fopen(ddsPaths.back().c_str(), "wb");
                if (!f || fwrite(dds.data(), 1, dds.size(), f) != dds.size()) {
                    BenchFail("cannot write the DDS files");
                    return BenchGoalSummary();
                }
                fclose(f);
            }
            MemFree(dxt);
            MemFree(argb);
        }
        HandleClose(archive);
    }
    if (!WaitArchivesClosed()) {
        BenchFail("the written archive did not close");
        return BenchGoalSummary();
    }

    uint32_t error = 0;
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ, &error, nullptr);
    std::thread([archive] { ArchiveSetDefault(archive); }).join();
    PropContextSet(PropContextCreate(PROP_FLAG_INTERACTIVE));

    // One round of ours: the round's textures loaded by name, frames run
    // until every one is ready; the time, or 0 when not every one loaded.
    uint32_t frames = 0;
    auto     loadRound = [&](uint32_t round, bool compressed) {
        double                  start = Now();
        std::vector<HGrTexture> textures;
        for (uint32_t i = 0; i < COUNT; ++i) {
            wchar_t name[FILE_ID_MAX_PATH];
            EmbedArchiveFileId(StreamId(round, i, compressed), 0, name);
            textures.push_back(GrTextureLoad(name, 0));
        }
        uint32_t ready = 0;
        frames = 0;
        // Frames are cheap while reads are under way: the guard is a time.
        while (ready < COUNT && Now() - start < 60) {
            IGrTextureResetModifyCount();
            IGrTextureFrame();
            ++frames;
            ready = 0;
            for (HGrTexture t : textures)
                ready += IGrTextureFromHandle(t)->m_data->m_ready ? 1 : 0;
        }
        double time = Now() - start;
        for (HGrTexture t : textures)
            HandleClose(t);
        return ready == COUNT ? time : 0.0;
    };
    // One round of the reference, every chain kept as the loader keeps every
    // texture.
    auto readRound = [&](uint32_t round) {
        std::vector<std::vector<uint8_t>> chains(COUNT);
        double                            start = Now();
        uint32_t                          read = 0;
        for (uint32_t i = 0; i < COUNT; ++i)
            read += ReadDds(ddsPaths[round * COUNT + i], &chains[i]) ? 1 : 0;
        double time = Now() - start;
        return read == COUNT ? time : 0.0;
    };
    double ours = 0, oursPacked = 0, ref = 0;
    bool   all = true;
    for (uint32_t r = 0; r < ROUNDS && all; ++r) {
        double a = loadRound(r, false), b = readRound(r), c = loadRound(r, true);
        all = a > 0 && b > 0 && c > 0;
        ours = r == 0 || a < ours ? a : ours;
        ref = r == 0 || b < ref ? b : ref;
        oursPacked = r == 0 || c < oursPacked ? c : oursPacked;
    }
    if (all) {
        uint64_t plain = 0, stored = 0;
        for (size_t i = 0; i < packed.size(); ++i) {
            plain += sizes[i];
            stored += packed[i].size();
        }
        printf("texload: %u textures a round (%.1f MB, %.1f MB compressed), %u rounds, %u frames in the last\n",
               COUNT, plain / 1e6, stored / 1e6, ROUNDS, frames);
        printf("  %-44s %10.1f textures/s\n", "archive, stored as given, per-frame loader", COUNT / ours);
        printf("  %-44s %10.1f textures/s\n", "DDS files, C run-time", COUNT / ref);
        printf("  ");
        BenchRatio(ref / ours, 1.0);
        printf("\n  %-44s %10.1f textures/s, ratio %.2f to the DDS files (no goal: the expansion of a round\n"
               "  takes %.1f ms of processor time, shared by the archive's two workers)\n",
               "archive, stored compressed, per-frame loader", COUNT / oursPacked, ref / oursPacked,
               ExpansionTime(packed, sizes) * 1e3);
    } else {
        BenchFail("not every texture loaded");
    }
    for (const std::string& dds : ddsPaths)
        DeleteFileA(dds.c_str());
    std::thread([archive] { HandleClose(archive); }).join();  // the default archive ends outside the context
    WaitArchivesClosed();
    DeleteFileW(path.c_str());
    RemoveDirectoryA(narrow.c_str());
    return BenchGoalSummary();
}
