// Downloading files: file-server messages fed in 1460-byte pieces through the
// server side's parser, the request layer and storing into an archive on
// disk, against the reference library's inflate and CRC writing the same
// outputs as plain files. Both sides start from the compressed bytes and end
// with every file on disk; the figure is output MB/s, ours over the reference.
#include "BenchGoal.h"
#include "net/filecli/FcSrv.h"
#include "net/filecli/FcStore.h"
#include "net/filecli/FcStoreData.h"
#include "net/filecli/FileCli.h"
#include "base/compress/Cmp.h"
#include "base/os/win32/exe/ExeAddr.h"
#include "base/os/IoSocket.h"
#include "base/rtl/File.h"
#include "base/rtl/Handle.h"
#include "base/rtl/exe/ArcFile.h"
#include "BenchTime.h"
#include "tests/net/filecli/FcFakeServer.h"

#include <windows.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Builds the test files once, compresses each through CmpCompress for the fake server and through
// zlib for the reference, then times both sides 16 times. Download plays the network itself: it
// calls the server layer's notify functions directly, then repeats Serve, Feed and RunTimers until
// the task completes. Serve reads what the client wrote to the test link and returns prepared
// answers, Feed hands them back through the socket callback, and RunTimers does the work the
// client put off. These steps share s_server, s_pending, s_word, the two timer variables and the
// test link, so Download resets them at the start of a run. The answers and both platforms must be
// in place before the first Download.
constexpr uint32_t FILES = 48, FILE_BYTES = 256 * 1024, FIRST_BASE = 20000, FIRST_FILE = 30000, TABLE = 9000;
constexpr uint32_t PIECE = 1460;

// The file number seeds the generator, so a file's bytes are the same on every run. Odd numbers
// give word text and even ones give binary records, so both kinds of data are compressed.
std::string Content(uint32_t n) {
    std::mt19937 rng(n);
    std::string  text;
    static const char* words[] = { "the", "of", "guild", "sword", "river", "north", "castle", "silver", "quest",
                                   "merchant", "winter", "dragon", "and", "to", "a" };
    while (text.size() < FILE_BYTES) {
        if (n & 1) {
            uint32_t r = rng() % 1000;
            // Squaring favours the front of the list: r = 500 gives 250, then index 3, while the
            // largest r, 999, gives 998 and index 14, the last word.
            text += words[(r * r / 1000) * 15 / 1000];
            text += (rng() % 12) ? ' ' : '\n';
        } else {
            // The base value rises by one every 24 bytes, or six values, and the random part adds
            // 0 to 7, so neighbouring values differ only slightly.
            uint32_t v = (uint32_t)text.size() / 24 + (rng() & 7);
            text.append((const char*)&v, 4);
        }
    }
    // The last word or value may run past the end; the cut makes every file exactly FILE_BYTES
    // long, which Reference relies on for its output buffer.
    text.resize(FILE_BYTES);
    return text;
}

std::string U32(uint32_t v) { return FcTestU32(v); }
std::string Msg(uint8_t type, const std::string& body) { return FcTestMsg(0, type, body); }

// What the server sends for a file, its sequence bytes filled in when sent.
struct Answer {
    std::string         bytes;
    // Offsets in bytes of the first byte of each message, the header message included; Serve
    // writes the sequence byte there.
    std::vector<size_t> messages;
};

struct Server {
    std::map<uint32_t, Answer> answers;
    // How far into the link's sent bytes Serve has read. It must go back to 0 whenever the link is
    // replaced, or new requests would be skipped.
    size_t                     parsed = 0;

