#include "data_center/store/quote_rows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace data_center {

namespace {

// The smallest block: a market that was never loaded still merges a few hundred codes.
constexpr size_t kMinBlockRows = 256;
// A large block is laid on whole huge pages: the first touch of a start-up's rows then costs
// a fault per 2 MB instead of one per 4 KB, which was most of what filling them took.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLineSize = 64;

}  // namespace

void QuoteRows::Block::Free::operator()(QuoteRow* rows) const { std::free(rows); }

QuoteRows::~QuoteRows() { Clear(); }

void QuoteRows::Clear() {
  for (Block& block : blocks_)
    for (size_t i = 0; i < block.used; ++i) block.rows.get()[i].~QuoteRow();
  blocks_.clear();
  capacity_ = 0;
  slots_.clear();
  mask_ = 0;
  shift_ = 32;
  size_ = 0;
}

void QuoteRows::AddBlock(size_t capacity) {
  static_assert(alignof(QuoteRow) <= kLineSize, "rows are laid on cache lines");
  const size_t align = capacity * sizeof(QuoteRow) >= kHugePage ? kHugePage : kLineSize;
  const size_t bytes = (capacity * sizeof(QuoteRow) + align - 1) / align * align;
  void* storage = std::aligned_alloc(align, bytes);
  if (!storage) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  // Only advice: without huge pages the block is ordinary memory.
  if (align == kHugePage) madvise(storage, bytes, MADV_HUGEPAGE);
#endif
  Block block;
  block.rows.reset(static_cast<QuoteRow*>(storage));
  block.capacity = bytes / sizeof(QuoteRow);
  capacity_ += block.capacity;
  blocks_.push_back(std::move(block));
}

void QuoteRows::Reserve(size_t count) {
  ReserveIndex(count);
  if (count <= size_) return;
  // Only the last block takes new rows.
  const size_t room = blocks_.empty() ? 0 : blocks_.back().capacity - blocks_.back().used;
  if (count - size_ <= room) return;
  AddBlock(count - size_);
}

QuoteRow* QuoteRows::NewRowStorage() {
  if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity)
    AddBlock(std::max(kMinBlockRows, capacity_));
  Block& block = blocks_.back();
  return block.rows.get() + block.used;
}

void QuoteRows::ReserveIndex(size_t count) {
  size_t want = 16;
  while (want < 2 * count) want *= 2;
  if (want <= slots_.size()) return;
  std::vector<Slot> old;
  old.swap(slots_);
  slots_.assign(want, Slot());
  mask_ = want - 1;
  shift_ = 32;
  for (size_t n = want; n > 1; n /= 2) --shift_;
  for (const Slot& slot : old)
    if (slot.row) Insert(slot.key, slot.row);
}

void QuoteRows::Insert(int32_t key, QuoteRow* row) {
  size_t i = Home(key);
  while (slots_[i].row != nullptr) i = (i + 1) & mask_;
  slots_[i].key = key;
  slots_[i].row = row;
}

QuoteRow& QuoteRows::FindOrAdd(int32_t key) {
  if (QuoteRow* row = Find(key)) return *row;
  ReserveIndex(size_ + 1);
  QuoteRow* row = new (NewRowStorage()) QuoteRow();
  ++blocks_.back().used;
  Insert(key, row);
  ++size_;
  return *row;
}

}  // namespace data_center
