// Helpers of the map tests: captured log lines and map containers built in
// memory chunk by chunk.
#pragma once
#include "base/rtl/File.h"
#include "base/rtl/Log.h"
#include "base/rtl/Prop.h"
#include "base/rtl/Time.h"
#include "base/rtl/exe/ArcFile.h"
#include "base/services/Riff.h"
#include "engine/map/Map.h"
#include "engine/map/services/MapData.h"
#include "engine/map/path/Path.h"

#include "TestChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace maptest {

// Log lines written while one lives.
class LogCapture {
public:
    LogCapture() {
        Lines().clear();
        LogSinkRegister(Sink);
    }
    ~LogCapture() { LogSinkUnregister(Sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    std::wstring Joined() const {
        std::wstring all;
        for (const std::wstring& line : Lines())
            all += line + L"\n";
        return all;
    }

private:
    static void Sink(uint32_t, const wchar_t* text) { Lines().push_back(text); }
};

// Tests of layers that make textures or draw: an interactive context with
// its clock while the test runs.
class InteractiveTest : public testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_FLAG_INTERACTIVE);
        PropContextSet(m_context);
        TimeSetRealTime(TIME_EPOCH_FILETIME, 1000);
    }
    void TearDown() override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
};

// The archive the map tests load their maps from (made once), made the
// default again on every call: other tests' archives may have become the
// default since.
inline HArchive TestArchive() {
    static HArchive archive;
    if (!archive) {
        std::string  dir = TestTempDir("MapTestArchive");
        std::wstring path = std::wstring(dir.begin(), dir.end()) + L"\\Map.arc";
        uint32_t     error = 0;
        archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
        TestCloseArchiveAtEnd(&archive);
    }
    std::thread([] { ArchiveSetDefault(archive); }).join();
    return archive;
}

// Writes the bytes as the stream of the archive file.
inline void WriteStream(uint32_t fileId, uint32_t stream, const std::vector<uint8_t>& bytes) {
    uint32_t error = 0;
    HFile    file = FileOpenStream(TestArchive(), fileId, stream, FILE_OPEN_READ | FILE_OPEN_WRITE, &error);
    ASSERT_NE(nullptr, file);
    FileWrite(file, bytes.data(), (uint32_t)bytes.size());
    HandleClose(file);
}

// The name MapLoad takes for an archive file.
inline std::wstring Pseudo(uint32_t fileId) {
    wchar_t path[FILE_ID_MAX_PATH];
    EmbedArchiveFileId(fileId, 0, path);
    return path;
}

// A file the map writer wrote for the tests (bin\\map).
inline std::vector<uint8_t> Fixture(const char* name) {
    std::ifstream in(std::string("map\\") + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void Put32(std::vector<uint8_t>* out, uint32_t value) {
    const uint8_t* p = (const uint8_t*)&value;
    out->insert(out->end(), p, p + 4);
}
inline void PutFloat(std::vector<uint8_t>* out, float value) {
    uint32_t word;
    memcpy(&word, &value, 4);
    Put32(out, word);
}

inline std::vector<uint8_t> Header(uint32_t version = MAP_HEADER_VERSION) {
    std::vector<uint8_t> out;
    Put32(&out, MAP_HEADER_SIGNATURE);
    Put32(&out, version);
    return out;
}

inline std::vector<uint8_t> Params(float x0, float y0, float x1, float y1, uint32_t flags) {
    std::vector<uint8_t> out;
    Put32(&out, MAP_PARAMS_SIGNATURE);
    out.push_back(2);
    for (float v : {x0, y0, x1, y1})
        PutFloat(&out, v);
    Put32(&out, flags);
    for (int i = 0; i < 4; ++i)
        Put32(&out, 0x11111111u * (i + 1));
    return out;
}

inline std::vector<uint8_t> Deps(const std::vector<std::wstring>& names) {
    std::vector<uint8_t> out;
    Put32(&out, MAP_PATH_SIGNATURE);
    out.push_back(1);
    for (const std::wstring& name : names) {
        for (wchar_t c : name) {
            out.push_back((uint8_t)c);
            out.push_back((uint8_t)(c >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

// A map container: chunks by (kind, chunk type, stage).
class MapFile {
public:
    explicit MapFile(uint8_t riffType = 3) : m_riffType(riffType) {}
    MapFile& Set(uint32_t kind, const std::vector<uint8_t>& data, uint32_t stage = MAP_STAGE_BLOATED,
                 uint32_t chunkType = MAP_CHUNK_DATA) {
        m_chunks.push_back({MapChunkId(kind, chunkType, stage), data});
        return *this;
    }
    std::vector<uint8_t> Bytes() const {
        HRiff riff = RiffCreate(m_riffType);
        for (const auto& chunk : m_chunks) {
            TArray<uint8_t>* buffer = RiffChunkBeginWrite(riff, chunk.first);
            buffer->Append(chunk.second.data(), (uint32_t)chunk.second.size());
            RiffChunkEndWrite(riff, chunk.first);
        }
        TArray<uint8_t> out;
        RiffSerialize(riff, &out);
        HandleClose(riff);
        return std::vector<uint8_t>(out.begin(), out.end());
    }

private:
    uint8_t                                               m_riffType;
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> m_chunks;
};

// The default map with a path chunk the map writer wrote in place of its
// own path data, which is put back before the map goes.
class MapWithPathData : public testing::Test {
protected:
    void LoadWithPath(const char* fixture) {
        ASSERT_TRUE(MapLoad(L"(null)", nullptr, 0));
        map = (MapData*)PropGetValue(PROP_SLOT_MAP);
        std::vector<uint8_t> bytes = Fixture(fixture);
        ground = map->path;
        map->path = PathImport(map->params.guid, (uint32_t)bytes.size(), bytes.data(), nullptr);
        ASSERT_NE(nullptr, map->path);
    }
    void TearDown() override {
        if (!map)
            return;
        if (map->path && map->path != ground)
            PathDestroy(map->path);
        map->path = ground;
        MapDestroy();
        map = nullptr;
    }
    MapData*     map = nullptr;
    IPath::Path* ground = nullptr;
};

}  // namespace maptest
