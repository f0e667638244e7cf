// Message layer speed on a mix of game-server catalogue messages: encoding,
// enciphering, deciphering and parsing, beside libgcrypt's arcfour on the same
// bytes and msgpuck on the same values, measured in the same run and printed
// as ratios of messages per second (ours / reference; above 1 is faster).
// Goals: the cipher >= 1, encoding and parsing >= 0.8. Each pair is measured
// in turns (RatePair: five rounds each side, the best of each), so that a busy
// spell on the shared machine slows both sides alike.
#include "base/crypt/Crypt.h"
#include "net/msg/MsgPrivate.h"
#include "sk/net/cli/GcCatalogue.h"
#include "BenchGoal.h"
#include "BenchTime.h"

#include <gcrypt.h>

#if SK_REF_MSGPUCK
#define MP_SOURCE 1
#include <msgpuck.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static void Row(const char* what, double oursMB, double refMB, double ratio, const char* ref, double goal) {
    printf("%-9s ours %8.1f MB/s  %-8s %8.1f MB/s  ", what, oursMB, ref, refMB);
    BenchRatio(ratio, goal);
    printf("\n");
}

// A bench channel with the mix's rows on both sides (bit 7: 4096-byte fields
// both ways, so the receive rows pass as send rows).
static constexpr int32_t BENCH_CHANNEL = 0x81;
static const uint32_t    MIX[] = { 357, 374, 452, 482, 291, 26, 269, 322, 476, 16, 407 };

static uint32_t s_seed = 1;
static uint32_t Next() {
    s_seed = s_seed * 1664525 + 1013904223;
    return s_seed >> 8;
}

// Fills every slot of a record: integers within their width, half-full
// strings and arrays, groups at half their limit (all items filled).
static void Fill(const MsgRecvDef* row, uint8_t* rec) {
    uint8_t*        p = rec;
    const MsgField* end = row->fields + row->count;
    auto put = [&](uint32_t v) {
        memcpy(p, &v, 4);
        p += 4;
    };
    put(row->fields[0]);
    const MsgField* groupStart = nullptr;
    uint32_t        items = 0, varBytes = 0, varSlot = 0;
    for (const MsgField* f = row->fields + 1; f < end;) {
        uint32_t n = MSG_FIELD_COUNT_GET(*f);
        switch (MSG_FIELD_TYPE_GET(*f)) {
            case 0: case 1: put(Next()); break;
            case 2: put(Next()); put(Next()); break;
            case 3: put(Next()); put(Next()); put(Next()); break;
            case 4: case 8: put(Next() & (n == 4 ? ~0u : (1u << (8 * n)) - 1)); break;
            case 5: case 9: for (uint32_t k = 0; k < n; ++k) *p++ = (uint8_t)Next(); break;
            case 11:
                put(n / 2);
                varBytes = (n / 2) << MSG_FIELD_INDEX_GET(*f);
                varSlot = n << MSG_FIELD_INDEX_GET(*f);
                break;
            case 6: case 10:
                for (uint32_t k = 0; k < varSlot; ++k)
                    p[k] = k < varBytes ? (uint8_t)Next() : 0;
                p += varSlot;
                break;
            case 7:
                memset(p, 0, 2 * n);
                for (uint32_t k = 0; k < (n - 1) / 2; ++k)
                    p[2 * k] = (uint8_t)('a' + k % 26);
                p += 2 * n;
                break;
            case 12:
                put(n / 2);
                groupStart = f + 1;
                items = n;
                break;
        }
        if (++f == end && groupStart && --items)
            f = groupStart;
    }
}

