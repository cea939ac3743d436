/*
 * Pins what the parser accepts, which message it leaves and what can still be read afterwards.
 * Most tests follow one path: set the text, parse, then move the cursor with FindElement and
 * EnterElement before reading names, attributes or data. A failed parse does not end a test, since
 * the recognised elements stay in the index. The last test calls the two static text conversions
 * without a document.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/xml/xml_doc.h"

namespace {

// Offsets in the messages count from 0. In <a><b></a> the end tag starts at 6 but is reported as
// 7, one past its '<', while start tag b is reported at its '<', 3. The "No start tag" message
// uses the '<' of the end tag, as in <a></b></a> with offset 3.
struct ParseCase {
  const wchar_t* text;
  bool ok;
  const wchar_t* result;
};

// Malformed inputs: only the first message of the element parser survives, and "No root
// element" / "Root element has sibling" replace it.
const ParseCase kParseCases[] = {
    {L"", false, L"Empty document"},
    {L"<a/>", true, L""},
    {L"<a></a>", true, L""},
    {L"<a/><b/>", false, L"Root element has sibling"},
    {L"<a><b></a>", false, L"End tag 'a' at offset 7 does not match start tag 'b' at offset 3"},
    {L"</a>", false, L"No root element"},
    {L"  \r\n<!-- only a comment -->", false, L"No root element"},
    {L"<a></b></a>", false, L"No start tag for end tag 'b' at offset 3"},
    {L"<a><b></c></a>", false, L"No start tag for end tag 'c' at offset 6"},
    {L"<a>", false, L"Element 'a' at offset 0 not ended"},
    {L"<a><b><c>", false, L"Root element has sibling"},  // all three end up top-level
    {L"<a><b><c></a>", false, L"End tag 'a' at offset 10 does not match start tag 'c' at offset 6"},
    {L"<a><1/></a>", false, L"Incorrect tag name character at offset 3"},
    {L"<a>< b/></a>", false, L"Incorrect tag name character at offset 3"},
    {L"<a><!x></a>", false, L"Incorrect ! tag at offset 3"},
    {L"<a><!-x></a>", false, L"Incorrect comment tag at offset 3"},
    {L"<a><![x]></a>", false, L"Incorrect tag at offset 3"},
    {L"<a><!-- c </a>", false, L"Comment at offset 3 unterminated"},
    {L"<a><!-- c -- ></a>", false, L"Comment at offset 3 unterminated"},
    {L"<a><![CDATA[x</a>", false, L"CDATA Section at offset 3 unterminated"},
    {L"<a><?pi </a>", false, L"Processing instruction at offset 3 unterminated"},
    {L"<a></a", false, L"Element end tag at offset 3 unterminated"},
    {L"<a><b x='>'", false, L"Element tag at offset 3 unterminated"},
    {L"<a><", false, L"tag at offset 3 unterminated"},
    {L"<a><!DOCTYPE a [<!ELEMENT a (b)></a>", false, L"Doctype at offset 3 unterminated"},
    {L"<!DOCTYPE a [<!ELEMENT a (b)>", false, L"No root element"},
    {L"<a/><!ENTITY x 'y>'", false, L"Doctype at offset 4 unterminated"},
    {L"<!DOCTYPE a [<!ELEMENT a (#PCDATA)> <!-- ] > -->]><a/>", true, L""},
    {L"<a x='>' y=\"'\"/>", true, L""},
    {L"<a x=1/>", false, L"Element 'a' at offset 0 not ended"},  // the '/' belongs to the value
    {L"<a x=1/></a>", true, L""},
    {L"<a x=\"1\"/>", true, L""},
    {L"<a x=1 />", true, L""},
    {L"\xFEFF<?xml version=\"1.0\"?>\r\n<a/>", true, L""},
    {L"<a><![CDATA[ </b> ]]></a>", true, L""},
    {L"<a>text & more < </a>", false, L"Incorrect tag name character at offset 15"},
};

TEST(XmlParseTest, MessagesAndResults) {
  for (const auto& c : kParseCases) {
    SCOPED_TRACE(c.text);
    XmlDoc doc;
    doc.SetDocText(c.text);
    // The status is cleared so that the expected text is the parse message alone.
    doc.SetResult(L"");
    EXPECT_EQ(doc.ParseDocument(), c.ok);
    EXPECT_EQ(doc.GetResult(), c.result);
  }
}

// A NUL inside a tag name is part of the name; matching must not run past the shorter name.
TEST(XmlParseTest, NulInsideATagName) {
  XmlDoc doc;
  // The explicit length 8 keeps the NUL; without it the string would stop after <a.
  doc.SetDocText(std::wstring(L"<a\0></a>", 8));
  EXPECT_FALSE(doc.ParseDocument());
  // The start tag's name is two characters long, 'a' and NUL, so the one-character end name is too
  // short to match it.
  EXPECT_EQ(doc.GetResult(), L"No start tag for end tag 'a' at offset 4");
  EXPECT_FALSE(doc.FindElement(L"a"));
}

// A long end-tag name (downloaded files are outside input) is looked up in one pass, not
// prefix by prefix; a long name that does match an open element still closes it.
TEST(XmlParseTest, LongEndTagNames) {
  // A '[' may end a name, so each of the 4194304 brackets would offer another prefix to look up.
  // The longest open name here is r, with one character, which stops the lookup after prefix
  // length 1.
  const std::wstring brackets(1 << 22, L'[');
  XmlDoc doc;
  doc.SetDocText(L"<r></a" + brackets + L"></r>");
  doc.SetResult(L"");
  EXPECT_FALSE(doc.ParseDocument());
  EXPECT_EQ(doc.GetResult(), L"No start tag for end tag 'a" + brackets + L"' at offset 3");

  const std::wstring name = L"a" + std::wstring(64, L'[');
  // The prefix a, followed by '[', matches the outermost element. Both b are still open then: the
  // message names the innermost, at offset 6, and the end tag starting at 9 is reported as 10.
  doc.SetDocText(L"<a><b><b></" + name + L">");
  doc.SetResult(L"");
  EXPECT_FALSE(doc.ParseDocument());
  EXPECT_EQ(doc.GetResult(),
            L"End tag '" + name + L"' at offset 10 does not match start tag 'b' at offset 6");
  ASSERT_TRUE(doc.FindElement(L"a"));
  // Both b stayed below a, so a has no sibling.
  EXPECT_FALSE(doc.FindElement());
}

TEST(XmlParseTest, ReadStatusIsKeptInFrontOfTheParseMessage) {
  XmlDoc fresh;
  // The constructor already parses the empty text, which leaves this message.
  EXPECT_EQ(fresh.GetResult(), L"Empty document");

  XmlDoc doc;
  doc.SetDocText(L"<a/><b/>");
  // The status has to be set before the parse, which picks it up at its start and joins its own
  // message to it with a comma.
  doc.SetResult(L"8 bytes to 8 wide chars");
  EXPECT_FALSE(doc.ParseDocument());
  EXPECT_EQ(doc.GetResult(), L"8 bytes to 8 wide chars, Root element has sibling");
  doc.SetDocText(L"<a/>");
  doc.SetResult(L"4 bytes to 4 wide chars");
  EXPECT_TRUE(doc.ParseDocument());
  EXPECT_EQ(doc.GetResult(), L"4 bytes to 4 wide chars");
}

TEST(XmlParseTest, IllFormedDocumentsStayReadable) {
  XmlDoc doc;
  doc.SetDocText(L"<a/><b/>");
  doc.SetResult(L"");
  EXPECT_FALSE(doc.ParseDocument());
  // Both top-level elements remain linked as siblings, although the document is rejected for
  // having two.
  ASSERT_TRUE(doc.FindElement());
  EXPECT_EQ(doc.GetNodeName(), L"a");
  ASSERT_TRUE(doc.FindElement());
  EXPECT_EQ(doc.GetNodeName(), L"b");
  EXPECT_FALSE(doc.FindElement());

  // The unclosed b is closed at its start tag; its child moves up beside it.
  doc.SetDocText(L"<r><a><b><c>x</c></a><d/></r>");
  EXPECT_FALSE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.EnterElement());
  std::wstring names;
  while (doc.FindElement()) names += doc.GetNodeName() + L";";
  // c is not seen at this level: it moved out of b but is still inside a.
  EXPECT_EQ(names, L"a;d;");
  // The cursor stands on d and a find goes forward, so getting back to a needs a reset.
  doc.ResetPos();
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(L"a"));
  ASSERT_TRUE(doc.EnterElement());
  names.clear();
  while (doc.FindElement()) names += doc.GetNodeName() + L"=" + doc.GetData() + L";";
  // b now ends at its start tag and has no data, while c keeps its x.
  EXPECT_EQ(names, L"b=;c=x;");
}

TEST(XmlParseTest, FindMovesForwardOnlyAndMatchesWholeNames) {
  XmlDoc doc;
  doc.SetDocText(L"<r><id>1</id><name>n</name><idx>2</idx><id>3</id><x/></r>");
  ASSERT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement(L"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(L"name"));
  ASSERT_TRUE(doc.FindElement(L"id"));  // skips idx, finds the later id
  EXPECT_EQ(doc.GetData(), L"3");
  // The one name element lies before the second id, out of reach of a forward search.
  EXPECT_FALSE(doc.FindElement(L"name"));
  EXPECT_EQ(doc.GetData(), L"3");  // a failed find changes nothing
  EXPECT_TRUE(doc.FindElement(L"x attr"));  // a blank after the name ends it
  EXPECT_FALSE(doc.FindElement(L"y"));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetNodeName(), L"r");
  // r is at the top level, so there is no parent to go to.
  EXPECT_FALSE(doc.LeaveElement());

  // FindChildElement moves only the child position.
  XmlDoc doc2;
  doc2.SetDocText(L"<r><a/><b>2</b></r>");
  ASSERT_TRUE(doc2.ParseDocument());
  // No element is current yet, so the search first makes r current and then looks among its
  // children.
  ASSERT_TRUE(doc2.FindChildElement(L"b"));
  EXPECT_EQ(doc2.GetNodeName(), L"r");
  EXPECT_EQ(doc2.GetElementData(doc2.ChildPos()), L"2");
  // The search goes on behind b, and a comes before it.
  EXPECT_FALSE(doc2.FindChildElement(L"a"));
  // Entering makes the found child current at once, without another find.
  ASSERT_TRUE(doc2.EnterElement());
  EXPECT_EQ(doc2.GetNodeName(), L"b");
}

TEST(XmlParseTest, AttributesAndData) {
  XmlDoc doc;
  doc.SetDocText(
      L"<r a=\"1\" b='two words' c=3 d e = \"&lt;&#65;&#x4E2D;&#0;&#;&nbsp;&#65\" dd=\"x\">"
      L"  lead &amp; <!-- gone --> tail<![CDATA[<raw>&amp;]]> <?pi?></r>");
  ASSERT_TRUE(doc.ParseDocument());
  EXPECT_EQ(doc.GetAttrib(L"a"), L"");  // nothing made current since the parse
  ASSERT_TRUE(doc.FindElement());
  // The tag mixes quoted and bare values, blanks around '=' and an attribute without a value,
  // which reads as empty. The lookup of dd must not stop at the shorter d. In e, the references
  // that are incomplete, unknown or zero stay as written, including the final &#65 without its
  // ';'.
  struct {
    const wchar_t* name;
    const wchar_t* value;
  } const attrs[] = {
      {L"a", L"1"},       {L"b", L"two words"},
      {L"c", L"3"},       {L"d", L""},
      {L"e", L"<A中&#0;&#;&nbsp;&#65"},
      {L"dd", L"x"},      {L"missing", L""},
  };
  for (const auto& a : attrs) EXPECT_EQ(doc.GetAttrib(a.name), a.value) << a.name;
  // The comment and the processing instruction drop out, and the CDATA content is taken raw, so
  // its &amp; stays. The single blank between the CDATA section and the processing instruction is
  // not part of the expected value.
  EXPECT_EQ(doc.GetData(), L"  lead &  tail<raw>&amp;");
  EXPECT_EQ(doc.GetNodeAttribute(0, L"a"), L"");

  doc.SetDocText(L"<r>  a &gt; b  </r>");
  ASSERT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement());
  // Blanks at both ends belong to the data and are not trimmed.
  EXPECT_EQ(doc.GetData(), L"  a > b  ");
  doc.SetDocText(L"<r><c/>text</r>");
  ASSERT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement());
  EXPECT_EQ(doc.GetData(), L"");  // has a child element
}

TEST(XmlParseTest, UnescapeTable) {
  // Whatever is not a complete, known reference comes back unchanged: upper-case names, a capital
  // X, missing digits, zero and surrogates. &#x1F600; just fits, with its ';' eight characters
  // after the '&'; in &#1234567; it is nine characters after.
  struct {
    const wchar_t* in;
    const wchar_t* out;
  } const cases[] = {
      {L"&lt;&amp;&gt;&apos;&quot;", L"<&>'\""},
      {L"&LT;", L"&LT;"},
      {L"&#65;", L"A"},
      {L"&#x41;&#X41;", L"A&#X41;"},
      {L"&#0;&#x0;", L"&#0;&#x0;"},
      {L"&#;&#x;", L"&#;&#x;"},
      {L"&#1234567;", L"&#1234567;"},  // no ';' within eight characters
      {L"&#x1F600;", L"\U0001F600"},
      {L"&#xD800;", L"&#xD800;"},
      {L"a & b", L"a & b"},
      {L"&", L"&"},
  };
  for (const auto& c : cases) {
    const std::wstring in = c.in;
    EXPECT_EQ(XmlDoc::UnescapeText(in.data(), in.size()), c.out) << c.in;
  }
  // Without the flag quotes stay as they are, which is enough for element data; attribute values
  // need the second form.
  EXPECT_EQ(XmlDoc::EscapeText(L"<a & 'b' \"c\">", 0), L"&lt;a &amp; 'b' \"c\"&gt;");
  EXPECT_EQ(XmlDoc::EscapeText(L"<a & 'b' \"c\">", XmlDoc::kEscapeQuotes),
            L"&lt;a &amp; &apos;b&apos; &quot;c&quot;&gt;");
}

}  // namespace
