// INDEXDPD and DPTZ1-DPTZ4 read dated lines from files in a temporary program folder.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "plugins/calcplug/debug_print.h"
#include "plugins/calcplug/market_files.h"
#include "plugins/calcplug/tests/linked_plugin.h"

namespace {

// Exercises the functions that read dated lines from market files, from the file on disk down to
// the line parser. The fixture builds a temporary program folder, points the kernel's base_dir at
// it and sets four consecutive bars; a test writes a file and calls the function that reads it.
// The MarketLines tests skip the kernel and feed text straight to the parser, first chosen lines
// and then random edits.
constexpr float kUntouched = 42.0f;

class MarketFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/calcplug_market_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    base_ = pattern;
    // mkdir creates one level at a time, so the parent folder has to come first.
    ASSERT_EQ(mkdir((base_ + "/data").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((base_ + "/data/special").c_str(), 0700), 0);
    // The context keeps a bare pointer into base_, so the string must not change after this.
    kernel_->ctx().base_dir = base_.c_str();
    // Bars on 2024-03-04 .. 2024-03-07.
    std::vector<fc::BarRecord> bars(4);
    for (int i = 0; i < 4; ++i) {
      bars[i].year = 2024;
      bars[i].month = 3;
      bars[i].day = static_cast<uint8_t>(4 + i);
    }
    kernel_->SetBars(bars);
  }
  void TearDown() override {
    // Every possible file is tried, and failures for those a test never wrote are ignored. The
    // folders go afterwards, innermost first, since rmdir removes only empty ones.
    for (const char* f : {"DPD.txt", "dptz1.txt", "dptz2.txt", "dptz3.txt", "dptz4.txt"}) {
      const std::string p = Path(f);
      chmod(p.c_str(), 0600);
      unlink(p.c_str());
    }
    rmdir((base_ + "/data/special").c_str());
    rmdir((base_ + "/data").c_str());
    rmdir(base_.c_str());
  }
  std::string Path(const char* file) const { return base_ + "/data/special/" + file; }
  void Write(const char* file, const std::string& text) {
    // Binary mode keeps the bytes as given, including \r\n, and replaces any earlier content.
    std::FILE* f = std::fopen(Path(file).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f), text.size());
    std::fclose(f);
  }
  std::vector<float> Call(const std::string& name) {
    const std::vector<float> prefill(4, kUntouched);
    const calc_host::CallResult r = host_.Call(*kernel_, name, {}, &prefill);
    EXPECT_TRUE(r.called) << name;
    return r.out;
  }

  calc_host::CalcHost host_{calcplug_test::LinkedExports()};
  std::unique_ptr<calc_host::Kernel> kernel_ = host_.NewKernel();
  std::string base_;
};

TEST_F(MarketFiles, DatesAndValuesLandOnTheirBars) {
  struct Row { const char* function; const char* file; std::string text; std::vector<float> expected; };
  // Lines need not be in date order, and for a repeated date the first one wins: 2024-03-06 gives
  // 2.5, not 9. Blank lines, \r\n endings and a missing final newline are accepted. Once a file
  // has been read, bars without a line become 0 instead of keeping the prefill.
  const Row rows[] = {
      {"INDEXDPD", "DPD.txt", "2024-03-05,1\n", {0, 1, 0, 0}},
      {"DPTZ1", "dptz1.txt", "2024-03-06,2.5\n2024-03-06,9\n2024-03-04,-1\n", {-1, 0, 2.5f, 0}},
      {"DPTZ2", "dptz2.txt", "2024-03-07,3\r\n\r\n\n2024-03-05,4\r\n", {0, 4, 0, 3}},
      {"DPTZ3", "dptz3.txt", "2023-03-05,7\n", {0, 0, 0, 0}},
      {"DPTZ4", "dptz4.txt", "2024-03-04,8", {8, 0, 0, 0}},
  };
  for (const Row& row : rows) {
    Write(row.file, row.text);
    EXPECT_EQ(Call(row.function), row.expected) << row.function;
  }
  // A read-only file is read.
  ASSERT_EQ(chmod(Path("dptz1.txt").c_str(), 0400), 0);
  EXPECT_EQ(Call("DPTZ1"), (std::vector<float>{-1, 0, 2.5f, 0}));
}

