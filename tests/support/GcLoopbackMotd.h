// The loopback login server's message of the day: after each session's
// handshake it sends archive file 10 (23 {size, CRC, compressed bytes} in
// chunks of at most 4000 bytes, then an empty 23 that ends the transfer),
// which the client stores and reads as the announcements under the login
// box: one for every player, one only German text sees, and the chat
// filter's section, which is no announcement.
#pragma once
#include "GcTestServer.h"

#include "base/compress/Cmp.h"
#include "base/rtl/Crc.h"

#include <string>

constexpr const wchar_t* GC_LOOPBACK_MOTD_HEADER = L"Welcome to the loopback world";

inline std::string GcLoopbackMotdFile() {
    std::wstring text = std::wstring(1, (wchar_t)0xFEFF) +
                        L"[Welcome]\r\n"
                        L"header=\"" + GC_LOOPBACK_MOTD_HEADER + L"\"\r\n"
                        L"text=\"The announcements stand under the login box.\"\r\n"
                        L"[German]\r\n"
                        L"exact=LangGerman\r\n"
                        L"header=\"Willkommen\"\r\n"
                        L"[ChatFilter]\r\n"
                        L"words=\"none\"\r\n";
    std::string bytes;
    for (wchar_t c : text) {
        bytes.push_back((char)(c & 0xFF));
        bytes.push_back((char)(c >> 8));
    }
    return bytes;
}

inline void GcLoopbackSendMotd(CGcTestServer& auth) {
    std::string file = GcLoopbackMotdFile();
    std::string packed(file.size(), '\0');
    uint32_t    packedBytes = 0;
    CmpCompress(&packed[0], &packedBytes, file.data(), (uint32_t)file.size(), nullptr, 0, 0);
    packed.resize(packedBytes);
    uint32_t    size = (uint32_t)file.size(), crc = CrcCompute(0, file.data(), size);
    std::string all = std::string((const char*)&size, 4) + std::string((const char*)&crc, 4) + packed;
    for (size_t at = 0; at < all.size(); at += 4000) {
        std::string chunk = all.substr(at, 4000);
        auth.Send(CGcRecord(23).Arr(chunk.data(), (uint32_t)chunk.size(), 4096));
    }
    auth.Send(CGcRecord(23).Arr(nullptr, 0, 4096));
}
