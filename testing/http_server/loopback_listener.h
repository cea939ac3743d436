// A listening TCP socket on 127.0.0.1 with a port the system picks, for the raw test servers.
// Thread safety: no state; any thread.
#pragma once

#include <cstdint>

namespace qrvl_testing {

// The socket (close-on-exec) and its port in *port, or -1 when it cannot be made.
int ListenOnLoopback(uint16_t* port, int backlog = 64);

}  // namespace qrvl_testing