TEST_F(MarketFiles, MissingOrOversizedFileLeavesTheOutput) {
  // No file has been written yet, and the prefill survives, unlike the zeros a readable file
  // without a match gives.
  EXPECT_EQ(Call("INDEXDPD"), std::vector<float>(4, kUntouched));

  // A long file is read whole: the wanted line sits past the first 32 KiB.
  std::string big;
  while (big.size() < 40000) big += "2020-01-02,5\n";
  Write("dptz1.txt", big + "2024-03-07,6\n");
  EXPECT_EQ(Call("DPTZ1"), (std::vector<float>{0, 0, 0, 6}));

  std::vector<std::string> debug;
  calcplug::DebugSink previous =
      calcplug::SetDebugSink([&](const std::string& line) { debug.push_back(line); });
  std::string huge = "2024-03-05,1\n";
  // One byte over the limit, padded with newlines. The first line is valid and would set the
  // second bar to 1, so only the size can explain an untouched output.
  huge.resize(calcplug::kMaxMarketFileBytes + 1, '\n');
  Write("DPD.txt", huge);
  EXPECT_EQ(Call("INDEXDPD"), std::vector<float>(4, kUntouched));
  // The sink refers to the local debug vector, so it has to be replaced before the test returns.
  calcplug::SetDebugSink(previous);
  int over = 0;
  for (const std::string& line : debug) over += line.find("over the limit") != std::string::npos;
  EXPECT_EQ(over, 1);
}

TEST(MarketLines, HostileLinesAreSkipped) {
  struct Row { std::string line; bool with_value; bool ok; int32_t date; float value; };
  // An accepted date is packed as year * 10000 + month * 100 + day. 1e999 overflows even a double,
  // while 1e39 only exceeds the float range; both are refused. The strings with an embedded NUL
  // carry an explicit length, and their literals are split so that the digit after \0 is not read
  // as part of the octal escape.
  const Row rows[] = {
      {"2024-03-05,1", true, true, 20240305, 1},
      {"2024-03-05", false, true, 20240305, 1},
      {"2024-03-05", true, false, 0, 0},         // no value
      {"2024-03-0", true, false, 0, 0},          // short
      {"2024-03", false, false, 0, 0},
      {"", false, false, 0, 0},
      {"abcd-03-05,1", true, false, 0, 0},
      {"2024-13-05,1", true, false, 0, 0},
      {"2024-00-05,1", true, false, 0, 0},
      {"2024-03-32,1", true, false, 0, 0},
      {"0999-03-05,1", true, false, 0, 0},
      {"2024-03-05,1e999", true, false, 0, 0},
      {"2024-03-05,1e39", true, false, 0, 0},
      {"2024-03-05,abc", true, false, 0, 0},
      {std::string("2024-03-05,\0" "5", 13), true, false, 0, 0},
      {std::string("2024-\0" "3-05,5", 12), true, false, 0, 0},
      {"2024-03-05,-2.25\r", true, true, 20240305, -2.25f},
  };
  for (const Row& row : rows) {
    int32_t date = 0;
    float value = 0;
    EXPECT_EQ(calcplug::ParseMarketLine(row.line, row.with_value, &date, &value), row.ok)
        << row.line;
    // The outputs are compared only for accepted lines; for a refused one nothing is required of
    // them.
    if (!row.ok) continue;
    EXPECT_EQ(date, row.date);
    EXPECT_EQ(value, row.value);
  }
}

TEST(MarketLines, SeededMutationsParseCleanly) {
  std::mt19937 rng(53);
  const std::string seed = "2024-03-05,12.5\n2024-03-06,1\r\n";
  const char alphabet[] = {'0', '9', '-', ',', '.', 'e', '\n', '\r', '\0', 'x', '\xff', ' '};
  for (int i = 0; i < 5000; ++i) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(rng() % 6);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the length, which lets an insertion append; erasing and overwriting
      // check for that case and then leave the text as it is.
      const size_t at = rng() % (text.size() + 1);
      switch (rng() % 3) {
        case 0: text.insert(at, 1, alphabet[rng() % sizeof alphabet]); break;
        case 1: if (at < text.size()) text.erase(at, 1); break;
        default: if (at < text.size()) text[at] = alphabet[rng() % sizeof alphabet]; break;
      }
    }
    for (bool with_value : {false, true}) {
      for (const auto& [date, value] : calcplug::ParseMarketText(text, with_value)) {
        // Whatever the edits produce, a line that gets through must carry a date between
        // 1900-01-01 and 9999-12-31 and a finite value.
        EXPECT_GE(date, 19000101);
        EXPECT_LE(date, 99991231);
        EXPECT_TRUE(std::isfinite(value));
      }
    }
  }
}

}  // namespace
