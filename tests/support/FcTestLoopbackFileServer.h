// A file server on 127.0.0.1 (a free port the system picks) that answers the
// file client over real sockets from its own threads, with the fake server of
// FcTestFileServer.h: each connection reads the client's connect block, gets
// the server's hello naming the program file and the dependency table, and
// then the files it asks for. Connections are served one thread each, again
// and again, until the server is destroyed. The development servers start one
// for Sk.exe's start-up download; the end-to-end tests that start Sk.exe
// without them start their own. Nothing here reaches beyond loopback.
//
// The development manifest (FcTestDevManifest): a dependency table naming
// three small files under base ids of the start-up manifest that the
// development archive does not hold, so that a start-up fetches and counts
// them, and the files themselves.
#pragma once
#include <winsock2.h>

#include "tests/support/FcTestFileServer.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The build's own program file id, which the development file server names
// unless told otherwise (sk/const/Const.h: CONST_PROGRAM_FILE_ID).
constexpr uint32_t FC_DEV_PROGRAM_FILE_ID = 381135;
constexpr uint32_t FC_DEV_TABLE_FILE_ID = 390001;
// Base ids of the start-up manifest the development archive does not hold;
// each file's id is its base id.
constexpr uint32_t FC_DEV_MANIFEST_IDS[] = {46125, 194621, 323933};

// The development manifest's files: the table (FC_DEV_TABLE_FILE_ID) and the
// three small plain files.
inline std::map<uint32_t, std::string> FcTestDevManifest() {
    std::map<uint32_t, std::string>    files;
    std::vector<std::vector<uint32_t>> records;
    for (uint32_t id : FC_DEV_MANIFEST_IDS) {
        records.push_back({id, id});
        files[id] = "development manifest file " + std::to_string(id) + "\n";
    }
    files[FC_DEV_TABLE_FILE_ID] = FcTestTable(records);
    return files;
}

class CFcTestLoopbackFileServer {
public:
    // files: what the server holds; programFileId and tableFileId: its hello.
    // note (may be empty) hears one line per connection and per request.
    CFcTestLoopbackFileServer(std::map<uint32_t, std::string> files, uint32_t programFileId, uint32_t tableFileId,
                              std::function<void(const std::string&)> note = nullptr)
        : m_files(std::move(files)), m_programFileId(programFileId), m_tableFileId(tableFileId),
          m_note(std::move(note)) {
        WSADATA data;
        WSAStartup(0x0202, &data);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_bound = m_listen != INVALID_SOCKET && bind(m_listen, (sockaddr*)&addr, sizeof(addr)) == 0 &&
                  listen(m_listen, 8) == 0;
        int length = sizeof(addr);
        if (m_bound && getsockname(m_listen, (sockaddr*)&addr, &length) == 0)
            m_port = ntohs(addr.sin_port);
        if (m_bound)
            m_acceptor = std::thread([this] { Accept(); });
    }
    ~CFcTestLoopbackFileServer() {
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread& t : m_connections)
            t.join();
        if (m_listen != INVALID_SOCKET)
            closesocket(m_listen);
        WSACleanup();
    }
    CFcTestLoopbackFileServer(const CFcTestLoopbackFileServer&) = delete;
    CFcTestLoopbackFileServer& operator=(const CFcTestLoopbackFileServer&) = delete;

    bool     Bound() const { return m_bound && m_port; }
    uint16_t Port() const { return m_port; }
    // "127.0.0.1:port", as Sk.exe's filesrv switch takes it.
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Every file id asked for so far, over all connections.
    std::vector<uint32_t> Asked() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_asked;
    }
    uint32_t Connections() const { return m_connectionCount; }

private:
    static constexpr uint32_t WAIT_US = 100000;

    bool Readable(SOCKET s) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval wait = {0, (long)WAIT_US};
        return select(0, &set, nullptr, nullptr, &wait) == 1;
    }
    void Accept() {
        while (!m_stop) {
            if (!Readable(m_listen))
                continue;
            SOCKET client = accept(m_listen, nullptr, nullptr);
            if (client == INVALID_SOCKET)
                continue;
            ++m_connectionCount;
            m_connections.emplace_back([this, client] { Serve(client); });
        }
    }
    static bool SendAll(SOCKET s, const std::string& bytes) {
        for (size_t at = 0; at < bytes.size();) {
            int sent = send(s, bytes.data() + at, (int)(bytes.size() - at), 0);
            if (sent <= 0)
                return false;
            at += (size_t)sent;
        }
        return true;
    }
    void Note(const std::string& line) {
        if (m_note)
            m_note(line);
    }
    void Serve(SOCKET client) {
        FakeServer server;
        server.files = m_files;
        std::string sent;
        bool        hello = false;
        Note("file server: a client connected");
        while (!m_stop) {
            if (!Readable(client))
                continue;
            char buffer[4096];
            int  got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            sent.append(buffer, (size_t)got);
            if (!hello) {
                if (sent.size() < FC_CONNECT_BLOCK_BYTES)
                    continue;
                hello = true;
                server.parsed = FC_CONNECT_BLOCK_BYTES;
                if (!SendAll(client, FcTestHello(server.seq, m_programFileId, m_tableFileId)))
                    break;
            }
            size_t      before = server.requests.size();
            std::string answer = server.Serve(sent);
            for (size_t i = before; i < server.requests.size(); ++i) {
                uint32_t id = server.requests[i].fileId;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_asked.push_back(id);
                }
                Note("file server: file " + std::to_string(id) + (m_files.count(id) ? " sent" : " is not here"));
            }
            if (!SendAll(client, answer))
                break;
        }
        closesocket(client);
        Note("file server: the client left");
    }

    const std::map<uint32_t, std::string>   m_files;
    const uint32_t                          m_programFileId, m_tableFileId;
    std::function<void(const std::string&)> m_note;
    SOCKET                                  m_listen = INVALID_SOCKET;
    bool                                    m_bound = false;
    uint16_t                                m_port = 0;
    std::atomic<bool>                       m_stop{false};
    std::atomic<uint32_t>                   m_connectionCount{0};
    std::thread                             m_acceptor;
    std::vector<std::thread>                m_connections;
    std::mutex                              m_mutex;
    std::vector<uint32_t>                   m_asked;
};
