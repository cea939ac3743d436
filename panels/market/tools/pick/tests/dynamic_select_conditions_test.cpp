// The dynamic-selection page's reading of its web form's conditions: which call texts become a
// request, and the body each gives (the first page of 200, the form's other members unchanged,
// its Chinese texts intact); paging rewrites only the page.
#include <gtest/gtest.h>

#include <string>

#include "panels/market/tools/pick/dynamic_select_conditions.h"

namespace dynamic_select {
namespace {

// In the first case the form's page "7" and pageSize "20" are texts; they come out as the numbers
// 1 and 200, while the nested zb object passes through. The expected bodies list their members in
// name order and end in a newline, because the comparison is exact to the last character.
TEST(DynamicSelectConditionsTest, CallTextsGiveTheirBodyOrNone) {
  const struct {
    const char* name;
    std::string json;
    const wchar_t* body;  // null: refused
  } cases[] = {
      {"valid conditions", R"({"type":"dynamicStock","data":{"showField":["price"],"page":"7","pageSize":"20","zb":{"k":1}}})",
       L"{\"page\":1,\"pageSize\":200,\"showField\":[\"price\"],\"zb\":{\"k\":1}}\n"},
      {"Chinese texts kept", R"({"type":"dynamicStock","data":{"showField":"行业","page":3,"pageSize":50}})",
       L"{\"page\":1,\"pageSize\":200,\"showField\":\"行业\"}\n"},
      {"no showField", R"({"type":"dynamicStock","data":{"page":1,"pageSize":200}})", nullptr},
      {"no page", R"({"type":"dynamicStock","data":{"showField":1,"pageSize":200}})", nullptr},
      {"another type", R"({"type":"dynamicFund","data":{"showField":1,"page":1,"pageSize":200}})", nullptr},
      {"type not a text", R"({"type":["dynamicStock"],"data":{"showField":1,"page":1,"pageSize":200}})", nullptr},
      {"data an array", R"({"type":"dynamicStock","data":[{"showField":1,"page":1,"pageSize":200}]})", nullptr},
      {"an array", R"([{"type":"dynamicStock"}])", nullptr},
      {"not JSON", R"({"type":"dynamicStock","data":{"showField":1,)", nullptr},
      {"empty", "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json::Value conditions(Json::objectValue);
    // A marker that no case's JSON holds. It survives only if ReadSelectConditions leaves its
    // target alone on refusal, and it must be gone after an accepted call, since no expected body
    // contains it.
    conditions["previous"] = true;
    const bool accepted = ReadSelectConditions(c.json, &conditions);
    EXPECT_EQ(c.body != nullptr, accepted);
    if (c.body) {
      EXPECT_EQ(std::wstring(c.body), SelectBody(conditions));
    } else {
      EXPECT_TRUE(conditions["previous"].asBool()) << "a refused call replaced the kept conditions";
    }
  }
}

// The form's pageSize of 9 has already become 200 when the conditions are read, so after
// SetSelectPage the body shows page 2 with 200 still in place.
TEST(DynamicSelectConditionsTest, PagingRewritesOnlyThePage) {
  Json::Value conditions;
  ASSERT_TRUE(ReadSelectConditions(R"({"type":"dynamicStock","data":{"showField":"a","page":1,"pageSize":9}})",
                                   &conditions));
  SetSelectPage(&conditions, 2);
  EXPECT_EQ(L"{\"page\":2,\"pageSize\":200,\"showField\":\"a\"}\n", SelectBody(conditions));
}

}  // namespace
}  // namespace dynamic_select
