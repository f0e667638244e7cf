// The server half of a message connection, for the message layer's tests: it
// holds the private exponent behind the product's server value, reads the
// client's handshake record, answers with a seed and ciphers both directions
// through the crypt module's own key interface (not the connection's code).
//
// CRecordingSockets puts a recording fake into the platform table's send slot
// so that a connection on a made-up socket pointer can be tested without the
// network; the loopback tests use the real sockets instead.
#pragma once
#include "base/crypt/Crypt.h"
#include "base/os/Exe.h"
#include "base/services/BigNum.h"
#include "net/msg/Msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

// The private half of the product's key parameters.
static const uint8_t MSG_TEST_SERVER_PRIVATE[64] = {
    0x03, 0x63, 0xac, 0xb9, 0x63, 0x50, 0x5c, 0x12, 0xc8, 0x75, 0x7e, 0x44, 0xcd, 0x3e, 0x77, 0xb0,
    0xf0, 0x45, 0x7c, 0xfa, 0xc9, 0xf6, 0x01, 0x28, 0xb2, 0x9d, 0x48, 0x47, 0x15, 0x73, 0x38, 0x10,
    0x16, 0x16, 0x16, 0x87, 0x54, 0x29, 0x42, 0x35, 0x21, 0xdc, 0xc3, 0x34, 0xc0, 0xcf, 0x6a, 0xeb,
    0x8b, 0x78, 0x5b, 0x5f, 0xe3, 0x1a, 0x14, 0xfa, 0x5a, 0xcc, 0xcd, 0x6d, 0x12, 0xc0, 0xab, 0xf2,
};

class CRecordingSockets {
public:
    CRecordingSockets() : m_saved(s_api.socketSend), m_savedOption(s_api.socketSetOption) {
        s_current = this;
        s_api.socketSend = &Send;
        s_api.socketSetOption = &SetOption;
    }
    ~CRecordingSockets() {
        s_api.socketSend = m_saved;
        s_api.socketSetOption = m_savedOption;
        s_current = nullptr;
    }
    CRecordingSockets(const CRecordingSockets&) = delete;
    CRecordingSockets& operator=(const CRecordingSockets&) = delete;

    // Everything written to the socket since the last Take.
    std::string Take(IoSocket* socket) {
        std::string bytes = m_written[socket];
        m_written[socket].clear();
        return bytes;
    }
    uint32_t Writes(IoSocket* socket) { return m_writes[socket]; }
    uint32_t LastOption(IoSocket* socket) { return m_option[socket]; }

    static IoSocket* Fake(uintptr_t n) { return reinterpret_cast<IoSocket*>(0x1000 + 16 * n); }

private:
    static uint32_t Send(IoSocket* socket, const void* data, uint32_t length) {
        s_current->m_written[socket].append((const char*)data, length);
        ++s_current->m_writes[socket];
        return 1;
    }
    static uint32_t SetOption(IoSocket* socket, uint32_t delay) {
        s_current->m_option[socket] = delay;
        return 0;
    }

    static inline CRecordingSockets* s_current = nullptr;
    decltype(s_api.socketSend)       m_saved;
    decltype(s_api.socketSetOption)  m_savedOption;
    std::map<IoSocket*, std::string> m_written;
    std::map<IoSocket*, uint32_t>    m_writes;
    std::map<IoSocket*, uint32_t>    m_option;
};

class CMsgTestPeer {
public:
    CMsgTestPeer() = default;
    ~CMsgTestPeer() {
        if (m_toClient)
            HandleClose(m_toClient);
        if (m_fromClient)
            HandleClose(m_fromClient);
    }
    CMsgTestPeer(const CMsgTestPeer&) = delete;
    CMsgTestPeer& operator=(const CMsgTestPeer&) = delete;

    // Reads the client's handshake record from the front of bytes (which it
    // removes) and returns the seed record to answer with. False when the
    // record is not a well-formed public value. The session key both sides
    // derive goes to sessionKey (20 bytes) when it is not null.
    bool Accept(std::string* bytes, std::string* seedRecord, uint8_t seedByte = 0x5E, uint8_t* sessionKey = nullptr) {
        if (bytes->size() < 2 || (uint8_t)(*bytes)[0] != 0 || (uint8_t)(*bytes)[1] > bytes->size())
            return false;
        uint32_t length = (uint8_t)(*bytes)[1];
        CBigNum clientPublic(length - 2, bytes->data() + 2);
        bytes->erase(0, length);

        uint32_t    paramBytes;
        const auto* params = (const MsgKeyParams*)MsgConnGetKeyParams(&paramBytes);
        CBigNum prime(sizeof(params->prime), params->prime);
        CBigNum secret(sizeof(MSG_TEST_SERVER_PRIVATE), MSG_TEST_SERVER_PRIVATE);
        CBigNum shared;
        shared.PowMod(clientPublic, secret, prime);
        uint8_t key[20] = {};
        uint32_t sharedBytes;
        const void* data = shared.GetData(&sharedBytes);
        memcpy(key, data, sharedBytes < 20 ? sharedBytes : 20);

        uint8_t seed[20];
        for (uint32_t k = 0; k < 20; ++k) {
            seed[k] = (uint8_t)(seedByte + 7 * k);
            key[k] ^= seed[k];
        }
        if (sessionKey)
            memcpy(sessionKey, key, sizeof(key));
        Key(key);
        seedRecord->assign("\x01\x16", 2);
        seedRecord->append((const char*)seed, sizeof(seed));
        return true;
    }

    // Keys both directions from a 20-byte session key as the connection does:
    // the key derivation of the crypt module on 20 bytes is the same mixing.
    void Key(const uint8_t key[20]) {
        TArray<uint8_t> mixed;
        CryptDeriveKey(CRYPT_ALG_RC4, 20, key, &mixed);
        m_toClient = CryptKeyCreate(CRYPT_ALG_RC4, 20, mixed.Ptr());
        m_fromClient = CryptKeyCreate(CRYPT_ALG_RC4, 20, mixed.Ptr());
    }

    std::string Encipher(const std::string& plain) { return Process(m_toClient, plain); }
    std::string Decipher(const std::string& cipher) { return Process(m_fromClient, cipher); }

private:
    static std::string Process(HCryptKey key, const std::string& in) {
        if (in.empty())
            return in;
        TArray<uint8_t> out;
        CryptProcess(key, &out, (uint32_t)in.size(), in.data());
        return std::string((const char*)out.Ptr(), out.Count());
    }

    HCryptKey m_toClient = nullptr;
    HCryptKey m_fromClient = nullptr;
};
