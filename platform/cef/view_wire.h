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

#include <cstdint>
#include <deque>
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
  // A whole line was read already and waits in the buffer: the descriptor may not be readable
  // again until the peer writes more.
  bool HasLine() const { return buffer_.find('\n') != std::string::npos; }

 private:
  int fd_;
  bool closed_ = false;
  std::string buffer_;
};

// Writes one message and its line break in full. False when the peer is gone.
bool WriteLine(int fd, const std::vector<std::string>& fields);

// The view host's side of the wire: its questions wait for their replies while the engine's
// other messages are kept, in order, for the host's loop.
class Inbox {
 public:
  explicit Inbox(int fd) : fd_(fd), reader_(fd) {}
  // Sends `fields` with a sequence number as second field and waits at most `timeout_ms` for
  // its reply's value; "" on time-out, when the engine is gone or when it says "quit".
  std::string Ask(std::vector<std::string> fields, int timeout_ms);
  // The next message in arrival order: a kept one, a line already read, or one readable now
  // without waiting. False when none is.
  bool Next(std::vector<std::string>& message);
  // Messages wait that no new input will announce: a loop woken by the descriptor alone must
  // be woken by other means to handle them.
  bool Waiting() const { return !kept_.empty() || reader_.HasLine(); }
  bool closed() const { return gone_ || reader_.closed(); }

 private:
  int fd_;
  LineReader reader_;
  uint64_t next_seq_ = 0;
  bool gone_ = false;  // a question could not be sent
  std::deque<std::vector<std::string>> kept_;
};

}  // namespace platform::cef::wire
