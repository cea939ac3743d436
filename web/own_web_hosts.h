// Whether an address belongs to one of the program's own web hosts: the configured endpoints
// (config/endpoints.ini, the values of the %{name} tokens through which every address of the
// URL bundle names its host). Pages from anywhere else may be shown but not trusted: the browser
// client refuses their bridge calls, and every page command checks the calling frame again
// before it acts.
//
// Two checks over the same endpoints, one address parser:
// - the bridge's, by origin (scheme, host and port, as the text table holds the endpoints now);
// - the page commands', by host (read once from the endpoints file; a host listed without a
//   port matches any port), which tests may set.
//
// Thread safety: any thread.
#pragma once

#include <string>
#include <vector>

namespace web {

// True when `url` (UTF-8) has the scheme, host and port of an endpoint (host case-insensitive,
// a missing port is the scheme's default: 80 for http, 443 for https). Anything that is not an
// http or https address is never one of them.
bool IsOwnWebOrigin(const std::string& url);

// The origins of the endpoints ("http://127.0.0.1:8080"), each once, for logs and tests.
std::vector<std::string> OwnWebOrigins();

// The origin of an http or https address (scheme and host lower-cased, the port always
// written), or "" for any other text.
std::string WebOriginOf(const std::string& url);

}  // namespace web

// "host:port" (or "host") of an http or https address, lower case, without credentials; empty
// for any other scheme and for text that is no such address.
std::string WebAuthority(const std::string& url);

// True when `url` (a frame's origin or address) is http or https and names one of the own
// hosts. A host entry with a port matches that port only; one without matches any port.
bool IsOwnWebHost(const std::string& url);

// The own hosts are `hosts` ("host" or "host:port") from now on; an empty list goes back to
// the endpoints file.
void SetOwnWebHostsForTesting(std::vector<std::string> hosts);
