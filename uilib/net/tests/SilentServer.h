#pragma once
// A server on this machine that takes every connection and never answers: the loopback socket
// listens, the system completes the connections, and nobody reads or writes them.
#include <winsock2.h>
#include <windows.h>

#include "CString.h"

class SilentServer {
public:
    SilentServer()
    {
        WSADATA data{};
        m_started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
        if (!m_started)
            return;
        m_socket = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int length = sizeof address;
        if (m_socket == INVALID_SOCKET || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_socket, 16) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (m_socket != INVALID_SOCKET)
            ::closesocket(m_socket);
        if (m_started)
            ::WSACleanup();
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    // Waits for a caller's connection to stand in the queue, nobody taking it: a request that
    // now waits on the server. False when none came within the time.
    bool WaitForCaller(DWORD timeoutMs) const
    {
        fd_set listening;
        FD_ZERO(&listening);
        FD_SET(m_socket, &listening);
        timeval limit{static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
        return m_socket != INVALID_SOCKET && ::select(0, &listening, nullptr, nullptr, &limit) == 1;
    }
    // 0 when the socket could not be made.
    int Port() const { return m_port; }
    CString Url(const wchar_t* path = L"") const
    {
        CString url;
        url.Format(L"http://127.0.0.1:%d%s", m_port, path);
        return url;
    }

private:
    bool m_started = false;
    SOCKET m_socket = INVALID_SOCKET;
    int m_port = 0;
};