#if SK_REF_MSGPUCK
// The same values in msgpuck: an array per message (and per group item),
// integers as uints, blocks and strings as binary strings of their bytes.
static char* MpEncode(const MsgRecvDef* row, const uint8_t* rec, char* out) {
    const uint8_t*  p = rec + 4;
    const MsgField* end = row->fields + row->count;
    out = mp_encode_array(out, row->count);
    out = mp_encode_uint(out, row->fields[0]);
    uint32_t varBytes = 0, varSlot = 0, repeats = 0;
    const MsgField* groupStart = nullptr;
    auto get = [&]() {
        uint32_t v;
        memcpy(&v, p, 4);
        p += 4;
        return v;
    };
    for (const MsgField* f = row->fields + 1; f < end;) {
        uint32_t n = MSG_FIELD_COUNT_GET(*f);
        bool     stop = false;
        switch (MSG_FIELD_TYPE_GET(*f)) {
            case 0: case 1: case 4: case 8: out = mp_encode_uint(out, get()); break;
            case 2: out = mp_encode_uint(mp_encode_uint(out, get()), get()); break;
            case 3: out = mp_encode_uint(mp_encode_uint(mp_encode_uint(out, get()), get()), get()); break;
            case 5: case 9: out = mp_encode_bin(out, (const char*)p, n); p += n; break;
            case 11:
                varBytes = get() << MSG_FIELD_INDEX_GET(*f);
                varSlot = n << MSG_FIELD_INDEX_GET(*f);
                break;
            case 6: case 10: out = mp_encode_bin(out, (const char*)p, varBytes); p += varSlot; break;
            case 7: {
                uint32_t len = 0;
                while (p[2 * len] | p[2 * len + 1])
                    ++len;
                out = mp_encode_str(out, (const char*)p, 2 * len);
                p += 2 * n;
                break;
            }
            case 12:
                repeats = get();
                out = mp_encode_array(out, repeats);
                groupStart = f + 1;
                stop = !repeats;
                break;
        }
        if (stop)
            break;
        if (++f == end && groupStart && --repeats)
            f = groupStart;
    }
    return out;
}

// Decodes MpEncode's form into a record laid out like ours.
static const char* MpDecode(const MsgRecvDef* row, const char* in, uint8_t* rec) {
    uint8_t*        p = rec;
    const MsgField* end = row->fields + row->count;
    mp_decode_array(&in);
    auto put = [&](uint32_t v) {
        memcpy(p, &v, 4);
        p += 4;
    };
    put((uint32_t)mp_decode_uint(&in));
    uint32_t varSlot = 0, repeats = 0, len;
    const MsgField* groupStart = nullptr;
    const char*     data;
    for (const MsgField* f = row->fields + 1; f < end;) {
        uint32_t n = MSG_FIELD_COUNT_GET(*f);
        bool     stop = false;
        switch (MSG_FIELD_TYPE_GET(*f)) {
            case 0: case 1: case 4: case 8: put((uint32_t)mp_decode_uint(&in)); break;
            case 2: put((uint32_t)mp_decode_uint(&in)); put((uint32_t)mp_decode_uint(&in)); break;
            case 3:
                put((uint32_t)mp_decode_uint(&in));
                put((uint32_t)mp_decode_uint(&in));
                put((uint32_t)mp_decode_uint(&in));
                break;
            case 5: case 9: data = mp_decode_bin(&in, &len); memcpy(p, data, len); p += n; break;
            case 11: varSlot = n << MSG_FIELD_INDEX_GET(*f); put(0); break;
            case 6: case 10:
                data = mp_decode_bin(&in, &len);
                memcpy(p, data, len);
                memcpy(p - 4, &len, 4);
                p += varSlot;
                break;
            case 7:
                data = mp_decode_str(&in, &len);
                memcpy(p, data, len);
                p[len] = p[len + 1] = 0;
                p += 2 * n;
                break;
            case 12:
                repeats = mp_decode_array(&in);
                put(repeats);
                groupStart = f + 1;
                stop = !repeats;
                break;
        }
        if (stop)
            break;
        if (++f == end && groupStart && --repeats)
            f = groupStart;
    }
    return in;
}
#endif

static uint32_t Keep(const void*, void*) {
    return 1;
}

