#pragma once
// Checks and splits the "host:port" texts that name servers and proxies. The check is lenient
// on purpose: a host name with any port up to 65535 passes, so every dial target the
// configuration can name is accepted; only texts without a colon, or hosts outside the
// historical dotted form together with a port above 65535, are refused.
//
// Thread safety: stateless; callable from any thread.

#include <string>

namespace netfw::util {

// False for an empty text or one refused by GetIpPortFromAddr (logged).
bool IsAddrValid(const std::string& addr);

// Splits at ':' (pieces after the second are ignored). `port` is the second piece read the
// way atoi reads it (0 when it has no leading digits).
bool GetIpPortFromAddr(const std::string& addr, std::string& ip, int& port);

// Whether `host` is in the dotted form (with its odd blank and TAB positions) that lets an
// address through even with a port above 65535. Exposed for tests.
bool HostMatchesLegacyDottedForm(const std::string& host);

}  // namespace netfw::util