    // Prepares the answer for one file: a header message with the id, both sizes and the CRC of
    // the uncompressed content, then the compressed bytes in data messages. The caller gets the
    // compressed bytes back in transfer.
    void Add(uint32_t fileId, const std::string& content, std::string* transfer) {
        transfer->resize(content.size());
        uint32_t bytes = 0;
        CmpCompress(&(*transfer)[0], &bytes, content.data(), (uint32_t)content.size(), nullptr, 0, 0);
        transfer->resize(bytes);
        Answer& a = answers[fileId];
        a.messages.push_back(0);
        a.bytes = Msg(FC_MSG_FILE_HEADER, U32(fileId) + U32((uint32_t)content.size()) + U32(bytes) +
                                              U32(FcFileCrc(fileId, content.data(), (uint32_t)content.size())));
        // A transfer of 70,000 bytes becomes pieces of 32768, 32768 and 4464 bytes, as substr
        // stops at the end of the string.
        for (size_t at = 0; at < transfer->size(); at += 32768) {
            a.messages.push_back(a.bytes.size());
            a.bytes += Msg(FC_MSG_FILE_DATA, transfer->substr(at, 32768));
        }
    }

    // Walks the client's messages sent since the last call and joins the answers to all file
    // requests among them. A message starts with a sequence byte, a type byte and a 16-bit length
    // that counts these four bytes too; other types are stepped over.
    std::string Serve() {
        std::string out;
        const std::string& sent = FcTestGetLink().sent;
        while (parsed + 4 <= sent.size()) {
            uint16_t length;
            memcpy(&length, &sent[parsed + 2], 2);
            if (sent[parsed + 1] == (char)FC_MSG_REQUEST) {
                char seq = sent[parsed];
                // Request entries are 8 bytes long with the file id first, so a message of length
                // 20 asks for two files, at offsets 4 and 12.
                for (size_t at = parsed + 4; at + 8 <= parsed + length; at += 8) {
                    uint32_t id;
                    memcpy(&id, &sent[at], 4);
                    // at() throws for an id that was never passed to Add.
                    const Answer& a = answers.at(id);
                    size_t        start = out.size();
                    out += a.bytes;
                    for (size_t m : a.messages)
                        out[start + m] = seq;
                }
            }
            parsed += length;
        }
        return out;
    }
} s_server;

// A made-up handle; the code here only passes it along and never reads through it.
IoSocket* const SOCKET = (IoSocket*)(uintptr_t)0x5000;
// The delay last asked for on each timer, or -1 when it is not set.
int32_t         s_storeTimer = -1, s_depTimer = -1;

// Stands in for the event system. Only the timer callback has an effect: it notes the delay for
// RunTimers, and a later request replaces an earlier one.
const FileCliPlatform s_cliPlatform = {
    [] { return (EventContext*)nullptr; },
    [](EventContext*, uint32_t) {},
    [](EventContext*, uint32_t) {},
    [](void (*)()) {},
    [](uint32_t timer, int32_t delay) { (timer == FILECLI_TIMER_STORE ? s_storeTimer : s_depTimer) = delay; },
    [](uint32_t) {},
};

// The per-connection word whose address goes with every socket notification; it is zeroed before
// each new connection.
uintptr_t   s_word = 0;
std::string s_pending;

// Acts as a socket whose reader may leave bytes behind. If 1000 of the first 1460 bytes are
// consumed, the other 460 stay in s_pending and the next notification offers 1920.
void Feed(const std::string& bytes) {
    for (size_t at = 0; at < bytes.size(); at += PIECE) {
        s_pending.append(bytes, at, PIECE);
        IoSocketReceiveInfo info = {};
        info.data = (uint8_t*)s_pending.data();
        info.bytes = (uint32_t)s_pending.size();
        FcSrvSocketNotify(SOCKET, IO_SOCKET_RECEIVED, &info, &s_word);
        s_pending.erase(0, info.consumed);
    }
}

