// The full-market matrix store: the change-set mask order, the inflate into a buffer and the
// whole-matrix fill.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data_center/net/full_market_matrix.h"
#include "data_center/tests/answer_fixture.h"
#include "testing/quote_server/quote_wire.h"

namespace data_center::net {
namespace {

using data_center_testing::BodyWriter;

void LoadChangeSet(HqFullDataMatrix& m, const std::string& set) {
  Size(m.tyZipMemFile, static_cast<int32_t>(set.size() + 16));
  std::memcpy(m.tyZipMemFile.data.get(), set.data(), set.size());
  m.tyZipMemFile.length = static_cast<int32_t>(set.size());
}

int32_t Cell(const HqFullDataMatrix& m, int r, int c) {
  int32_t v;
  std::memcpy(&v, m.AdmFullData.data.get() + (static_cast<size_t>(r) * m.columns + c) * 4, 4);
  return v;
}

std::vector<int32_t> Cells(const HqFullDataMatrix& m) {
  std::vector<int32_t> out;
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c) out.push_back(Cell(m, r, c));
  return out;
}

TEST(FullMarketMatrixTest, MaskBitsNameColumnsMostSignificantFirst) {
  // Two rows of ten columns; row 0 takes the mask and values of the case, row 1 follows
  // directly with 0x80 0x00 and the value 77, so a wrong consumption shows in row 1.
  struct Case {
    const char* name;
    uint8_t mask0, mask1;
    std::vector<int32_t> values;
    std::vector<int> changed;  // columns of row 0 that take values, in order
  } cases[] = {
      {"column 0", 0x80, 0x00, {11}, {0}},
      {"column 7", 0x01, 0x00, {12}, {7}},
      {"column 8", 0x00, 0x80, {13}, {8}},
      {"column 9", 0x00, 0x40, {14}, {9}},
      {"first and last", 0x80, 0x40, {15, 16}, {0, 9}},
      {"all zero", 0x00, 0x00, {}, {}},
      {"padding bits own no cell", 0x00, 0x3F, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HqFullDataMatrix m;
    InitFull(m, 2, 10);
    BodyWriter w;
    w.Bytes(std::string{static_cast<char>(c.mask0), static_cast<char>(c.mask1)});
    for (int32_t v : c.values) w.I32(v);
    w.Bytes(std::string{'\x80', '\0'}).I32(77);
    LoadChangeSet(m, w.bytes());
    ASSERT_TRUE(ApplyChanges(m));
    std::vector<int32_t> expected(20, 0);
    for (size_t i = 0; i < c.changed.size(); ++i) expected[static_cast<size_t>(c.changed[i])] = c.values[i];
    expected[10] = 77;
    EXPECT_EQ(expected, Cells(m));
  }
}

TEST(FullMarketMatrixTest, AFullMatrixFillsEveryCellInRowOrder) {
  std::string payload;
  for (int32_t v = 1; v <= 12; ++v) payload += BodyWriter().I32(v * 100).bytes();
  const std::string zipped = qrvl_testing::quote::Deflate(payload);
  HqFullDataMatrix m;
  InitFull(m, 3, 4);
  int32_t inflated = -1;
  ASSERT_TRUE(Unzip(reinterpret_cast<const uint8_t*>(zipped.data()), static_cast<int32_t>(zipped.size()),
                    m.AdmFullData, &inflated));
  EXPECT_EQ(48, inflated);
  EXPECT_EQ(48, m.AdmFullData.length);
  EXPECT_EQ(5242880, m.AdmFullData.capacity);
  std::vector<int32_t> expected;
  for (int32_t v = 1; v <= 12; ++v) expected.push_back(v * 100);
  EXPECT_EQ(expected, Cells(m));
}

TEST(FullMarketMatrixTest, BuffersGrowOnlyAndUnzipReportsZlibErrors) {
  HqMemBuffer b;
  Size(b, 100);
  const uint8_t* block = b.data.get();
  Size(b, 40);
  EXPECT_EQ(block, b.data.get());
  EXPECT_EQ(40, b.length);
  EXPECT_EQ(100, b.capacity);
  Size(b, 0);
  EXPECT_EQ(40, b.length);

  const std::string corrupt = "\x78\x9c not a deflate stream";
  EXPECT_FALSE(Unzip(reinterpret_cast<const uint8_t*>(corrupt.data()), static_cast<int32_t>(corrupt.size()), b));
  // More output than max(length, 524288) x 10 bytes fails too.
  const std::string huge = qrvl_testing::quote::Deflate(std::string(5242881, '\0'));
  EXPECT_FALSE(Unzip(reinterpret_cast<const uint8_t*>(huge.data()), static_cast<int32_t>(huge.size()), b));
}

TEST(FullMarketMatrixTest, ChangedRowsAreTheRowsWhoseMaskSetsAColumn) {
  // Three rows of ten columns: the first changes column 0, the second nothing, the third column
  // 9 (the last byte's first bit).
  HqFullDataMatrix m;
  InitFull(m, 3, 10);
  BodyWriter w;
  w.Bytes(std::string{'\x80', '\0'}).I32(5);
  w.Bytes(std::string{'\0', '\0'});
  w.Bytes(std::string{'\0', '\x40'}).I32(9);
  LoadChangeSet(m, w.bytes());
  std::vector<int32_t> changed{42};  // appended to, not replaced
  ASSERT_TRUE(ApplyChanges(m, &changed));
  EXPECT_EQ((std::vector<int32_t>{42, 0, 2}), changed);
  EXPECT_EQ(5, Cells(m)[0]);
  EXPECT_EQ(9, Cells(m)[29]);
}

TEST(FullMarketMatrixTest, ACutOffChangeSetLeavesTheMatrixWhole) {
  HqFullDataMatrix m;
  InitFull(m, 2, 10);
  LoadChangeSet(m, BodyWriter().Bytes(std::string{'\xFF', '\xC0'}).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(7)
                       .I32(8).I32(9).I32(10).Bytes(std::string{'\x80'}).bytes());  // row 1's mask is cut off
  EXPECT_FALSE(ApplyChanges(m));
  EXPECT_EQ(std::vector<int32_t>(20, 0), Cells(m));

  HqFullDataMatrix empty;
  LoadChangeSet(empty, std::string{'\x80', '\0', '\1', '\0', '\0', '\0'});
  EXPECT_TRUE(ApplyChanges(empty));
  EXPECT_EQ(0, empty.rows);
}

}  // namespace
}  // namespace data_center::net
