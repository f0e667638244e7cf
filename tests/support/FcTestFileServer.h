// The file server's side of the file client's protocol, for the tests and the
// development servers: the message framing, the server's hello, dependency
// tables, and a server that answers the client's requests from its files,
// compressed against the held version the client names, and can corrupt,
// withhold or repeat files. It reads the bytes the client sent and returns the
// bytes to send back; the caller carries them over a fake socket or a real
// loopback connection (FcTestLoopbackFileServer.h).
#pragma once
#include "net/filecli/FcSrv.h"
#include "base/compress/Cmp.h"
#include "base/rtl/Crc.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

// The CRC a file header carries: the content's, then the file id's bytes
// (the client checks it with FcFileCrc).
inline uint32_t FcTestFileCrc(uint32_t fileId, const std::string& content) {
    return CrcCompute(CrcCompute(0, content.data(), (uint32_t)content.size()), &fileId, 4);
}

inline std::string FcTestU32(uint32_t v) { return std::string((const char*)&v, 4); }

inline std::string FcTestMsg(uint8_t seq, uint8_t type, const std::string& body) {
    uint16_t length = (uint16_t)(4 + body.size());
    return std::string(1, (char)seq) + std::string(1, (char)type) + std::string((const char*)&length, 2) + body;
}

// A dependency table of records {file id, base id, dependencies...}.
inline std::string FcTestTable(const std::vector<std::vector<uint32_t>>& records) {
    std::string table = FcTestU32(0);
    for (const auto& record : records) {
        for (uint32_t id : record)
            table += FcTestU32(id);
        table += FcTestU32(0);
    }
    return table;
}

// The server's hello naming the program file and the dependency table.
inline std::string FcTestHello(uint8_t seq, uint32_t programFileId, uint32_t tableFileId) {
    return FcTestMsg(seq, FC_MSG_SERVER_HELLO, FcTestU32(7) + FcTestU32(tableFileId) + FcTestU32(programFileId) +
                                                   std::string(12, '\0') + FcTestU32(0));
}

// A file server: answers the client's requests from its files, compressed
// against the held version the client names.
struct FakeServer {
    std::set<uint32_t>              corruptOnce;
    std::map<uint32_t, std::string> files;
    std::set<uint32_t>              corrupt;   // one byte of the transfer flipped
    std::set<uint32_t>              withhold;  // never answered
    std::set<uint32_t>              repeat;    // sent twice
    std::set<uint32_t>              truncate;  // cut off halfway, as by a lost connection
    std::set<uint32_t>              oversize;  // announced as the largest file allowed, never sent
    std::vector<FcRequestEntry>     requests;  // every entry asked for
    uint32_t                        requestMessages = 0;
    uint32_t                        cancels = 0;
    uint8_t                         seq = 0xF1;
    size_t                          parsed = 0;

    std::string Answer(uint32_t fileId, uint32_t heldId) {
        if (oversize.count(fileId))
            return FcTestMsg(seq, FC_MSG_FILE_HEADER, FcTestU32(fileId) + FcTestU32(FC_FILE_MAX_BYTES) +
                                                          FcTestU32(FC_FILE_MAX_BYTES) + FcTestU32(0));
        if (!files.count(fileId))
            return std::string();  // not a file of this server: never answered
        const std::string& content = files.at(fileId);
        std::string        held = heldId && files.count(heldId) ? files[heldId] : std::string();
        std::string        transfer(content.size(), '\0');
        uint32_t           bytes = 0;
        CmpCompress(&transfer[0], &bytes, content.data(), (uint32_t)content.size(), held.empty() ? nullptr : held.data(),
                    (uint32_t)held.size(), 0);
        transfer.resize(bytes);
        if (corrupt.count(fileId) || corruptOnce.erase(fileId))
            transfer[transfer.size() / 2] ^= 0x10;
        std::string out = FcTestMsg(seq, FC_MSG_FILE_HEADER, FcTestU32(fileId) + FcTestU32((uint32_t)content.size()) + FcTestU32(bytes) +
                                                           FcTestU32(FcTestFileCrc(fileId, content)));
        for (size_t at = 0; at < transfer.size(); at += 32768)
            out += FcTestMsg(seq, FC_MSG_FILE_DATA, transfer.substr(at, 32768));
        if (truncate.count(fileId))
            out.resize(out.size() / 2);
        return out;
    }

    // Reads what the client sent since the last call; returns the answers.
    std::string Serve(const std::string& sent) {
        std::string out;
        while (parsed + 4 <= sent.size()) {
            uint16_t length;
            memcpy(&length, &sent[parsed + 2], 2);
            if (length < 4 || parsed + length > sent.size())
                break;  // a message still arriving (or a malformed one: nothing more is read)
            uint8_t     type = (uint8_t)sent[parsed + 1];
            std::string body = sent.substr(parsed + 4, length - 4);
            if (type == FC_MSG_REQUEST) {
                seq = (uint8_t)sent[parsed];
                ++requestMessages;
                for (size_t at = 0; at + 8 <= body.size(); at += 8) {
                    FcRequestEntry entry;
                    memcpy(&entry, &body[at], 8);
                    requests.push_back(entry);
                    if (withhold.count(entry.fileId))
                        continue;
                    out += Answer(entry.fileId, entry.heldFileId);
                    if (repeat.count(entry.fileId))
                        out += Answer(entry.fileId, entry.heldFileId);
                }
            } else if (type == FC_MSG_CANCEL) {
                ++cancels;
            }
            parsed += length;
        }
        return out;
    }
};
