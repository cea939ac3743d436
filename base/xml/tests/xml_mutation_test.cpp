/*
 * Runs the parser and the editing calls over a fixed pseudo-random sequence of damaged texts. A
 * sample layout is read from disk, changed by Mutate in each of 10000 rounds, parsed and walked. A
 * text that still parses is then edited through the cursor, and Walk over the live index has to
 * equal WalkFresh over the edited text. One generator feeds all rounds, so a round depends on
 * those before it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/xml/xml_doc.h"
#include "base/xml/xml_file.h"

namespace {

// Reads every element through the cursor; the output must be identical for an edited index
// and for a fresh parse of the edited text.
void Walk(XmlDoc* doc, int depth, std::wstring* out) {
  while (doc->FindElement()) {
    *out += std::to_wstring(depth) + doc->GetNodeName() + L"|" + doc->GetAttrib(L"name") + L"|" +
            doc->GetAttrib(L"q") + L"|" + doc->GetData() + L"\n";
    // The children are walked before the next sibling, so the lines come out in document order.
    if (doc->EnterElement()) {
      Walk(doc, depth + 1, out);
      doc->LeaveElement();
    }
  }
}

std::wstring WalkFresh(const std::wstring& text, bool* ok) {
  XmlDoc doc;
  doc.SetDocText(text);
  *ok = doc.ParseDocument();
  // The walk is done even after a failed parse, so the caller has to look at *ok as well.
  std::wstring out;
  Walk(&doc, 0, &out);
  return out;
}

std::wstring Mutate(std::wstring text, std::mt19937* rng) {
  static const wchar_t kPieces[] = L"<>/!?-[]\"'= \r\n&;#xCDEANa中";
  const int edits = 1 + static_cast<int>((*rng)() % 4);
  // An erase can empty the text, and the modulo by text.size() would then divide by zero.
  for (int i = 0; i < edits && !text.empty(); ++i) {
    const size_t at = (*rng)() % text.size();
    switch ((*rng)() % 4) {
      case 0:
        text.erase(at, 1 + (*rng)() % 8);
        break;
      case 1:
        // The - 1 keeps the literal's terminating NUL out of the choice.
        text.insert(at, 1, kPieces[(*rng)() % (sizeof kPieces / sizeof kPieces[0] - 1)]);
        break;
      case 2: {
        const size_t from = (*rng)() % text.size();
        text.insert(at, text.substr(from, 1 + (*rng)() % 16));
        break;
      }
      default:
        text[at] = kPieces[(*rng)() % (sizeof kPieces / sizeof kPieces[0] - 1)];
    }
  }
  return text;
}

TEST(XmlMutationTest, RandomMutationsOfALayoutParseOrFailCleanly) {
  std::wstring layout;
  ASSERT_TRUE(ReadTextFileUtf8(
      L"" QRVL_SOURCE_DIR L"/base/xml/tests/data/layout.xml", &layout));
  {
    bool ok = false;
    const std::wstring dump = WalkFresh(layout, &ok);
    ASSERT_TRUE(ok);
    SCOPED_TRACE(std::string(dump.begin(), dump.end()));
    ASSERT_NE(dump.find(L"2HorizontalLayout|title_bar"), std::wstring::npos);
    // The fields are depth with tag, name, q and data, so the empty field between the bars is the
    // absent q.
    ASSERT_NE(dump.find(L"3Text|hint||涨跌幅 > 5% 中"), std::wstring::npos);
    ASSERT_NE(dump.find(L"3RichEdit|notes||<b>raw</b> & text"), std::wstring::npos);
  }
  // The fixed seed repeats the sequence, so the i printed with a failure leads to the same text
  // again.
  std::mt19937 rng(20261217);
  int well_formed = 0;
  for (int i = 0; i < 10000; ++i) {
    const std::wstring text = Mutate(layout, &rng);
    XmlDoc doc;
    doc.SetDocText(text);
    const bool ok = doc.ParseDocument();
    std::wstring dump;
    Walk(&doc, 0, &dump);
    EXPECT_EQ(doc.GetResult().empty(), ok) << i;
    if (!ok) {
      // Edits on whatever was recognised must stay in bounds.
      while (doc.LeaveElement()) {
      }
      if (doc.FindElement()) {
        doc.SetAttribute(doc.CurrentPos(), L"q", L"v\"<");
        doc.EnterElement();
        doc.AddElement(L"added");
        doc.SetData(doc.CurrentPos(), L"d&");
      }
      continue;
    }
    ++well_formed;
    // Edit the parsed document, then compare the live index with a fresh parse.
    while (doc.LeaveElement()) {
    }
    // Walk ended on the root, which is still current; a find from there would look for a sibling
    // and fail.
    ASSERT_TRUE(doc.CurrentPos() != 0 || doc.FindElement());
    const int32_t root = doc.CurrentPos();
    ASSERT_TRUE(doc.SetAttribute(root, L"q", L"x'\"<&>" + std::to_wstring(i)));
    doc.EnterElement();
    if (doc.FindElement()) {
      doc.SetAttribute(doc.CurrentPos(), L"name", L"renamed");
      if (doc.EnterElement()) {
        doc.AddElement(L"added");
        doc.SetData(doc.CurrentPos(), L"new <data>");
        doc.LeaveElement();
      }
    }
    // If a child was found, tail goes right after it; otherwise it becomes the root's first child.
    doc.AddElement(L"tail");
    doc.SetData(doc.CurrentPos(), L"t");
    std::wstring live;
    doc.ResetPos();
    Walk(&doc, 0, &live);
    bool fresh_ok = false;
    EXPECT_EQ(live, WalkFresh(doc.GetDocText(), &fresh_ok)) << i;
    EXPECT_TRUE(fresh_ok) << i;
  }
  // The mutations must exercise both outcomes.
  EXPECT_GT(well_formed, 100);
  EXPECT_LT(well_formed, 9900);
}

}  // namespace
