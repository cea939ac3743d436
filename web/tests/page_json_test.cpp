// The bounded reader of page command texts: which texts it takes and how it reads them, where
// its size and nesting caps fall, and that a refused text leaves nothing behind for the next.
#include <gtest/gtest.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "web/page_json.h"

namespace web_json {
namespace {

// The parsed value as compact JSON, or "refused" when the reader refused the text.
std::string Read(const std::string& text) {
  Json::Value root(Json::objectValue);
  root["stale"] = 1;
  if (!ParsePageJson(text, &root)) return root.isNull() ? "refused" : "refused, root not null";
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  return Json::writeString(writer, root);
}

// |depth| arrays, one inside the other, around |inner|.
std::string Nested(int depth, const std::string& inner) {
  return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// |depth| objects, one inside the other: {"a":{"a":{}}}.
std::string NestedObjects(int depth) {
  std::string text;
  for (int i = 1; i < depth; ++i) text += "{\"a\":";
  return text + "{}" + std::string(static_cast<size_t>(depth - 1), '}');
}

// A JSON string of exactly |bytes| bytes, quotes included.
std::string StringOfLength(size_t bytes) { return "\"" + std::string(bytes - 2, 'a') + "\""; }

TEST(PageJsonTest, TakesAndRefusesTextsAsThePagesHaveAlwaysSentThem) {
  const struct {
    std::string text;
    std::string read;
  } kCases[] = {
      {R"({"type":"get_data","data":{"n":-12,"x":1.5,"s":"\u00e9"}})",
       R"({"data":{"n":-12,"s":"\u00e9","x":1.5},"type":"get_data"})"},
      {R"("only a string")", R"("only a string")"},
      {"  7  ", "7"},
      {"\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},
      {"// a comment\n{\"a\":1 /* another */}", R"({"a":1})"},
      {R"({"a":1} and text after it)", R"({"a":1})"},
      {R"([1,2,])", "[1,2]"},
      {R"({"a":1,})", R"({"a":1})"},
      {R"({"a":1,"a":2})", R"({"a":2})"},
      {R"([18446744073709551615,-9223372036854775808,1e3])", "[18446744073709551615,-9223372036854775808,1000.0]"},
      {"", "refused"},
      {"   ", "refused"},
      {"{", "refused"},
      {R"({"a":1,)", "refused"},
      {R"({'a':1})", "refused"},
      {R"({a:1})", "refused"},
      {R"({1:1})", "refused"},
      {R"([1,,2])", "refused"},
      {"[NaN]", "refused"},
      {"[Infinity]", "refused"},
      {R"(["\ud800"])", "refused"},
      {R"(["\x"])", "refused"},
      {"[1e400]", "refused"},
  };
  for (const auto& c : kCases) EXPECT_EQ(c.read, Read(c.text)) << c.text;
}

TEST(PageJsonTest, CapsFallOnTheirLimits) {
  const struct {
    std::string what;
    std::string text;
    bool taken;
  } kCases[] = {
      {"arrays at the depth limit", Nested(kMaxPageJsonDepth, ""), true},
      {"arrays one deeper", Nested(kMaxPageJsonDepth + 1, ""), false},
      {"a number inside arrays one short of the limit", Nested(kMaxPageJsonDepth - 1, "1"), true},
      {"a number inside arrays at the limit", Nested(kMaxPageJsonDepth, "1"), false},
      {"objects at the depth limit", NestedObjects(kMaxPageJsonDepth), true},
      {"objects one deeper", NestedObjects(kMaxPageJsonDepth + 1), false},
      {"a text of the size limit", StringOfLength(kMaxPageJsonBytes), true},
      {"a text one byte longer", StringOfLength(kMaxPageJsonBytes + 1), false},
      {"a valid text made too long by blanks", "1" + std::string(kMaxPageJsonBytes, ' '), false},
  };
  for (const auto& c : kCases) {
    Json::Value root(Json::arrayValue);
    root.append(1);
    EXPECT_EQ(c.taken, ParsePageJson(c.text, &root)) << c.what;
    if (!c.taken) {
      EXPECT_TRUE(root.isNull()) << c.what;
    }
  }
}

// A refusal halfway through a text, or past the nesting cap, must not leak into the next read.
TEST(PageJsonTest, ARefusedTextLeavesNothingForTheNext) {
  const std::string refused[] = {Nested(kMaxPageJsonDepth + 1, ""), R"({"a":[1,2,{"b":)", "[1,,2]"};
  for (const std::string& bad : refused) {
    Json::Value root;
    ASSERT_FALSE(ParsePageJson(bad, &root)) << bad;
    EXPECT_EQ(R"({"c":[3]})", Read(R"({"c":[3]})")) << "after " << bad;
    EXPECT_EQ("[[1]]", Read(Nested(2, "1"))) << "after " << bad;
  }
}

TEST(PageJsonTest, ThreadsReadAtOnce) {
  std::vector<std::string> results(4);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < results.size(); ++t) {
    threads.emplace_back([t, &results] {
      std::string last;
      for (int i = 0; i < 200; ++i) {
        const std::string text = "{\"t\":" + std::to_string(t) + ",\"i\":" + std::to_string(i) + "}";
        last = Read(i % 3 ? text : Nested(kMaxPageJsonDepth + 1, ""));
        if (i % 3 && last != "{\"i\":" + std::to_string(i) + ",\"t\":" + std::to_string(t) + "}") return;
        if (!(i % 3) && last != "refused") return;
      }
      results[t] = "done";
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (const std::string& result : results) EXPECT_EQ("done", result);
}

}  // namespace
}  // namespace web_json
