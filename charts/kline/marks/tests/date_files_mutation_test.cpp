// Seeded mutations of every date file (the fuzz corpus's samples) through its reader: reading
// ends cleanly, and a document that is not read leaves the store as it was. Runs under the
// address and undefined-behaviour sanitizers in CI.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "testing/data_files/text_mutation.h"

#include "charts/kline/marks/date_file_readers.h"

namespace kline_marks {
namespace {

constexpr int kMutations = 10000;

const char* const kTokens[] = {",", "-", "</list>", "<list>", "<stockCode>", "</stockCode>", "<listDates>",
                               "</listDates>", "99999999999999999999", "-1", "&amp;", "<![CDATA[", "\xEF\xBB\xBF",
                               "<a><a><a>", "\"", "\0"};

std::string Mutated(const std::string& text, std::mt19937& rng) { return qrvl_testing::MutatedText(text, rng, kTokens); }

std::string Sample(const std::string& name) {
  std::ifstream in(std::string(QRVL_SOURCE_DIR) + "/charts/kline/marks/fuzz/corpus/fuzz_kline_date_files/" + name,
                   std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class Store>
void MutateThrough(ReadResult (*read)(std::string, Store*, std::string*), const std::string& sample,
                   uint32_t seed) {
  ASSERT_FALSE(sample.empty());
  std::mt19937 rng(seed);
  int readCount = 0;
  for (int i = 0; i < kMutations; ++i) {
    Store store;
    store[-42];
    std::string error;
    const std::string text = Mutated(sample, rng);
    const ReadResult result = read(text, &store, &error);
    if (result == ReadResult::kRead) {
      ++readCount;
    } else {
      ASSERT_EQ(1u, store.size()) << text;
      ASSERT_EQ(1u, store.count(-42)) << text;
    }
  }
  // The mutations reach the readers' item loops, not only the parser's error paths.
  EXPECT_GT(readCount, kMutations / 20);
}

TEST(DateFilesMutation, EveryReaderEndsCleanly) {
  MutateThrough(&ReadTopTraderDates, Sample("top_trader.xml"), 91);
  MutateThrough(&ReadExecDates, Sample("exec.xml"), 92);
  MutateThrough(&ReadPublicFundDates, Sample("public_fund.xml"), 93);
  MutateThrough(&ReadBlockTradeDates, Sample("block_trade.xml"), 94);
}

}  // namespace
}  // namespace kline_marks
