// The engine's page probe through the program's HTTP client: one GET of the main-frame URL,
// reported as the HTTP status or as the engine's network error. The body is discarded (and
// capped), apart from the page calls a page of a loopback host lists for a run without a real
// engine (the local web service's pages): the lines of its
//   <script type="application/x-velk-calls"> velk://[...] ... </script>
// block, each a call the engine then makes from the page. A body over kProbeCallBodyCap or a
// page of any other host lists none, and at most kProbeCallsCap are read.
#pragma once

#include <string>

#include "platform/cef/engine_control.h"

#include <cstddef>
#include <vector>

inline constexpr size_t kProbeCallBodyCap = 256 * 1024;
inline constexpr size_t kProbeCallsCap = 16;

// The engine's network code for a failed exchange's libcurl result.
int EngineErrorForCurlCode(int curl_code);
// The calls listed in a page body (above); none for a body over the cap.
std::vector<std::string> ListedPageCalls(const std::string& body);
// Whether the URL's host is 127.0.0.1, ::1 or localhost.
bool IsLoopbackUrl(const std::string& url_utf8);
// One probe of `url_utf8` (http or https).
platform::cef::FetchResult FetchForEngine(const std::string& url_utf8);
// Installs FetchForEngine as the engine's fetch hook.
void InstallEngineFetchHook();
