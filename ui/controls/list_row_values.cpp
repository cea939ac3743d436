/*
 * Keeps a list row's values in two stores: blocks for small keys and a map for the rest. Place
 * finds or makes a slot, Find only looks, Adopt refills a slot through Place, and the destructor
 * clears both stores.
 */
#include "ui/controls/list_row_values.h"

ListRowValues::~ListRowValues() {
  for (const std::unique_ptr<Block>& block : blocks_) {
    if (!block) continue;
    for (int i = 0; i < kBlockSize; ++i)
      if (block->present & (1u << i)) VariantClear(&block->values[static_cast<size_t>(i)]);
  }
  for (auto& [key, value] : sparse_) VariantClear(&value);
}

const VARIANT* ListRowValues::Find(int key) const {
  if (key >= 0 && key < kDenseKeys) {
    // Key 37 lands in block 2 (37 / 16) at bit 5 (37 % 16).
    const size_t b = static_cast<size_t>(key / kBlockSize);
    if (!blocks_[b]) return nullptr;
    const Block& block = *blocks_[b];
    const int i = key % kBlockSize;
    return block.present & (1u << i) ? &block.values[static_cast<size_t>(i)] : nullptr;
  }
  const auto found = sparse_.find(key);
  return found == sparse_.end() ? nullptr : &found->second;
}

VARIANT* ListRowValues::Find(int key) { return const_cast<VARIANT*>(static_cast<const ListRowValues*>(this)->Find(key)); }

VARIANT* ListRowValues::Place(int key) {
  if (key >= 0 && key < kDenseKeys) {
    const size_t b = static_cast<size_t>(key / kBlockSize);
    if (!blocks_[b]) blocks_[b] = std::make_unique<Block>();
    Block& block = *blocks_[b];
    const int i = key % kBlockSize;
    VARIANT& value = block.values[static_cast<size_t>(i)];
    if (!(block.present & (1u << i))) {
      VariantInit(&value);
      // Find and the destructor go by this bit, so an unmarked slot counts as unset and is not
      // cleared.
      block.present |= 1u << i;
      ++count_;
    }
    return &value;
  }
  const auto [at, added] = sparse_.try_emplace(key);
  if (added) {
    VariantInit(&at->second);
    ++count_;
  }
  return &at->second;
}

void ListRowValues::Adopt(int key, VARIANT* owned) {
  if (!owned) return;
  VARIANT* value = Place(key);
  VariantClear(value);
  *value = *owned;
  // The struct copy handed the string to the slot, so just the VARIANT's own memory goes; clearing
  // it here would free a string still in use.
  delete owned;
}
