// The sequence lock's protocol, one step at a time on one thread: what a reader and a writer
// each learn from the sequence when another writer came in between.
#include <gtest/gtest.h>

#include "data_center/store/seq_lock.h"

namespace data_center {
namespace {

struct Record {
  double price;
  int16_t kind;
  char flag;
};

TEST(SeqLockTest, CopiesAndRewritesAreRejectedOnceAnotherWriteCameBetween) {
  SeqLock lock;
  Record shared{10.5, 3, 'A'};

  // A reader's copy with no write beside it stands.
  uint32_t seen = lock.ReadBegin();
  Record copy{};
  RacyRead(&copy, &shared, 1);
  EXPECT_TRUE(lock.ReadValid(seen));
  EXPECT_EQ(10.5, copy.price);
  EXPECT_EQ(3, copy.kind);
  EXPECT_EQ('A', copy.flag);

  // Two writers read the same sequence; the first takes the write side.
  const uint32_t first = lock.ReadBegin();
  const uint32_t second = lock.ReadBegin();
  ASSERT_TRUE(lock.TryBeginWrite(first));
  // While it writes, the other writer cannot, and a copy begun before cannot stand.
  EXPECT_FALSE(lock.TryBeginWrite(second));
  const Record rewritten{11.25, 3, 'B'};
  RacyWrite(&shared, &rewritten, 1);
  EXPECT_FALSE(lock.ReadValid(seen));
  lock.EndWrite();
  EXPECT_FALSE(lock.ReadValid(seen));
  // The late writer must read again before it writes; then it may.
  EXPECT_FALSE(lock.TryBeginWrite(second));
  const uint32_t again = lock.ReadBegin();
  EXPECT_NE(second, again);
  RacyRead(&copy, &shared, 1);
  EXPECT_TRUE(lock.ReadValid(again));
  EXPECT_EQ(11.25, copy.price);
  EXPECT_EQ('B', copy.flag);
  EXPECT_TRUE(lock.TryBeginWrite(again));
  lock.EndWrite();
}

TEST(SeqLockTest, ASoleWriteRejectsCopiesBegunBeforeOrDuringIt) {
  SeqLock lock;
  Record shared{10.5, 3, 'A'};
  const uint32_t before = lock.ReadBegin();

  lock.BeginSoleWrite();
  const Record rewritten{12.0, 4, 'C'};
  RacyWrite(&shared, &rewritten, 1);
  // A copy begun before the write cannot stand, while it lasts or after it.
  EXPECT_FALSE(lock.ReadValid(before));
  lock.EndSoleWrite();
  EXPECT_FALSE(lock.ReadValid(before));
  // A writer that read the old sequence cannot come in after a sole write either.
  EXPECT_FALSE(lock.TryBeginWrite(before));

  const uint32_t after = lock.ReadBegin();
  Record copy{};
  RacyRead(&copy, &shared, 1);
  EXPECT_TRUE(lock.ReadValid(after));
  EXPECT_EQ(12.0, copy.price);
  EXPECT_EQ(4, copy.kind);
  EXPECT_EQ('C', copy.flag);
}

}  // namespace
}  // namespace data_center
