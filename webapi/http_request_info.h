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

// A request whose requester names it with two integers of its own (which requester, which of
// its requests); the reply carries them back, and a requester takes only the reply with its own.
struct HttpRequestOwnedInfo : HttpRequestInfo {
  int32_t requestOwner = 0;
  int32_t requestSerial = 0;
};
