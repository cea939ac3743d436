// The strategy article page's "user.info" argument, one table: what asks for an article, what
// carries its entry text, and what asks for nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "panels/market/picking/webpages/article_call.h"

namespace picking_webpages_test {
namespace {

using picking_webpages::ReadArticleCall;

// A createTimeLong of the wrong type costs only the entry text, while a missing or mistyped
// articleId costs the whole request. The id's sign does not matter: -4 is accepted.
TEST(ArticleCallTest, OnlyAnIntegerArticleIdAsksAndOnlyATextIsTheEntryText) {
  // 4294967296 is 2^32, so cutting it to 32 bits would give 0; the row expects a refusal instead.
  // In the same way 12.5 must not be rounded to an id.
  const struct {
    const char* name;
    std::string json;
    bool request;
    int32_t id;
    // An empty optional and an empty string are different answers: "" in the JSON is a text that
    // is present, a missing or numeric member is none.
    std::optional<std::string> entry;
  } cases[] = {
      {"id and text", R"({"params":{"articleId":123,"createTimeLong":"2026-12-18 09:30"}})", true, 123,
       "2026-12-18 09:30"},
      {"id alone", R"({"params":{"articleId":123}})", true, 123, std::nullopt},
      {"a number as the text", R"({"params":{"articleId":123,"createTimeLong":1766021400000}})", true, 123,
       std::nullopt},
      {"an empty text", R"({"params":{"articleId":7,"createTimeLong":""}})", true, 7, ""},
      {"more members", R"({"cmd":"x","params":{"title":"t","articleId":-4}})", true, -4, std::nullopt},
      {"no article id", R"({"params":{"createTimeLong":"2026-12-18"}})", false, 0, std::nullopt},
      {"no params", R"({"articleId":123})", false, 0, std::nullopt},
      {"params not an object", R"({"params":"articleId=123"})", false, 0, std::nullopt},
      {"id as text", R"({"params":{"articleId":"123"}})", false, 0, std::nullopt},
      {"id with a fraction", R"({"params":{"articleId":12.5}})", false, 0, std::nullopt},
      {"id past 32 bits", R"({"params":{"articleId":4294967296}})", false, 0, std::nullopt},
      {"id null", R"({"params":{"articleId":null}})", false, 0, std::nullopt},
      {"an array", R"([{"params":{"articleId":123}}])", false, 0, std::nullopt},
      {"not JSON", R"({"params":{"articleId":123)", false, 0, std::nullopt},
      {"empty", "", false, 0, std::nullopt},
      {"nested past the cap", std::string(200, '[') + std::string(200, ']'), false, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const picking_webpages::ArticleCall call = ReadArticleCall(c.json);
    EXPECT_EQ(c.request, call.request);
    // Compared only for a request, so the 0 in the refused rows is a filler and sets no rule for
    // article_id.
    if (c.request) { EXPECT_EQ(c.id, call.article_id); }
    // Checked for refused calls too: a valid createTimeLong without an articleId must not leave
    // its text behind.
    EXPECT_EQ(c.entry, call.entry_text);
  }
}

}  // namespace
}  // namespace picking_webpages_test
