// Whether an address belongs to one of the program's own web hosts: the configured endpoints
// (config/endpoints.ini, the values of the %{name} tokens through which every address of the
// URL bundle names its host). Pages from anywhere else may be shown but not trusted: their
// bridge calls are refused, and commands that touch the user's data check it again.
//
// Thread safety: any thread; reads the endpoints as they stand at the call.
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
