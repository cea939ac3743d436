/*
 * Exercises the editing calls of XmlDoc in two ways: by comparing the whole text byte for byte
 * after a chain of edits, and by reading elements back through the index. The edits work on the
 * cursor, so the order of AddElement, EnterElement and LeaveElement decides where each new element
 * lands. Dump walks a document recursively, and its output for the edited document is compared
 * with that of a second document parsed from the same text.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/xml/xml_doc.h"

namespace {

const wchar_t kDecl[] = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// A dump of every element (level, name, attributes a/b/x/v, data) through the cursor, used to
// check that edited indexes agree with a fresh parse of the edited text.
void Dump(XmlDoc* doc, int level, std::wstring* out) {
  // FindElement steps to the next sibling, so the loop ends after the last one. LeaveElement makes
  // the entered element current again, and the next find goes on from there.
  while (doc->FindElement()) {
    *out += std::to_wstring(level) + L":" + doc->GetNodeName() + L"[" + doc->GetAttrib(L"a") +
            L"|" + doc->GetAttrib(L"x") + L"]=" + doc->GetData() + L"\n";
    doc->EnterElement();
    Dump(doc, level + 1, out);
    doc->LeaveElement();
  }
}

TEST(XmlEditTest, NewDocumentGoldenBytes) {
  XmlDoc doc;
  doc.SetDocText(kDecl);
  doc.SetResult(L"");
  // There is no root element yet, so the result is not asserted; AddElement then appends at the
  // end of the text.
  doc.ParseDocument();
  ASSERT_TRUE(doc.AddElement(L"r"));
  EXPECT_EQ(doc.GetDocText(), std::wstring(kDecl) + L"<r/>\r\n");
  ASSERT_TRUE(doc.EnterElement());
  // EnterElement left no current child, so c goes into r, whose <r/> has to be split into a start
  // tag and an end tag.
  ASSERT_TRUE(doc.AddElement(L"c"));
  EXPECT_EQ(doc.GetDocText(), std::wstring(kDecl) + L"<r>\r\n<c/>\r\n</r>\r\n");

  // The shape the settings store writes: attributes on the root, children with text.
  XmlDoc d;
  d.SetDocText(kDecl);
  d.SetResult(L"");
  d.ParseDocument();
  d.AddElement(L"userdata");
  ASSERT_TRUE(d.SetAttribute(d.CurrentPos(), L"count", L"2"));
  ASSERT_TRUE(d.SetAttribute(d.CurrentPos(), L"crt_user", L"a\"<b>'&"));
  d.EnterElement();
  d.AddElement(L"useritem");
  d.EnterElement();
  d.AddElement(L"id");
  d.SetData(d.CurrentPos(), L"100");
  d.AddElement(L"name");
  d.SetData(d.CurrentPos(), L"张三 <&>");
  d.AddElement(L"pwd");
  // Empty data still turns <pwd/> into <pwd></pwd>.
  d.SetData(d.CurrentPos(), L"");
  d.LeaveElement();
  d.AddElement(L"useritem");
  d.EnterElement();
  d.AddElement(L"id");
  d.SetData(d.CurrentPos(), L"7");
  d.LeaveElement();
  // Back on userdata, which stays current: the find further down has no later sibling to go to and
  // leaves the cursor here.
  d.LeaveElement();
  EXPECT_EQ(d.GetDocText(), std::wstring(kDecl) +
                                L"<userdata count=\"2\" crt_user=\"a&quot;&lt;b&gt;&apos;&amp;\">\r\n"
                                L"<useritem>\r\n"
                                L"<id>100</id>\r\n"
                                L"<name>张三 &lt;&amp;&gt;</name>\r\n"
                                L"<pwd></pwd>\r\n"
                                L"</useritem>\r\n"
                                L"<useritem>\r\n"
                                L"<id>7</id>\r\n"
                                L"</useritem>\r\n"
                                L"</userdata>\r\n");
  // The edited index reads back what a fresh parse reads.
  ASSERT_TRUE(d.FindElement(L"userdata") || d.GetNodeName() == L"userdata");
  EXPECT_EQ(d.GetAttrib(L"crt_user"), L"a\"<b>'&");
  XmlDoc again;
  again.SetDocText(d.GetDocText());
  again.SetResult(L"");
  ASSERT_TRUE(again.ParseDocument());
  ASSERT_TRUE(again.FindElement(L"userdata"));
  EXPECT_EQ(again.GetAttrib(L"crt_user"), L"a\"<b>'&");
  again.EnterElement();
  again.FindElement(L"useritem");
  again.EnterElement();
  again.FindElement(L"name");
  EXPECT_EQ(again.GetData(), L"张三 <&>");
}

TEST(XmlEditTest, EditsOfAParsedDocumentShiftTheIndex) {
  XmlDoc doc;
  doc.SetDocText(L"<r a='old' >\r\n  <p x=\"1\"/>\r\n  <q>data</q>\r\n  <s></s>\r\n</r>");
  ASSERT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement(L"r"));
  // Positions number index entries, not text offsets, so r and p stay valid while the edits move
  // the text.
  const int32_t r = doc.CurrentPos();
  ASSERT_TRUE(doc.SetAttribute(r, L"a", L"much longer value"));
  // x is absent, so it goes behind the last attribute and before the blank that precedes '>'.
  ASSERT_TRUE(doc.SetAttribute(r, L"x", L"new"));
  doc.EnterElement();
  ASSERT_TRUE(doc.FindElement(L"p"));
  const int32_t p = doc.CurrentPos();
  ASSERT_TRUE(doc.SetData(p, L"was empty"));
  ASSERT_TRUE(doc.FindElement(L"q"));
  ASSERT_TRUE(doc.SetData(doc.CurrentPos(), L""));
  ASSERT_TRUE(doc.AddElement(L"t"));  // after q, stepping over the blanks before <s>
  ASSERT_TRUE(doc.SetAttribute(doc.CurrentPos(), L"a", L"1"));
  ASSERT_TRUE(doc.FindElement(L"s"));
  doc.EnterElement();
  ASSERT_TRUE(doc.AddElement(L"u"));  // into a start tag directly followed by its end tag
  EXPECT_EQ(doc.GetDocText(),
            L"<r a=\"much longer value\" x=\"new\" >\r\n  <p x=\"1\">was empty</p>\r\n"
            L"  <q></q>\r\n  <t a=\"1\"/>\r\n<s>\r\n<u/>\r\n</s>\r\n</r>");
  EXPECT_FALSE(doc.SetData(r, L"refused: has children"));
  // Position 0 stands for the document, not an element, so both setters refuse it.
  EXPECT_FALSE(doc.SetData(0, L"x"));
  EXPECT_FALSE(doc.SetAttribute(0, L"a", L"x"));
  EXPECT_EQ(doc.GetElementData(p), L"was empty");
  EXPECT_EQ(doc.GetNodeAttribute(r, L"x"), L"new");

  // The index after the edits is the index of a fresh parse.
  std::wstring edited;
  {
    XmlDoc fresh;
    fresh.SetDocText(doc.GetDocText());
    fresh.SetResult(L"");
    ASSERT_TRUE(fresh.ParseDocument());
    Dump(&fresh, 0, &edited);
  }
  EXPECT_EQ(edited,
            L"0:r[much longer value|new]=\n1:p[|1]=was empty\n1:q[|]=\n1:t[1|]=\n1:s[|]=\n2:u[|]=\n");
  std::wstring live;
  // Without the reset the walk would go on from u, where the last edit left the cursor.
  doc.ResetPos();
  Dump(&doc, 0, &live);
  EXPECT_EQ(live, edited);
}

TEST(XmlEditTest, SetAttributeWithoutCurrentElementIsRefused) {
  XmlDoc doc;
  doc.SetDocText(L"<r/>");
  ASSERT_TRUE(doc.ParseDocument());
  // Entry 1 exists after the parse, but nothing has made an element current yet, and the refusal
  // depends on that.
  EXPECT_FALSE(doc.SetAttribute(1, L"a", L"1"));
  ASSERT_TRUE(doc.FindElement());
  EXPECT_TRUE(doc.SetAttribute(1, L"a", L"1"));
  EXPECT_EQ(doc.GetDocText(), L"<r a=\"1\"/>");
}

}  // namespace
