/*
 * Checks template expansion, both the joined result and the tagged segments, along with parameter
 * handling and the date added to addresses. Each grammar case gets a fresh object, while the
 * parameter test reuses one to show what lasts between calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/util/date_number_format.h"
#include "base/util/param_template.h"

namespace {

// In "$12<$TOKEN$$>" the marker opens tag 12, "$TOKEN$" inserts abc and "$>" closes the segment.
// In "a$1<b$2x" the x after the digit is the fault: b is already in the result, but its segment
// was still open and is lost.
TEST(ParamTemplateTest, Grammar) {
  struct Case {
    const wchar_t* tmpl;
    std::wstring result;
    std::vector<std::pair<std::wstring, int>> segments;
  } cases[] = {
      {L"a/$TOKEN$/b", L"a/abc/b", {{L"a/abc/b", 0}}},
      {L"a/$MISSING$/b", L"a//b", {{L"a//b", 0}}},
      {L"100$$", L"100$", {{L"100$", 0}}},
      {L"x$1<mid$>y", L"xmidy", {{L"x", 0}, {L"mid", 1}, {L"y", 0}}},
      {L"$12<$TOKEN$$>", L"abc", {{L"abc", 12}}},
      {L"$user.id$-$_x1$", L"42-u", {{L"42-u", 0}}},
      {L"", L"", {}},
      // Errors stop the expansion; the open segment is dropped.
      {L"x$a-b$y", L"x", {}},
      {L"ab$", L"ab", {}},
      {L"ab$TOKEN", L"ab", {}},
      {L"a$1<b$2x", L"ab", {{L"a", 0}}},
      {L"a$1<b$>$?", L"ab", {{L"a", 0}, {L"b", 1}}},
      {L"$ TOKEN$", L"", {}},
  };
  for (const Case& c : cases) {
    CParamTemplate t;
    t.SetParam(L"TOKEN", L"abc");
    t.SetParamInt(L"user.id", 42);
    t.SetParam(L"_x1", L"u");
    std::vector<TemplateSegment> segments = t.Expand(c.tmpl);
    EXPECT_EQ(c.result, t.result()) << c.tmpl;
    // TemplateSegment has no equality operator, so the segments are compared as pairs of text and
    // tag.
    std::vector<std::pair<std::wstring, int>> got;
    for (const TemplateSegment& s : segments) got.emplace_back(s.text, s.tag);
    EXPECT_EQ(c.segments, got) << c.tmpl;
  }
}

TEST(ParamTemplateTest, Params) {
  CParamTemplate t;
  EXPECT_FALSE(t.SetParam(nullptr, L"x"));
  EXPECT_FALSE(t.SetParamInt(nullptr, 1));
  EXPECT_TRUE(t.SetParam(L"A", nullptr));
  EXPECT_TRUE(t.SetParam(L"B", L"1"));
  EXPECT_TRUE(t.SetParam(L"B", L"2"));  // replaces
  EXPECT_TRUE(t.SetParamInt(L"N", -7));
  // A gives "", B gives 2 and N gives -7. Then "$$" gives one '$', "$b$" is unknown and adds
  // nothing, and the final '$' has no partner.
  EXPECT_STREQ(L"[]2-7$", t.ExpandToStr(L"[$A$]$B$$N$$$$b$$"));  // the last lone '$' ends it
  // Names compare case-sensitively; values go in unencoded.
  t.SetParam(L"Q", L"a&b=c");
  // The lower-case q was not set, so it adds nothing before the "?".
  EXPECT_STREQ(L"?a&b=c", t.ExpandToStr(L"$q$?$Q$"));
  // A null template keeps the previous result.
  EXPECT_TRUE(t.Expand(nullptr).empty());
  EXPECT_EQ(L"?a&b=c", t.result());
}

TEST(ParamTemplateTest, AppendDateParam) {
  // Only the current date varies from run to run, so the expected addresses are built from it.
  const std::wstring today = std::to_wstring(GetTodayInt());
  EXPECT_EQ(L"http://h/p?date=" + today, AppendDateParam(L"http://h/p"));
  EXPECT_EQ(L"http://h/p?x=1&date=" + today, AppendDateParam(L"http://h/p?x=1"));
  EXPECT_EQ(L"http://h/p?date=1", AppendDateParam(L"http://h/p?date=1"));
  EXPECT_EQ(L"http://h/p?update=1", AppendDateParam(L"http://h/p?update=1"));
  EXPECT_EQ(L"about:blank", AppendDateParam(L"about:blank"));
}

}  // namespace
