// The tick-to-pixel probe: how long a quote takes from its frame arriving on the socket to the
// screen showing it. Three stations, each a call on the thread where it happens:
//   - the receiving thread stamps each frame when it is taken off the socket, and the decoding
//     thread carries that stamp (FrameScope) while the frame's securities are merged (Arrived);
//   - the UI thread marks a security shown when a cell or label takes its new text (Shown);
//   - the painting thread reports each frame it hands to the screen (Presented): every security
//     shown before it is on screen now, and its latency is recorded.
// A security keeps the arrival of its oldest quote not yet shown, so a quote that waits behind
// newer ones counts with its whole wait. A display that took a security's quote and painted
// without showing it (its row is off screen) says so (Hidden): that quote never reaches the
// screen and is not sampled, so a row that comes into view later does not count the time it
// spent out of view. Samples are written to the probe's file in batches, one
// line each: the latency in microseconds and the time of its present (ProbeClock, microseconds
// since its epoch: the machine's monotonic clock, so that a reader can take the samples
// presented after a moment of its own).
//
// Off (the default) every call is one relaxed load. Enable is start-up work, before any frame.
// Thread safety: every function may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace base::latency {

using ProbeClock = std::chrono::steady_clock;

// On with the file `path` the samples are appended to (empty: kept in memory only, for tests).
void EnableTickProbe(const std::string& path);
// Off, with every pending stamp and sample dropped (tests).
void DisableTickProbe();
bool TickProbeEnabled();

// The arrival of the frame being decoded on this thread, for Arrived() in its merges.
class FrameScope {
 public:
  explicit FrameScope(ProbeClock::time_point arrived);
  ~FrameScope();
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;

 private:
  bool active_;
  ProbeClock::time_point previous_;
};

// No frame on this thread while it lives (the frame's stamps are the caller's to make): for a
// merge that writes securities the frame did not change.
class OutsideFrame {
 public:
  OutsideFrame();
  ~OutsideFrame();
  OutsideFrame(const OutsideFrame&) = delete;
  OutsideFrame& operator=(const OutsideFrame&) = delete;

 private:
  bool active_;
};

// The security's quote came with the frame of this thread's FrameScope (nothing without one).
void Arrived(int32_t market, const std::string& code);
// The security's cell or label took the text of its latest quote.
void Shown(int32_t market, const std::string& code);
// A display took the security's quote at `taken` and has painted since. At the next present,
// when no show came in between, the security's quotes that arrived by `taken` are dropped:
// that paint left them off screen. A quote that arrived after `taken` still waits (counted from
// the newest such arrival).
void Hidden(int32_t market, const std::string& code, ProbeClock::time_point taken);
// A frame went to the screen: what was shown before it is presented.
void Presented();

// The samples recorded since Enable, in microseconds, oldest first.
std::vector<int64_t> TickProbeSamples();

}  // namespace base::latency
