// The drawing rows copy their arguments into the kernel's output block; RGB and DRAWRECTREL
// write an ordinary output.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

using calc_host::Arg;

// The tests check byte for byte what the drawing rows write for the kernel to draw. For most of
// them the output is not a series but an array of slot pointers, one per argument, so CallBlock
// builds that array and calls the row's function itself. Each slot gets a chosen size and a known
// fill, which shows both what was copied and what was left alone. RGB and DRAWRECTREL have an
// ordinary output and go through the host's Call.
constexpr int32_t kBars = 3;

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override { kernel_->SetBarCount(kBars); }

  // Calls a row with a hand-made block of slots: `slot_bytes` per slot (0: a null slot), each
  // prefilled with 0xAB; the arguments as given (null where absent).
  std::vector<std::vector<unsigned char>> CallBlock(const char* name, int32_t nargs,
                                                    std::vector<void*> args,
                                                    const std::vector<size_t>& slot_bytes) {
    // Looked up by argument count as well as by name, so nargs must match the row's registration.
    const fc::CalcFunctionRecord* row = host_.Find(name, nargs);
    EXPECT_NE(row, nullptr) << name;
    if (!row) return {};
    std::vector<std::vector<unsigned char>> slots(fc::kMaxDrawArgs);
    std::vector<void*> block(fc::kMaxDrawArgs, nullptr);
    for (size_t i = 0; i < slot_bytes.size(); ++i) {
      if (slot_bytes[i] == 0) continue;
      // A slot must not be resized after this, since block keeps the address of its bytes.
      slots[i].assign(slot_bytes[i], 0xAB);
      block[i] = slots[i].data();
    }
    // Arguments the test did not list become null: FILLRGN below lists 4 of its 32 and gets 28
    // nulls.
    args.resize(static_cast<size_t>(nargs), nullptr);
    // The row must return the block it was given.
    EXPECT_EQ(row->fn(&kernel_->ctx(), block.data(), args.data(), nargs), block.data());
    return slots;
  }

  static std::vector<unsigned char> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    return std::vector<unsigned char>(b, b + n);
  }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  float series_a_[kBars] = {1.5f, 2.5f, 3.5f};
  float series_b_[kBars] = {-1.0f, 0.0f, 7.25f};
  // The elements differ, so a number slot that took any element but the first would not match.
  float number_[kBars] = {9.0f, 8.0f, 7.0f};
};

TEST_F(Drawing, EachSlotKindIsCopiedAtItsSize) {
  constexpr size_t kSeries = sizeof(float) * kBars, kText = fc::kTextBytes;
  char bar_text[kBars * fc::kTextBytes];
  for (int b = 0; b < kBars; ++b) {
    // Each bar has its own letter, so text copied from the wrong bar would show.
    std::memset(bar_text + b * kText, 'a' + b, kText);  // no terminator anywhere
  }
  char text[fc::kTextBytes];
  std::memset(text, 'T', sizeof text);  // a full slot without a terminator
  char short_text[fc::kTextBytes] = "buy";
  const std::vector<unsigned char> zero_tail(kText - 3, 0);

  // DRAWTEXT: series, series, per-bar text (3 bars x 256 bytes).
  auto s = CallBlock("DRAWTEXT", 3, {series_a_, series_b_, bar_text}, {kSeries, kSeries,
                                                                       kBars * kText});
  EXPECT_EQ(s[0], Bytes(series_a_, kSeries));
  EXPECT_EQ(s[1], Bytes(series_b_, kSeries));
  EXPECT_EQ(s[2], Bytes(bar_text, sizeof bar_text));

  // DRAWTEXTEX: series, three numbers (element 0 only), text zero-padded.
  s = CallBlock("DRAWTEXTEX", 5, {series_a_, number_, number_, number_, short_text},
                {kSeries, kSeries, kSeries, kSeries, kText});
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Bytes(s[i].data(), 4), Bytes(number_, 4));
    // The slot is 12 bytes long, room for all three bars, so a row that copied the whole series
    // would overwrite this byte.
    EXPECT_EQ(s[i][4], 0xAB) << "a number writes element 0 alone";
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s[4].data())), "buy");
  // The 253 bytes after "buy" held 0xAB before the call, so the zeros were written by the row.
  EXPECT_EQ(std::vector<unsigned char>(s[4].begin() + 3, s[4].end()), zero_tail);

  // A text filling its 256 bytes is copied whole; the slot holds exactly 256 bytes.
  s = CallBlock("DRAWTEXTABS", 3, {number_, number_, text}, {4, 4, kText});
  EXPECT_EQ(s[2], Bytes(text, kText));

  // DRAWGBK reads all six of its arguments.
  s = CallBlock("DRAWGBK", 6, {series_a_, number_, number_, number_, short_text, number_},
                {kSeries, 4, 4, 4, kText, 4});
  EXPECT_EQ(s[5], Bytes(number_, 4));
  EXPECT_EQ(s[4][0], 'b');

  // A null slot is skipped.
  s = CallBlock("STICKLINE", 5, {series_a_, series_a_, series_b_, number_, number_},
                {kSeries, 0, kSeries, kSeries, kSeries});
  EXPECT_TRUE(s[1].empty());
  // The slot after the null one still gets its own argument, so skipping does not shift the rest.
  EXPECT_EQ(s[2], Bytes(series_b_, kSeries));
}

