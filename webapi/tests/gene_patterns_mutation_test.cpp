// Seeded mutations of the gene, pattern, pool and tactics replies fed to their readers the way
// the step frame feeds them (RapidJSON over UTF-8, or jsoncpp over the ANSI text): a reader
// may refuse a malformed document by throwing a standard exception, never by crashing.

#include <gtest/gtest.h>

#include <json/reader.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "webapi/gene_patterns_reply_parsers.h"

namespace {

using namespace data_web_signal;

// Works on its own copy of the text, so the sample stays intact, while the generator is shared by
// reference and moves on with every call. One to four edits are applied in sequence, each picking
// a position in the text as the earlier edits left it. The loop also ends when erasing has emptied
// the text, because a remainder by a size of zero would be undefined.
std::string Mutate(std::string text, std::mt19937& rng) {
  // Bytes that matter to a JSON parser: structure, digits, the backslash and the letters of null
  // and true. The three high bytes do not form valid UTF-8 by themselves, so they can also break
  // the encoding.
  const char kBytes[] = "{}[]\",:-0123456789 \\nultrue\xB7\xC5\x80";
  const int edits = 1 + static_cast<int>(rng() % 4);
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const size_t at = rng() % text.size();
    switch (rng() % 4) {
      case 0:
        // The array size counts the terminating NUL, so one is taken off to keep it out of the
        // draw.
        text[at] = kBytes[rng() % (sizeof(kBytes) - 1)];
        break;
      case 1:
        text.insert(at, 1, kBytes[rng() % (sizeof(kBytes) - 1)]);
        break;
      case 2:
        // Removes one to three bytes; near the end erase stops at the last byte, so three asked
        // for with one left removes one.
        text.erase(at, 1 + rng() % 3);
        break;
      default:
        // Copies a slice of one to eight bytes from elsewhere in the text, which can duplicate a
        // key, a comma or half of a multi-byte character. substr returns a separate string, so
        // inserting into its own source is well defined.
        text.insert(at, text.substr(rng() % text.size(), 1 + rng() % 8));
        break;
    }
  }
  return text;
}

// Decodes |reply| as the frame would; returns whether the reader finished without throwing.
// Anything thrown that is not a standard exception fails the test.
using Reader = std::function<void(const std::string& reply)>;

// Hides the record type behind Reader, so readers of different records fit in one table. Rsp is
// deduced from the function pointer, and a fresh record is built for each call.
template <class Rsp>
Reader Utf8Reader(void (*read)(const rapidjson::Value&, Rsp&)) {
  return [read](const std::string& reply) {
    const std::string text = WideToUtf8(Utf8ToWide(reply));
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    // RapidJSON keeps a syntax error in the document instead of throwing, so it is turned into an
    // exception that the test counts as a refusal.
    if (doc.HasParseError()) throw std::invalid_argument("not JSON");
    Rsp rsp;
    read(doc, rsp);
  };
}