// Runs the due timers at once, whatever their delay, so no waiting enters the measurement. The
// dependency timer is drained before the store timer.
void RunTimers() {
    for (int32_t* timer : { &s_depTimer, &s_storeTimer })
        while (*timer >= 0) {
            *timer = -1;
            // The timer is cleared before the call because the client can set it again from
            // inside. Taking the larger value keeps that request: a return of -1 with a delay of 0
            // noted leaves 0, and the timer runs again.
            int32_t next = FileCliRunTimer(timer == &s_storeTimer ? FILECLI_TIMER_STORE : FILECLI_TIMER_DEP_LOAD);
            *timer = std::max(*timer, next);
        }
}

// One download of every file into a fresh archive; false when a file is
// missing. *seconds: from the request until every file is on disk (opening
// the archive and starting the client are not counted).
bool Download(const std::wstring& folder, const std::vector<std::string>& contents, const std::string& table,
              double* seconds) {
    static uint32_t s_run = 0;
    std::wstring    path = folder + L"\\Bench" + std::to_wstring(++s_run) + L".arc";
    uint32_t        error = 0;
    HArchive archive = ArchiveOpen(path.c_str(), FILE_OPEN_READ | FILE_OPEN_WRITE, &error, nullptr);
    if (!archive)
        return false;
    ArchiveSetDefault(archive);
    // The table has to be in the archive before the hello names its id. The fake server has no
    // answer for TABLE, so a request for it would throw in Serve.
    FcStoreWrite(archive, TABLE, 4097, table.data(), (uint32_t)table.size());
    FcTestGetLink() = FcTestLink();
    s_server.parsed = 0;
    s_pending.clear();
    FileCliStartup(archive, 0);
    ExeAddrRecord record = {};
    record.addr.family = 2;
    record.addr.addr = 0x0100007F;
    ExeAddrSetPort(6112, &record.addr);
    FcSrvLookupDone(0, 1, &record);
    IoSocketConnectInfo info = {};
    // The lookup result must already have made the client start a connection, since its parameter
    // is taken from the link here and returned with the connected event.
    info.connectParam = FcTestGetLink().connectParams.back();
    FcTestGetLink().connectParams.pop_back();
    s_word = 0;
    FcSrvSocketNotify(SOCKET, IO_SOCKET_CONNECTED, &info, &s_word);
    // Skips whatever the client sent on connecting, so Serve starts with the messages that follow.
    s_server.parsed = FcTestGetLink().sent.size();
    Feed(FcTestHello(0xF1, 77, TABLE));
    RunTimers();
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < FILES; ++i)
        ids.push_back(FIRST_BASE + i);
    double   t0 = Seconds();
    uint32_t task = FileCliRequestFiles(ids.data(), FILES, 1);
    // The limit on rounds ends the loop if the task stalls; the state is checked again below, and
    // the run then counts as failed.
    for (int round = 0; round < 100000 && FileCliGetTaskState(task) != FILECLI_STATE_COMPLETE; ++round) {
        Feed(s_server.Serve());
        RunTimers();
    }
    double t1 = Seconds();
    // A complete task may still have writes under way, so the clock runs on until no bytes are in
    // flight.
    while (ArcGetBytesInFlight())
        Sleep(0);
    double t2 = Seconds();
    *seconds = t2 - t0;
    FcSrvSocketNotify(SOCKET, IO_SOCKET_CLOSED, nullptr, &s_word);
    FileCliShutdown();
    bool ok = FileCliGetTaskState(task) == FILECLI_STATE_COMPLETE;
    // Checks every seventh file, 0 to 42, outside the timed part. Files are opened by their base
    // id, not by the file id used on the wire.
    for (uint32_t i = 0; i < FILES && ok; i += 7) {
        HFile       file = FileOpenStream(archive, FIRST_BASE + i, 0, FILE_OPEN_READ, &error);
        uint32_t    bytes = 0;
        const void* data = file ? FileLock(file, &bytes) : nullptr;
        ok = data && bytes == contents[i].size() && !memcmp(data, contents[i].data(), bytes);
        if (data)
            FileUnlock(file, data);
        if (file)
            HandleClose(file);
    }
    HandleClose(archive);
    DeleteFileW(path.c_str());
    if (getenv("FILECLI_PHASES"))
        printf("loop %.3f flight %.3f\n", t1 - t0, t2 - t1);
    return ok;
}

