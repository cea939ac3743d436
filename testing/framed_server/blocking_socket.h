#pragma once
// Blocking TCP helpers for the test servers: a listener on 127.0.0.1 port 0, exact reads and
// whole writes. Test-only code.

#include <cstdint>
#include <string>

namespace qrvl_testing {

// Listening socket on 127.0.0.1 with a kernel-chosen port; -1 on failure.
int ListenLoopback(uint16_t* port);
// Connects to 127.0.0.1:port (or an IPv4 text); -1 on failure.
int ConnectTo(const std::string& ipv4, uint16_t port);
// Reads exactly n bytes; false on EOF or error.
bool ReadExactly(int fd, void* buf, size_t n);
bool WriteAll(int fd, const void* buf, size_t n);
inline bool WriteAll(int fd, const std::string& bytes) { return WriteAll(fd, bytes.data(), bytes.size()); }
// Wakes a thread blocked on fd and closes it.
void ShutdownAndClose(int fd);
// Copies bytes both ways until one side closes.
void Relay(int a, int b);

}  // namespace qrvl_testing