TEST_F(Drawing, DrawIconLeavesAnAbsentFourthSlotAlone) {
  constexpr size_t kSeries = sizeof(float) * kBars;
  auto s = CallBlock("DRAWICON", 4, {series_a_, series_b_, number_, nullptr},
                     {kSeries, kSeries, kSeries, 4});
  EXPECT_EQ(s[2], Bytes(number_, kSeries));
  EXPECT_EQ(s[3], std::vector<unsigned char>(4, 0xAB));
  s = CallBlock("DRAWICON", 4, {series_a_, series_b_, number_, number_},
                {kSeries, kSeries, kSeries, 4});
  EXPECT_EQ(s[3], Bytes(number_, 4));
}

TEST_F(Drawing, FillRegionZeroesMissingPairsAndSkipsNullSlots) {
  constexpr size_t kSeries = sizeof(float) * kBars;
  std::vector<size_t> sizes(fc::kMaxDrawArgs, kSeries);
  sizes[7] = 0;  // a slot the kernel left out
  auto s = CallBlock("FILLRGN", 32, {series_a_, series_b_, series_b_, number_}, sizes);
  EXPECT_EQ(s[0], Bytes(series_a_, kSeries));
  EXPECT_EQ(s[1], Bytes(series_b_, kSeries));
  EXPECT_EQ(s[2], Bytes(series_b_, kSeries));
  EXPECT_EQ(Bytes(s[3].data(), 4), Bytes(number_, 4));
  EXPECT_TRUE(s[7].empty());
  const float zero = 0.0f;
  // Slots 4 and up have no argument and get a zero in element 0; only those 4 bytes are compared.
  for (int i = 4; i < fc::kMaxDrawArgs; ++i) {
    if (i == 7) continue;
    EXPECT_EQ(Bytes(s[i].data(), 4), Bytes(&zero, 4)) << "slot " << i;
  }
}

TEST_F(Drawing, RgbCutsEachComponentAndRectangleCopiesBits) {
  struct Row { float r, g, b, expected; };
  // The result is red + green * 256 + blue * 65536, so a blue of 255 gives 16711680. Each
  // component is cut to a whole number and then to its low byte: 12.9 counts as 12, and 257, 258
  // and 259 count as 1, 2 and 3.
  const Row rows[] = {
      {255, 0, 0, 255.0f},
      {0, 0, 255, 16711680.0f},
      {0, 255, 0, 65280.0f},
      {256 + 1, 256 + 2, 256 + 3, 1.0f + 2.0f * 256 + 3.0f * 65536},
      {12.9f, 0, 0, 12.0f},
  };
  for (const Row& row : rows) {
    const calc_host::CallResult r = host_.Call(
        *kernel_, "RGB", {Arg::Number(row.r), Arg::Number(row.g), Arg::Number(row.b)});
    ASSERT_TRUE(r.called);
    EXPECT_EQ(r.out[0], row.expected) << row.r << "," << row.g << "," << row.b;
  }
  // One bar more than the five arguments, so that element 5 can show the row stops after them.
  kernel_->SetBarCount(6);
  const float nan_bits = [] {
    // A NaN with extra bits set, which a plain copy keeps.
    uint32_t b = 0x7FC01234u;
    float f;
    std::memcpy(&f, &b, 4);
    return f;
  }();
  const std::vector<float> values = {100, 200, -300.5f, nan_bits, 16711680};
  std::vector<Arg> args;
  for (float v : values) args.push_back(Arg::Number(v));
  const calc_host::CallResult r = host_.Call(*kernel_, "DRAWRECTREL", args);
  ASSERT_TRUE(r.called);
  // Compared as bytes, 5 floats of 4 each, because a NaN never equals itself and a float
  // comparison would fail on it.
  EXPECT_EQ(Bytes(r.out.data(), 20), Bytes(values.data(), 20));
  EXPECT_TRUE(fc::IsInvalid(r.out[5]));
}

}  // namespace
