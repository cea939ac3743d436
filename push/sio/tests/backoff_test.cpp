#include "push/sio/backoff.h"

#include <gtest/gtest.h>

#include <vector>

namespace sio {
namespace {

TEST(BackoffTest, DoublesFromHalfASecondToThirtySecondsWithinHalfItsLengthEitherWay) {
  struct Case {
    uint32_t random;
    std::vector<uint32_t> waits;
  };
  const Case cases[] = {
      // The middle of the spread is the plain doubling, capped at 30 s.
      {0x80000000u, {500, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000}},
      // The low end: half of each wait (15 s at the cap).
      {0u, {250, 500, 1000, 2000, 4000, 8000, 15000, 15000}},
      // The high end stays below one and a half times the wait, and never passes 30 s.
      {0xFFFFFFFFu, {749, 1499, 2999, 5999, 11999, 23999, 30000, 30000}},
  };
  for (const Case& c : cases) {
    Backoff backoff([&] { return c.random; });
    for (size_t i = 0; i < c.waits.size(); ++i) EXPECT_EQ(backoff.NextDelayMs(), c.waits[i]) << i;
  }
}

TEST(BackoffTest, ResetStartsAgainFromTheFirstWaitAndManyAttemptsDoNotOverflow) {
  Backoff backoff([] { return 0x80000000u; });
  for (int i = 0; i < 100; ++i) backoff.NextDelayMs();
  EXPECT_EQ(backoff.NextDelayMs(), 30000u);
  backoff.Reset();
  EXPECT_EQ(backoff.NextDelayMs(), 500u);
}

}  // namespace
}  // namespace sio
