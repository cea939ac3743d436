#pragma once
// A quote server that attacks its client, for the client's robustness tests. It is a
// QuoteServer (the login, the recording and PushRaw stay available) with one scripted misdeed,
// run on a thread of its own against the first connection:
// - kFlood: after the login answer (or, when made with `held`, after ReleaseFlood), snapshot
//   pushes for ever new securities, as fast as the socket takes them, until the server stops,
//   the frame limit is reached or the client closes the link;
// - kSilent: accepts and never answers anything (the login included);
// - kTrickleHead: never answers the login, sends the head of a frame announcing a body of the
//   framework's largest size, then one byte of the body every 100 ms;
// - kTrickleAfterLogin: answers the login (and what the client asks right after), then trickles
//   as kTrickleHead: every later answer is swallowed by the frame that never completes.
//
// Thread safety: every public method may be called from any thread.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "testing/quote_server/quote_server.h"

namespace qrvl_testing::quote {

class HostileQuoteServer {
 public:
  enum class Behaviour { kFlood, kSilent, kTrickleHead, kTrickleAfterLogin };
  // `flood_frames`: kFlood stops by itself after that many frames (0: no limit); `held`: the
  // flood waits for ReleaseFlood.
  explicit HostileQuoteServer(Behaviour behaviour, size_t flood_frames = 0, bool held = false);
  ~HostileQuoteServer();
  HostileQuoteServer(const HostileQuoteServer&) = delete;
  HostileQuoteServer& operator=(const HostileQuoteServer&) = delete;

  bool Start();
  // Ends the misdeed and the server: every connection is shut.
  void Stop();
  std::string Address() const { return server_.Address(); }
  uint16_t port() const { return server_.port(); }
  QuoteServer& server() { return server_; }

  // Frames or bytes of the misdeed written so far.
  size_t frames_sent() const { return frames_sent_.load(); }
  size_t bytes_sent() const { return bytes_sent_.load(); }
  void ReleaseFlood();
  // True once kFlood has stopped by itself (limit reached, or the client closed the link).
  bool WaitForFloodEnd(std::chrono::milliseconds timeout);

 private:
  void Run();
  void Flood(uint64_t connection);
  void Trickle(uint64_t connection);
  bool Stopping(std::chrono::milliseconds wait);

  const Behaviour behaviour_;
  const size_t flood_frames_;
  QuoteServer server_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stop_ = false;
  bool flood_ended_ = false;
  bool flood_released_;
  std::atomic<size_t> frames_sent_{0};
  std::atomic<size_t> bytes_sent_{0};
};

}  // namespace qrvl_testing::quote
