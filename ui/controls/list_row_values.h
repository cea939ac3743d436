// The typed values a list row keeps per column, for sorting and filtering: one VARIANT per key,
// owned by the store, which frees their strings when it goes.
//
// Columns are small numbers, so keys 0-255 sit in blocks of 16 values indexed directly from the
// row (one allocation for a row of up to 16 columns, one step from the row to a value); any
// other key goes to a map. Nothing moves once
// stored: a value's address holds until the store goes, whatever keys are added after it.
//
// Thread safety: none; a row's values belong to the row's thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "win32/oleauto.h"

class ListRowValues {
 public:
  // One key's place, for `values[key] = heap_variant`: the store takes the heap VARIANT's
  // contents (and its string) in place of what the key held, and deletes the VARIANT.
  class Entry {
   public:
    Entry& operator=(VARIANT* owned) {
      values_->Adopt(key_, owned);
      return *this;
    }
    // The value under the key, null when it holds none.
    operator const VARIANT*() const { return values_->Find(key_); }  // NOLINT: reads like the map it replaces

   private:
    friend class ListRowValues;
    Entry(ListRowValues* values, int key) : values_(values), key_(key) {}
    ListRowValues* values_;
    int key_;
  };

  ListRowValues() = default;
  ~ListRowValues();
  ListRowValues(const ListRowValues&) = delete;
  ListRowValues& operator=(const ListRowValues&) = delete;

  // The value under |key|, null for a key never set.
  const VARIANT* Find(int key) const;
  VARIANT* Find(int key);
  // The value under |key|, made empty (VT_EMPTY) when the key is new.
  VARIANT* Place(int key);
  // How many keys hold a value.
  size_t size() const { return count_; }
  Entry operator[](int key) { return Entry(this, key); }
  // Frees what |key| held and takes the contents of |owned| (a heap VARIANT), then deletes it.
  // Null changes nothing.
  void Adopt(int key, VARIANT* owned);

 private:
  static constexpr int kBlockSize = 16;
  static constexpr int kDenseKeys = 256;
  struct Block {
    std::array<VARIANT, kBlockSize> values;
    uint32_t present = 0;  // one bit per value stored
  };
  std::array<std::unique_ptr<Block>, kDenseKeys / kBlockSize> blocks_;
  std::map<int, VARIANT> sparse_;
  size_t count_ = 0;
};
