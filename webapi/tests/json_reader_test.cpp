// Narrow text members: the copy of plain ASCII must read exactly as the code-page conversion does.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "base/text/encoding.h"
#include "webapi/json_reader.h"

namespace {

// Holds GetAnsiString to the result of reading the member as wide text and converting it, for
// ASCII, Chinese and empty text and for text with an embedded NUL. The closing checks pin fixed
// results.
TEST(JsonReaderTest, AnsiTextReadsAsTheConversionWhetherCopiedOrConverted) {
  struct Case {
    const char* json;
    const char* why;
  };
  const Case cases[] = {
      {R"({"t":"600000 ABC"})", "plain ASCII"},
      {R"({"t":"\u6d66\u53d1\u94f6\u884c"})", "Chinese text"},
      {R"({"t":"AB\u0000CD"})", "ASCII with a NUL inside"},
      {R"({"t":"\u6d66\u0000\u53d1"})", "Chinese text with a NUL inside"},
      {R"({"t":""})", "empty text"},
  };
  for (const Case& c : cases) {
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(c.json).HasParseError()) << c.why;
    EXPECT_EQ(webjson::GetAnsiString(doc, "t"), WideToAnsi(webjson::GetWString(doc, "t"))) << c.why;
  }

  rapidjson::Document doc;
  doc.Parse(R"({"t":"AB\u0000CD","n":12,"z":null})");
  // The text ends at the embedded NUL, so CD is lost. A number, a null and an absent member read
  // as empty text.
  EXPECT_EQ(webjson::GetAnsiString(doc, "t"), "AB");
  EXPECT_EQ(webjson::GetAnsiString(doc, "n"), "");
  EXPECT_EQ(webjson::GetAnsiString(doc, "z"), "");
  EXPECT_EQ(webjson::GetAnsiString(doc, "absent"), "");
}

}  // namespace