int main() {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);

    // The mix's rows, from the game-server channel (naming the catalogue list
    // links every catalogue).
    if (!GcCatalogueLinkAll()) {
        BenchFail("catalogues not linked");
        return BenchGoalSummary();
    }
    MsgChannel* game = MsgChannelAcquire(GC_GAME_CHANNEL, nullptr, nullptr);
    std::vector<MsgSendDef> send;
    std::vector<MsgRecvDef> recv;
    for (uint32_t code : MIX) {
        const MsgRecvDef* row = MsgChannelGetRecvMsg(game, code);
        if (!row) {
            printf("message %u missing\n", code);
            BenchFail("message of the mix missing");
            return BenchGoalSummary();
        }
        send.push_back({ row->fields, row->count });
        recv.push_back({ row->fields, row->count, Keep });
    }
    MsgChannelRelease(game);
    MsgChannelRegisterProtocol(BENCH_CHANNEL, nullptr, send.data(), (uint32_t)send.size(), recv.data(),
                               (uint32_t)recv.size());

    // 64 copies of the mix, with their records.
    std::vector<std::vector<uint8_t>> records;
    std::vector<const MsgRecvDef*>    rows;
    for (int copy = 0; copy < 64; ++copy)
        for (const MsgRecvDef& row : recv) {
            records.emplace_back(MsgChannelCalcMsgBytes(row.fields, row.count, MSG_FIELD_MAX_RECV_BYTES));
            Fill(&row, records.back().data());
            rows.push_back(&row);
        }
    std::vector<uint8_t> wire(records.size() * MSG_MAX_BUFFER_SIZE);
    size_t               wireBytes = 0;
    auto encode = [&] {
        wireBytes = 0;
        for (size_t i = 0; i < records.size(); ++i)
            wireBytes += MsgEncodeRecord(&send[i % send.size()], records[i].data(), wire.data() + wireBytes);
    };
    encode();
    printf("mix: %zu messages, %zu wire bytes\n", records.size(), wireBytes);

    // Cipher: the connection's RC4 beside libgcrypt's arcfour on the wire bytes.
    std::vector<uint8_t> cipher(wireBytes), plain(wireBytes);
    const uint8_t        key[20] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20 };
    MsgRc4               rc4;
    MsgRc4Init(&rc4, sizeof(key), key);
    gcry_cipher_hd_t h;
    gcry_cipher_open(&h, GCRY_CIPHER_ARCFOUR, GCRY_CIPHER_MODE_STREAM, 0);
    gcry_cipher_setkey(h, key, sizeof(key));
    double encipherOurs, encipherRef, decipherOurs, decipherRef;
    RatePair([&] { MsgRc4Crypt(&rc4, (uint32_t)wireBytes, wire.data(), cipher.data()); },
             [&] { gcry_cipher_encrypt(h, cipher.data(), wireBytes, wire.data(), wireBytes); }, &encipherOurs,
             &encipherRef);
    RatePair([&] { MsgRc4Crypt(&rc4, (uint32_t)wireBytes, cipher.data(), plain.data()); },
             [&] { gcry_cipher_decrypt(h, plain.data(), wireBytes, cipher.data(), wireBytes); }, &decipherOurs,
             &decipherRef);
    gcry_cipher_close(h);

    // Parsing the plaintext into the connection's record area.
    MsgConn* conn = MsgConnCreate(nullptr, BENCH_CHANNEL, nullptr, 0, nullptr, 0, nullptr);
    auto     parse = [&] {
        conn->reader.cur = wire.data();
        conn->reader.end = wire.data() + wireBytes;
        MsgConnParseFields(conn, nullptr);
    };

    double mb = wireBytes / 1048576.0;
    Row("encipher", encipherOurs * mb, encipherRef * mb, encipherOurs / encipherRef, "arcfour", 1.0);
    Row("decipher", decipherOurs * mb, decipherRef * mb, decipherOurs / decipherRef, "arcfour", 1.0);
#if SK_REF_MSGPUCK
    std::vector<char> mp(records.size() * MSG_MAX_BUFFER_SIZE * 2);
    size_t            mpBytes = 0;
    double            encodeOurs, encodeRef, parseOurs, parseRef;
    auto encodeRefRun = [&] {
        char* out = mp.data();
        for (size_t i = 0; i < records.size(); ++i)
            out = MpEncode(rows[i], records[i].data(), out);
        mpBytes = out - mp.data();
    };
    RatePair(encode, encodeRefRun, &encodeOurs, &encodeRef);
    std::vector<uint8_t> decoded(MSG_MAX_BUFFER_SIZE);
    RatePair(parse, [&] {
        const char* in = mp.data();
        for (size_t i = 0; i < records.size(); ++i)
            in = MpDecode(rows[i], in, decoded.data());
    }, &parseOurs, &parseRef);
    MsgConnClose(conn, 0, 0);
    double mpMb = mpBytes / 1048576.0;
    Row("encode", encodeOurs * mb, encodeRef * mpMb, encodeOurs / encodeRef, "msgpuck", 0.8);
    Row("parse", parseOurs * mb, parseRef * mpMb, parseOurs / parseRef, "msgpuck", 0.8);
#else
    MsgConnClose(conn, 0, 0);
    BenchFail("msgpuck not installed (libmsgpuck-dev)");
#endif
    return BenchGoalSummary();
}
