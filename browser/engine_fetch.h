// The engine's page probe through the program's HTTP client: one GET of the main-frame URL,
// body discarded (and capped), reported as the HTTP status or as the engine's network error.
#pragma once

#include <string>

#include "platform/cef/engine_control.h"

// The engine's network code for a failed exchange's libcurl result.
int EngineErrorForCurlCode(int curl_code);
// One probe of `url_utf8` (http or https).
platform::cef::FetchResult FetchForEngine(const std::string& url_utf8);
// Installs FetchForEngine as the engine's fetch hook.
void InstallEngineFetchHook();
