// The wire between the engine and its view host (QRVLBrowser showing WebKitGTK views): one
// message a line, UTF-8, fields separated by tabs. Tabs, line breaks and backslashes inside a
// field are escaped ("\t", "\n", "\r", "\\"), so any text crosses unchanged.
//
// Messages, engine to host: "create id xid argb", "embed id xid", "load id url", "stop id",
// "js id code", "close id", "reply seq value", "quit".
// Host to engine: "ready", "started id url", "committed id url status", "title id text",
// "uri id url", "finished id", "failed id code url", "dialog seq id type origin message default",
// "popup seq id url", "console id level text", "key seq id type vk char modifiers",
// "wheel id", "download id url".
// A message with "seq" waits for its answer ("reply" with the same seq).
#pragma once

#include <string>
#include <vector>

namespace platform::cef::wire {

std::string Join(const std::vector<std::string>& fields);  // without the line break
std::vector<std::string> Split(const std::string& line);   // `line` without its line break

// Reads whole lines from a descriptor. Not thread-safe; one reader per descriptor.
class LineReader {
 public:
  explicit LineReader(int fd) : fd_(fd) {}
  // The next line, waiting at most `timeout_ms` (-1: no bound). False on end, error or time-out.
  bool Next(std::string& line, int timeout_ms = -1);
  // The peer closed the connection (or it failed).
  bool closed() const { return closed_; }

 private:
  int fd_;
  bool closed_ = false;
  std::string buffer_;
};

// Writes one message and its line break in full. False when the peer is gone.
bool WriteLine(int fd, const std::vector<std::string>& fields);

}  // namespace platform::cef::wire
