#pragma once
// SeqLock: a sequence lock for a record of plain numbers that a writer rewrites in place while
// readers copy it without ever waiting for the writer's lock. The writer makes the sequence odd
// for the length of its rewrite; a reader copies, then keeps the copy only when the sequence
// was even before and unchanged after, and copies again otherwise. Use it where a reader must
// not wait behind a writer and a torn copy is cheap to redo; where a writer may change sizes
// or pointers inside the record, keep a real lock around that change.
//
// The copies race with the rewrite by design, so both sides move the numbers with RacyRead and
// RacyWrite (one atomic access per word) and never with plain assignment or memcpy, which would
// be a data race even though the sequence check throws the torn copy away. The words are read
// with acquire and written with release (plain moves on x86): a reader that sees any word of a
// rewrite also sees the odd sequence that opened it.
//
// A writer reads the record as a reader does, builds its new numbers aside, then takes the
// write side at the sequence it read (TryBeginWrite) and writes them: the record stays odd only
// for the copy-in, so a reader that meets a rewrite waits a few hundred nanoseconds at most.
//
// Thread safety: any number of readers and writers at once; of two writers that read one
// sequence, only one gets the write side. A writer that a lock of its own keeps alone among
// the writers may instead read the record with plain copies (no reader writes it) and take the
// write side with BeginSoleWrite, which never fails.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <type_traits>

namespace data_center {

class SeqLock {
 public:
  SeqLock() = default;
  SeqLock(const SeqLock&) = delete;
  SeqLock& operator=(const SeqLock&) = delete;

  // The write side, taken only while the sequence still reads |seen| (an even value from
  // ReadBegin): false when another writer came in between, whose rewrite the caller must read
  // again before writing its own.
  bool TryBeginWrite(uint32_t seen) {
    return seq_.compare_exchange_strong(seen, seen + 1, std::memory_order_acquire, std::memory_order_relaxed);
  }
  // The write side for a writer that other writers are kept from by a lock of the caller's
  // own, so none can come in between: a plain store where TryBeginWrite takes a locked
  // exchange. The rewrite's words are stored with release, so a reader that sees one of them
  // also sees the odd sequence stored before it.
  void BeginSoleWrite() {
    seq_.store(seq_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }
  void EndSoleWrite() { seq_.store(seq_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
  void EndWrite() { seq_.fetch_add(1, std::memory_order_release); }

  // The sequence to hand to ReadValid once the copy is taken; waits out a rewrite under way,
  // giving the processor up when the writer seems to have lost its own (a loaded machine).
  uint32_t ReadBegin() const {
    uint32_t seq = seq_.load(std::memory_order_acquire);
    for (int spins = 0; seq & 1; ++spins) {
      if (spins >= kSpinsBeforeYield) std::this_thread::yield();
      seq = seq_.load(std::memory_order_acquire);
    }
    return seq;
  }
  // Whether the words read since ReadBegin returned |begin| belong to one rewrite.
  bool ReadValid(uint32_t begin) const { return seq_.load(std::memory_order_acquire) == begin; }

 private:
  // A rewrite takes a few hundred nanoseconds; this many spins outlast it.
  static constexpr int kSpinsBeforeYield = 1000;
  std::atomic<uint32_t> seq_{0};
};

namespace seq_lock_detail {

// The widest word that tiles a T: its alignment, at most eight bytes.
template <size_t Align>
struct WordOf;
template <>
struct WordOf<1> {
  typedef uint8_t __attribute__((may_alias)) type;
};
template <>
struct WordOf<2> {
  typedef uint16_t __attribute__((may_alias)) type;
};
template <>
struct WordOf<4> {
  typedef uint32_t __attribute__((may_alias)) type;
};
template <>
struct WordOf<8> {
  typedef uint64_t __attribute__((may_alias)) type;
};

template <typename T>
using Word = typename WordOf<(alignof(T) < 8 ? alignof(T) : 8)>::type;

}  // namespace seq_lock_detail

// Copies |count| Ts from the shared |from| into the reader's own |to|.
template <typename T>
inline void RacyRead(T* to, const T* from, size_t count) {
  static_assert(std::is_trivially_copyable<T>::value, "only plain numbers can be copied racily");
  using W = seq_lock_detail::Word<T>;
  const size_t words = count * sizeof(T) / sizeof(W);
  const W* src = reinterpret_cast<const W*>(from);
  W* dst = reinterpret_cast<W*>(to);
  // Unrolled: a quote is a few hundred words, and the loop's own count would cost as much as
  // the copy.
#pragma GCC unroll 8
  for (size_t i = 0; i < words; ++i) dst[i] = __atomic_load_n(src + i, __ATOMIC_ACQUIRE);
}

// Copies |count| Ts from the writer's own |from| into the shared |to|. A word that already holds
// its value is not written: a rewrite that changes a few numbers leaves the other cache lines
// clean in the readers' caches.
template <typename T>
inline void RacyWrite(T* to, const T* from, size_t count) {
  static_assert(std::is_trivially_copyable<T>::value, "only plain numbers can be copied racily");
  using W = seq_lock_detail::Word<T>;
  const size_t words = count * sizeof(T) / sizeof(W);
  const W* src = reinterpret_cast<const W*>(from);
  W* dst = reinterpret_cast<W*>(to);
#pragma GCC unroll 8
  for (size_t i = 0; i < words; ++i)
    if (__atomic_load_n(dst + i, __ATOMIC_RELAXED) != src[i])
      __atomic_store_n(dst + i, src[i], __ATOMIC_RELEASE);
}

}  // namespace data_center
