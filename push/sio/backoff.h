#pragma once
// The wait before each reconnection attempt: 0.5 s doubling per failed attempt up to 30 s, each
// wait spread by up to half its length either way so that many clients dropped at once do not
// come back in step. The random source is injected so that tests know the waits exactly.
//
// Thread safety: none; the client uses it on its network thread only.

#include <cstdint>
#include <functional>

namespace sio {

class Backoff {
 public:
  static constexpr uint32_t kFirstMs = 500;
  static constexpr uint32_t kMaxMs = 30000;

  // `random` returns uniformly spread 32-bit values; empty means a generator seeded from the
  // system's random device.
  explicit Backoff(std::function<uint32_t()> random = {});

  // The wait before the next attempt; each call counts one more attempt.
  uint32_t NextDelayMs();
  // After a link that opened: the next drop starts again from the first wait.
  void Reset() { attempts_ = 0; }
  uint32_t attempts() const { return attempts_; }

 private:
  std::function<uint32_t()> random_;
  uint32_t attempts_ = 0;
};

}  // namespace sio
