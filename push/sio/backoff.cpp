#include "push/sio/backoff.h"

#include <algorithm>
#include <memory>
#include <random>

namespace sio {

Backoff::Backoff(std::function<uint32_t()> random) : random_(std::move(random)) {
  if (!random_) {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    random_ = [engine] { return static_cast<uint32_t>((*engine)()); };
  }
}

uint32_t Backoff::NextDelayMs() {
  // kFirstMs << 6 already passes the cap; stop shifting there so no attempt count overflows.
  const uint32_t shift = std::min<uint32_t>(attempts_, 6);
  const uint32_t base = std::min<uint32_t>(kFirstMs << shift, kMaxMs);
  if (attempts_ < UINT32_MAX) ++attempts_;
  // Spread over [base/2, base*3/2), then capped again.
  const uint64_t spread = static_cast<uint64_t>(base) * random_() >> 32;  // [0, base)
  const uint64_t delay = base / 2 + spread;
  return static_cast<uint32_t>(std::min<uint64_t>(delay, kMaxMs));
}

}  // namespace sio
