// One file download as it travels from its builder to the worker step and back in its reply;
// copied by value wherever it goes.
#pragma once

#include <cstdint>
#include <string>

struct HttpRequestFileInfo {
  int64_t id = 0;          // from DataWeb's counter
  std::wstring url;        // the complete download URL
  std::wstring fileName;   // the file's name as the caller knows it, carried into the reply
  std::wstring localPath;  // full path of the file to write
};

// A file at a server-relative |path| (beginning with "/"), fetched from the CDN base first when
// |cdnFirst| is set, then from the data server: the installation's setting (hq_settings.h
// ReadDataServerHttpBase), else the current quote server's host.
struct HttpRequestFileCDNFirstInfo {
  int64_t id = 0;
  std::wstring path;
  std::wstring fileName;
  std::wstring localPath;
  bool cdnFirst = false;
};