// The jsoncpp counterpart of Utf8Reader, parsing the ANSI bytes and handing the root value to the
// reader.
template <class Rsp>
Reader AnsiReader(void (*read)(const Json::Value&, Rsp&)) {
  return [read](const std::string& reply) {
    const std::string text = WideToAnsi(Utf8ToWide(reply));
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    // newCharReader hands over ownership of the parser; the smart pointer frees it on the throwing
    // path too.
    const std::unique_ptr<Json::CharReader> parser(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // A syntax error comes back as false here, and becomes the same exception as in Utf8Reader.
    if (!parser->parse(text.data(), text.data() + text.size(), &root, &errors))
      throw std::invalid_argument("not JSON");
    Rsp rsp;
    read(root, rsp);
  };
}

TEST(GenePatternsMutationTest, ThousandSeededMutationsOfEachReply) {
  struct Sample {
    const char* name;
    std::string reply;
    Reader reader;
  };
  // Well-formed replies to start from. Several keep a trailing comma or an identifier item with an
  // odd number of parts, so mutations begin close to the splitting rules.
  const std::vector<Sample> samples = {
      {"gene",
       R"({"status":1,"data":{"summary":{"maxProfitDay3":1.5,"avgProfitDay20":2},"dataList":[)"
       R"({"stockId":100600000,"startDate":20260101,"endDate":20260301,"similarity":0.9,"chgBwdDay3":1},)"
       R"({"stockId":200000001,"maxLossDay5":-2}]}})",
       AnsiReader(&gene_patterns::ReadGeneExtract)},
      {"pioneer blocks", R"({"status":1,"data":{"blockIds":"200881001-3,200881002-4,1-2-3,"}})",
       AnsiReader(&gene_patterns::ReadPoineerBlock)},
      {"pioneer stocks", R"({"status":1,"data":{"stockIds":"100600000,200000001,"}})",
       AnsiReader(&gene_patterns::ReadPoineerStock)},
      {"shape statistics",
       R"({"status":1,"data":{"dataList":[{"patternName":"头肩底","patternType":1,"patternCount":5},)"
       R"({"patternName":"W","oxBearType":2,"tradeDate":20261217}]}})",
       Utf8Reader(&gene_patterns::ReadShapeGroupStat)},
      {"shape stocks", R"({"status":1,"data":{"stockIds":"100600000-5-6,200000001-7-8,"}})",
       Utf8Reader(&gene_patterns::ReadShapeStockList)},
      {"multi signal",
       R"({"status":1,"data":{"dataList":[{"stockId":100600000,"patternNames":"金叉 放量"}]}})",
       Utf8Reader(&gene_patterns::ReadMultiSignalStockList)},
      {"stock shapes",
       R"({"status":1,"data":{"dataList":[{"patternName":"头肩底","startDate":1,"endDate":2}]}})",
       Utf8Reader(&gene_patterns::ReadStockShapeList)},
      {"dynamic",
       R"({"status":1,"data":{"total":2,"totalPage":1,"page":1,"resultList":[{"securityId":100600000}]}})",
       Utf8Reader(&gene_patterns::ReadDynamicStock)},
      {"mass count", R"({"status":1,"data":[{"name":"放量","count":3,"type":"短线"}]})",
       Utf8Reader(&gene_patterns::ReadMassStrategyCount)},
      {"mass stocks", R"({"status":1,"data":{"stockIds":"100600000,200000001"}})",
       Utf8Reader(&gene_patterns::ReadMassStrategyStock)},
      {"three flowers", R"({"status":1,"data":{"stockIds":"100600000","tradeDate":"20261217"}})",
       Utf8Reader(&gene_patterns::ReadThreeFlowersStock)},
      {"tactics", R"({"status":1,"data":[{"stockId":100600000,"tradeDate":20261217,"desc":"a,b"}]})",
       Utf8Reader(&gene_patterns::ReadIndexTactics)},
      {"tactics search",
       R"({"status":1,"data":[{"stockId":100600000,"tradeDate":20261217,"desc":"a,b"}]})",
       Utf8Reader(&gene_patterns::ReadTacticsSearch)},
      {"signal pool", R"({"status":1,"data":[{"stockId":100600000,"tradeDate":20261217}]})",
       Utf8Reader(&gene_patterns::ReadIndexSignalPool)},
  };
  for (const Sample& sample : samples) {
    // The unchanged reply has to pass first, or refusals of its mutations would say nothing.
    EXPECT_NO_THROW(sample.reader(sample.reply)) << sample.name;
    // The generator restarts with the same seed for each sample, so a failure can be repeated and
    // adding a sample leaves the mutations of the others as they were.
    std::mt19937 rng(20261217);
    int finished = 0;
    for (int i = 0; i < 1000; ++i) {
      const std::string mutated = Mutate(sample.reply, rng);
      try {
        sample.reader(mutated);
        // Counts readers that returned, even if they filled the record only in part or with
        // defaults.
        ++finished;
      } catch (const std::exception&) {
      } catch (...) {
        ADD_FAILURE() << sample.name << ": a non-standard exception for " << mutated;
      }
    }
    // The mutations must reach the readers, not only the parser.
    EXPECT_GT(finished, 50) << sample.name;
  }
}

}  // namespace
