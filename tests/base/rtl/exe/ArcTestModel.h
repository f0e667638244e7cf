// What an archive should hold: file ids, their linked groups and the bytes of
// every stream; applied to a manager and to itself in step.
#pragma once
#include "ArcTestDisk.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

struct TestArcModel {
    typedef std::map<uint32_t, std::vector<uint8_t>> Streams;
    std::map<uint32_t, uint32_t> m_group;   // file id -> group
    std::map<uint32_t, Streams>  m_streams; // group -> streams
    uint32_t                     m_nextGroup = 1;

    void Write(ArchiveMgr* mgr, uint32_t fileId, uint32_t stream, const std::vector<uint8_t>& bytes) {
        ArchiveMgrWriteStream(mgr, fileId, stream, bytes.data(), (uint32_t)bytes.size(), 0);
        if (!m_group.count(fileId))
            m_group[fileId] = m_nextGroup++;
        m_streams[m_group[fileId]][stream] = bytes;
    }
    void Delete(ArchiveMgr* mgr, uint32_t fileId) {
        EXPECT_EQ(m_group.count(fileId), ArchiveMgrDeleteFile(mgr, fileId));
        Forget(fileId);
    }
    void Link(ArchiveMgr* mgr, uint32_t linkId, uint32_t existingId) {
        uint32_t expected = m_group.count(existingId) ? 1 : 0;
        EXPECT_EQ(expected, ArchiveMgrLinkFile(mgr, linkId, existingId));
        if (!expected || linkId == existingId)
            return;
        Forget(linkId);
        m_group[linkId] = m_group[existingId];
    }
    void Forget(uint32_t fileId) {
        auto it = m_group.find(fileId);
        if (it == m_group.end())
            return;
        uint32_t group = it->second;
        m_group.erase(it);
        for (auto& g : m_group) {
            if (g.second == group)
                return;
        }
        m_streams.erase(group);
    }
    // The archive holds exactly this: every stream reads back with its CRC,
    // ids up to maxId that the model lacks are absent, and the listing
    // has one record per stream.
    void Expect(ArchiveMgr* mgr, uint32_t maxId) const {
        size_t streams = 0;
        for (auto& g : m_streams)
            streams += g.second.size();
        TArray<ArcFileRec> list;
        ArchiveMgrListFiles(mgr, &list);
        EXPECT_EQ(streams, list.Count());
        for (uint32_t id = 1; id <= maxId; ++id) {
            uint32_t index;
            auto it = m_group.find(id);
            if (it == m_group.end()) {
                EXPECT_EQ(0u, ArchiveMgrFindStream(mgr, id, 0, &index)) << "id " << id;
                continue;
            }
            for (auto& s : m_streams.at(it->second)) {
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(TestArcRead(mgr, id, s.first, &bytes)) << "id " << id << " stream " << s.first;
                ASSERT_EQ(s.second, bytes) << "id " << id << " stream " << s.first;
            }
        }
    }
};

inline std::vector<uint8_t> TestArcBytes(std::mt19937& rng, uint32_t size) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = (uint8_t)rng();
    return bytes;
}
