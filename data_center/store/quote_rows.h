#pragma once
// QuoteRows: a market's stored quotes, keyed by the code's StringHashNoCase value. The rows
// live side by side in a few large blocks, never one heap node per row: a start-up load
// creates thousands of rows of nearly 3 KB at once, and in a fresh process an allocation and
// the first touch of fresh pages per row were most of what that load paid. A large block lies
// on huge pages where the system has them. A row never moves once created (its
// sequence lock is shared with readers), so a block is never grown in place; a full block is
// followed by a new one as large as all before it. The index is a flat table probed in place,
// so a lookup touches one slot before the row itself.
//
// Thread safety: none of its own. Find reads only (the store guard held shared will do);
// FindOrAdd, Reserve and Clear change the index and need the guard alone.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data_center/store/prefetch_line.h"
#include "data_center/store/quote_row.h"

namespace data_center {

class QuoteRows {
 public:
  QuoteRows() = default;
  ~QuoteRows();
  QuoteRows(const QuoteRows&) = delete;
  QuoteRows& operator=(const QuoteRows&) = delete;

  // The row of |key|, or null.
  QuoteRow* Find(int32_t key) const {
    if (slots_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.row == nullptr) return nullptr;
      if (slot.key == key) return slot.row;
    }
  }
  // Asks for the index slot Find(key) looks at first, for a caller about to look up many keys:
  // their slots are cold and far apart.
  void PrefetchSlot(int32_t key) const {
    if (!slots_.empty()) PrefetchLine(&slots_[Home(key)]);
  }
  // The row of |key|, created with the quote's "no value" defaults when absent.
  QuoteRow& FindOrAdd(int32_t key);
  // Room for |count| rows in all, taken in one block, so that a load that knows how many
  // codes it will fill allocates once.
  void Reserve(size_t count);
  // Drops every row and the storage with them.
  void Clear();
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  struct Slot {
    int32_t key = 0;
    QuoteRow* row = nullptr;  // null: a free slot
  };
  // Raw storage for |capacity| rows, of which the first |used| are constructed.
  struct Block {
    struct Free {
      void operator()(QuoteRow* rows) const;
    };
    std::unique_ptr<QuoteRow, Free> rows;
    size_t capacity = 0;
    size_t used = 0;
  };

  size_t Home(int32_t key) const {
    // The keys are hash values already, but close codes give close values: spread them.
    return static_cast<size_t>((static_cast<uint32_t>(key) * 0x9E3779B1u) >> shift_) & mask_;
  }
  // A new row's storage, in the last block or a new one.
  QuoteRow* NewRowStorage();
  void AddBlock(size_t capacity);
  // Index room for |count| rows at most half full.
  void ReserveIndex(size_t count);
  void Insert(int32_t key, QuoteRow* row);

  std::vector<Block> blocks_;
  size_t capacity_ = 0;  // rows the blocks hold in all
  std::vector<Slot> slots_;
  size_t mask_ = 0;
  uint32_t shift_ = 32;
  size_t size_ = 0;
};

}  // namespace data_center
