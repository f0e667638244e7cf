// A file server for the file client's tests: answers the client's requests
// from its files, compressed against the held version the client names, and
// can corrupt, withhold or repeat files. It reads the bytes the client sent
// and returns the bytes to send back; the tests carry them over the fake
// socket notifications or over a real loopback connection.
#pragma once
#include "net/filecli/FcSrv.h"
#include "net/filecli/FcStoreData.h"
#include "base/compress/Cmp.h"
#include "base/os/IoSocket.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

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
                                                           FcTestU32(FcFileCrc(fileId, content.data(), (uint32_t)content.size())));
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

// One fake connection of the server side: a clock the caller moves, connects
// recorded (their parameters answered by the caller), bytes sent collected,
// and lookups that never answer until cancelled.
struct FcTestLink {
    uint32_t               now = 1000000;
    std::vector<uintptr_t> connectParams;
    std::string            sent;
    uint32_t               disconnects = 0;
    bool                   dropped = false;
};

inline FcTestLink& FcTestGetLink() {
    static FcTestLink link;
    return link;
}

inline const FcSrvPlatform& FcTestLinkPlatform() {
    static const FcSrvPlatform platform = {
        [] { return FcTestGetLink().now; },
        [](uint32_t* key, const ExeSockAddr*, IoSocketNotifyProc, uintptr_t param, const void*,
           uint32_t) -> uint32_t {
            FcTestGetLink().connectParams.push_back(param);
            *key = (uint32_t)FcTestGetLink().connectParams.size() * 2 + 1;
            return 10035;
        },
        // Cancelling fails every connect left unanswered, as the socket layer does.
        [](IoSocketNotifyProc notify, uint32_t) {
            for (uintptr_t param : FcTestGetLink().connectParams) {
                IoSocketConnectInfo info = {};
                info.connectParam = param;
                uintptr_t word = 0;
                notify(nullptr, IO_SOCKET_FAILED, &info, &word);
            }
            FcTestGetLink().connectParams.clear();
        },
        [](IoSocket*, const void* data, uint32_t length) -> uint32_t {
            FcTestGetLink().sent.append((const char*)data, length);
            return 1;
        },
        [](IoSocket*) {
            ++FcTestGetLink().disconnects;
            FcTestGetLink().dropped = true;
        },
        [](IoSocket*) {},
        [](uint32_t, const wchar_t*, uint16_t) {},
        // Cancelled lookups still report, with no address.
        [] {
            for (uint32_t index = 0; index < FC_HOST_NAMES; ++index)
                FcSrvLookupDone(index, 0, nullptr);
        },
        [] { return false; },
        [] {},
    };
    return platform;
}
