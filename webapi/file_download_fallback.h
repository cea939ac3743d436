// Downloading a data file from the content-delivery host with a fall-back to the source host.
// Each download goes to a temporary file of its own beside the target and is renamed over the
// target only when complete, so two downloads of one file never mix their bytes and a reader
// of the target sees a whole file, the old one or the new one.
//
// Thread safety: no state beyond an atomic counter; any thread. Blocks for the downloads.
#pragma once

#include <string>

#include "webapi/http_request_file_info.h"

// |url| into |local_path| through a temporary of its own; true when the whole file is in place.
bool DownloadFileInPlace(const std::wstring& url, const std::wstring& local_path);

// Downloads |info|.url to |info|.localPath. When that fails and |cdn_domain| (not empty) occurs
// in the URL, its first occurrence is replaced by |source_domain| and the download is tried
// once more. True when the file is in place.
bool DownloadFileWithDomainFallback(const HttpRequestFileInfo& info, const std::wstring& cdn_domain,
                                    const std::wstring& source_domain);
