#pragma once
// The application's one-call HTTP front over the framework: a blocking request returning the
// reply as wide text or as raw bytes, a blocking file download, and the small encoders callers
// use while building requests. Each call opens one client on the root's HTTP manager, runs one
// exchange on the calling thread and releases the client.
//
// Thread safety: no state of their own; many threads may call at once (each call uses its own
// client). They block for the whole exchange.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace AUtil::Net {

// True only for status 200; then `response` holds the body (UTF-8 decoded, cut at the first
// zero byte). `status` (may be null) receives the status, 0 when the exchange failed.
bool HttpRequestMethod(const std::wstring& url, const std::wstring& body, bool is_post,
                       std::wstring& response, int* status,
                       const std::map<std::string, std::string>& headers);
// Raw variant: on status 200 `data` receives every byte of the body and `length` its size.
bool HttpRequestMethod(const std::wstring& url, const std::wstring& body, bool is_post,
                       int* status, const std::map<std::string, std::string>& headers,
                       std::vector<uint8_t>& data, int& length);
// Creates the target's folder, downloads, and is true only when the status is 200 or 206 and
// the file exists afterwards.
bool DownloadFile(const std::wstring& url, const std::wstring& local_path);

// Letters, digits and "-_.~" stay; a blank becomes '+'; every other byte becomes %XX.
std::string UrlEncode(const std::string& text);
// A new zero-terminated wide copy of UTF-8 text; the caller frees it with delete[].
wchar_t* Utf8ToNewWide(const char* utf8);
// Decodes Base64 into a new zeroed buffer whose reported length is rounded up to a multiple of
// 8 (one more zero byte follows). The caller frees `*out` with delete[].
bool Base64DecodePadded(const std::wstring& text, uint8_t** out, int* length);

}  // namespace AUtil::Net
