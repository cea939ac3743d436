// One web request as it travels from its builder to the worker step and back in the head of
// its response record; copied by value wherever it goes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct HttpRequestInfo {
  int64_t id = 0;         // from DataWeb's counter; 0 until the builder sets it
  std::wstring url;       // complete URL after template expansion
  // Every entry goes out as an HTTP request header.
  std::map<std::string, std::string> headers;
  std::wstring body;      // sent as UTF-8, by POST requests only, when not empty
};
