/*
 * Maps a security identifier to its category code by taking off the market part and searching that
 * market's table of number ranges. The tables are compile-time constants and no state is kept.
 * Numbers in no range and other markets both give kCategoryNone.
 */
#include "tlv/security_category.h"

#include <cstddef>

namespace netfw {

namespace {

// Both ends belong to the range: 600000 and 609999 are both in the 0x20000000 row.
struct CodeRange {
  int32_t first;
  int32_t last;
  uint32_t category;
};

// The ranges of each table do not overlap; rows with category 0 are listed so that the tables
// read as complete.
constexpr CodeRange kShanghaiRanges[] = {
    {1, 999, 0x10000000},
    {600000, 609999, 0x20000000},
    {688000, 689999, 0x20030000},
    {580000, 580999, 0x50010000}, {582000, 582999, 0x50010000},
    {900000, 900999, 0x21000000},
    {500000, 500999, 0x30020000},
    {510000, 513999, 0x30030000},
    {519000, 519999, 0x30010000}, {521000, 524999, 0x30010000},
    {9000, 10999, 0x40010000}, {19000, 20999, 0x40010000}, {130000, 130999, 0x40010000},
    {310000, 310999, 0x40010000},
    {120000, 122999, 0x40020000}, {124000, 125999, 0x40020000}, {128000, 129999, 0x40020000},
    {100000, 100999, 0x40040000}, {110000, 110999, 0x40040000}, {112000, 113999, 0x40040000},
    {126000, 126999, 0x40040000}, {181000, 181999, 0x40040000}, {190000, 192999, 0x40040000},
    {201000, 205999, 0x40050000},
    {90000, 91999, 0x40060000}, {99000, 99999, 0x40060000}, {104000, 107999, 0x40060000},
    {732000, 732999, 0xA0040000},
    {734000, 734999, 0xA0050000},
    {736000, 736999, 0xA0060000},
    {700000, 731999, 0}, {733000, 733999, 0}, {735000, 735999, 0}, {737000, 799999, 0},
    {888000, 888999, 0}, {938000, 939999, 0},
    {10000001, 11999999, 0x60000000},
};

// Shares nothing with the table above: code 1 is 0x10000000 there but 0x20000000 here.
constexpr CodeRange kShenzhenRanges[] = {
    {70000, 79999, 0xA0020000},
    {360000, 379999, 0},
    {390000, 399999, 0x10000000},
    {2000, 4999, 0x20010000},
    {1, 1999, 0x20000000}, {5000, 9999, 0x20000000},
    {30000, 39999, 0x50010000}, {80000, 89999, 0x50010000}, {280000, 289999, 0x50010000},
    {380000, 389999, 0x50010000},
    {200001, 209999, 0x21000000},
    {180000, 189999, 0x30020000},
    {160000, 169999, 0x30040000},
    {159900, 159999, 0x30030000},
    {150000, 159899, 0x30010000},
    {100000, 109999, 0x40010000},
    {110000, 119999, 0x40020000},
    {120000, 129999, 0x40040000},
    {130000, 139999, 0x40050000},
    {300000, 309999, 0x20020000},
    {90000001, 91999999, 0x60000000},
};

// N is deduced from the array, so rows can be added without keeping a count.
template <size_t N>
uint32_t Lookup(const CodeRange (&ranges)[N], int32_t code) {
  // The first match wins; as the ranges do not overlap, row order has no effect on the result.
  for (const CodeRange& range : ranges) {
    if (code >= range.first && code <= range.last) return range.category;
  }
  // The same value as a row listed with category 0, so callers cannot tell the two apart.
  return kCategoryNone;
}

}  // namespace

uint32_t SecurityCategory(int32_t security_id, int32_t market_base) {
  // Keeps the last eight digits: 100600000 gives 600000, and 290000001 gives 90000001, which needs
  // all eight. A negative identifier gives zero or a negative code, which no range holds.
  int32_t code = security_id % 100000000;
  if (market_base == kShanghaiIdBase) return Lookup(kShanghaiRanges, code);
  if (market_base == kShenzhenIdBase) return Lookup(kShenzhenRanges, code);
  return kCategoryNone;
}

}  // namespace netfw
