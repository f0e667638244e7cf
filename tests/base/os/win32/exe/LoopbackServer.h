// A one-connection TCP server on 127.0.0.1 for the socket, lookup and mail
// tests. It listens on a free port chosen by the system, accepts one client
// within a time limit and talks blocking I/O with receive time-outs, so that a
// test that goes wrong ends by itself. Nothing here reaches beyond loopback.
#pragma once
#include "TestWait.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdint>
#include <string>

class CLoopbackServer {
public:
    // host: a loopback address in host order; port 0: one the system picks.
    explicit CLoopbackServer(uint32_t host = INADDR_LOOPBACK, uint16_t port = 0) {
        WSADATA data;
        WSAStartup(0x0202, &data);
        m_listen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr = {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(host);
        addr.sin_port = htons(port);
        m_bound = bind(m_listen, (sockaddr*)&addr, sizeof(addr)) == 0;
        listen(m_listen, 4);
        int length = sizeof(addr);
        getsockname(m_listen, (sockaddr*)&addr, &length);
        m_port = ntohs(addr.sin_port);
    }
    ~CLoopbackServer() {
        CloseClient();
        closesocket(m_listen);
        WSACleanup();
    }
    CLoopbackServer(const CLoopbackServer&) = delete;
    CLoopbackServer& operator=(const CLoopbackServer&) = delete;

    uint16_t Port() const { return m_port; }
    bool     Bound() const { return m_bound; }

    // Waits at most `ms` for a client; false when none came.
    bool Accept(uint32_t ms = TEST_WAIT_MS) {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_listen, &set);
        timeval limit = { (long)(ms / 1000), (long)(ms % 1000) * 1000 };
        if (select(0, &set, nullptr, nullptr, &limit) != 1)
            return false;
        m_client = accept(m_listen, nullptr, nullptr);
        if (m_client == INVALID_SOCKET)
            return false;
        DWORD timeout = TEST_WAIT_MS;
        setsockopt(m_client, SOL_SOCKET, SO_RCVTIMEO, (const char*)&timeout, sizeof(timeout));
        return true;
    }

    void Send(const std::string& bytes) {
        if (m_client != INVALID_SOCKET && !bytes.empty())
            send(m_client, bytes.data(), (int)bytes.size(), 0);
    }

    // Receives at least `bytes` bytes or until the peer closes or the receive
    // time-out passes; returns what arrived.
    std::string Receive(size_t bytes) {
        std::string result;
        while (result.size() < bytes && m_client != INVALID_SOCKET) {
            char buffer[4096];
            int got = recv(m_client, buffer, (int)sizeof(buffer), 0);
            if (got <= 0)
                break;
            result.append(buffer, (size_t)got);
        }
        return result;
    }

    // Receives up to and including the next "\r\n" (bytes after it are kept
    // for the next call); empty when the peer closed or went quiet.
    std::string ReceiveLine() {
        for (;;) {
            size_t end = m_pending.find("\r\n");
            if (end != std::string::npos) {
                std::string line = m_pending.substr(0, end + 2);
                m_pending.erase(0, end + 2);
                return line;
            }
            char buffer[4096];
            int got = m_client == INVALID_SOCKET ? -1 : recv(m_client, buffer, (int)sizeof(buffer), 0);
            if (got <= 0)
                return std::string();
            m_pending.append(buffer, (size_t)got);
        }
    }

    // True when the peer closed its side (a receive returns 0) within the time-out.
    bool WaitPeerClose() {
        char buffer[256];
        for (;;) {
            int got = recv(m_client, buffer, (int)sizeof(buffer), 0);
            if (got == 0)
                return true;
            if (got < 0)
                return false;
        }
    }

    void CloseClient() {
        if (m_client != INVALID_SOCKET)
            closesocket(m_client);
        m_client = INVALID_SOCKET;
    }

    SOCKET Client() const { return m_client; }

private:
    SOCKET      m_listen = INVALID_SOCKET;
    SOCKET      m_client = INVALID_SOCKET;
    uint16_t    m_port = 0;
    bool        m_bound = false;
    std::string m_pending;
};