// The reference: inflate and CRC each file and write it as a plain file.
bool Reference(const std::string& folder, const std::vector<std::string>& zipped,
               const std::vector<std::string>& contents) {
    std::vector<uint8_t> out(FILE_BYTES);
    for (uint32_t i = 0; i < FILES; ++i) {
        // Goes in as the room in the buffer and comes back as the number of bytes inflated.
        uLongf bytes = FILE_BYTES;
        if (uncompress(out.data(), &bytes, (const Bytef*)zipped[i].data(), (uLong)zipped[i].size()) != Z_OK)
            return false;
        uint32_t crc = (uint32_t)crc32(0, out.data(), (uInt)bytes);
        if (crc != (uint32_t)crc32(0, (const Bytef*)contents[i].data(), (uInt)contents[i].size()))
            return false;
        std::string name = folder + "\\" + std::to_string(i) + ".bin";
        FILE*       f = fopen(name.c_str(), "wb");
        if (!f)
            return false;
        fwrite(out.data(), 1, bytes, f);
        fclose(f);
    }
    return true;
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string folder = std::string(tmp) + "sk-bench-filecli-" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::wstring wideFolder(folder.begin(), folder.end());

    std::vector<std::string>           contents, zipped;
    std::vector<std::vector<uint32_t>> records;
    // One zero word, then three words per file: file id, base id and zero. With 48 files that is 4
    // + 48 * 12 = 580 bytes.
    std::string                        table = U32(0);
    uint64_t                           transfer = 0;
    for (uint32_t i = 0; i < FILES; ++i) {
        contents.push_back(Content(i));
        // Only the size of this copy is used, for the printed total; the server keeps its own
        // bytes inside the messages.
        std::string t;
        s_server.Add(FIRST_FILE + i, contents.back(), &t);
        transfer += t.size();
        table += U32(FIRST_FILE + i) + U32(FIRST_BASE + i) + U32(0);
        uLongf bytes = compressBound(FILE_BYTES);
        std::string z(bytes, '\0');
        compress2((Bytef*)&z[0], &bytes, (const Bytef*)contents.back().data(), FILE_BYTES, Z_DEFAULT_COMPRESSION);
        z.resize(bytes);
        zipped.push_back(z);
    }
    FcSrvSetPlatform(&FcTestLinkPlatform());
    FileCliSetPlatform(&s_cliPlatform);

    // Best of several runs each, alternating.
    bool   ok = true;
    double ours = 1e30, ref = 1e30;
    for (int run = 0; run < 16; ++run) {
        double seconds = 0;
        ok &= Download(wideFolder, contents, table, &seconds);
        ours = std::min(ours, seconds);
        double start = Seconds();
        ok &= Reference(folder, zipped, contents);
        ref = std::min(ref, Seconds() - start);
    }
    // Best times become runs per second. Each run yields 12 MB, so a best time of 0.5 s gives 2
    // runs and 24 MB/s.
    ours = 1 / ours;
    ref = 1 / ref;
    double mb = FILES * (double)FILE_BYTES / (1 << 20);
    printf("filecli: %u files, %.1f MB out of %.1f MB sent\n", FILES, mb, transfer / double(1 << 20));
    printf("filecli: download and store %.1f MB/s, reference inflate, CRC and write %.1f MB/s, ", ours * mb,
           ref * mb);
    BenchRatio(ours / ref, 0.8);
    printf("\n");
    // One failed run on either side is enough, as ok gathers the results of all 32.
    if (!ok)
        BenchFail("files stored differ from the reference's");
    FileCliSetPlatform(nullptr);
    FcSrvSetPlatform(nullptr);
    return BenchGoalSummary();
}
