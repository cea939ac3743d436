/*
 * Checks reading and writing UTF-8 files in a real directory: the returned text, the status
 * string, the bytes on disk and the file mode. The fixture gives each test its own temporary
 * directory, creates raw input with Put and reads raw output with Bytes, so neither goes through
 * the functions under test. Several tests pass the text on to XmlDoc to see that it parses.
 */
#include "base/xml/xml_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "base/xml/xml_doc.h"

namespace {

class XmlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X with a unique suffix, so the template has to be a writable
    // array.
    char tmpl[] = "/tmp/xml_file_testXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Each byte is widened on its own, which is right for ASCII paths such as these but would garble
  // multi-byte names.
  std::wstring Path(const char* name) const {
    const std::string p = dir_ + "/" + name;
    return std::wstring(p.begin(), p.end());
  }
  std::string Bytes(const char* name) const {
    std::ifstream f(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the caller reads it.
  void Put(const char* name, const std::string& bytes) const {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }

  std::string dir_;
};

TEST_F(XmlFileTest, EmptyFileReadsAndParsesWithStatus) {
  Put("empty.xml", "");
  // The junk shows that the text is replaced rather than appended to.
  std::wstring text = L"junk", status;
  ASSERT_TRUE(ReadTextFileUtf8(Path("empty.xml"), &text, &status));
  EXPECT_EQ(text, L"");
  XmlDoc doc;
  doc.SetDocText(text);
  doc.SetResult(status);
  EXPECT_FALSE(doc.ParseDocument());
  EXPECT_EQ(doc.GetResult(), L"0 bytes to 0 wide chars, Empty document");
}

TEST_F(XmlFileTest, MissingFileGivesTheSystemMessage) {
  std::wstring text = L"junk", status;
  EXPECT_FALSE(ReadTextFileUtf8(Path("nope.xml"), &text, &status));
  EXPECT_EQ(text, L"");
  EXPECT_EQ(status, L"No such file or directory");
  // The parent directory does not exist, and the write reports that instead of creating it.
  EXPECT_FALSE(WriteTextFileUtf8(Path("no/such/dir.xml"), L"<a/>", &status));
  EXPECT_EQ(status, L"No such file or directory");
}

TEST_F(XmlFileTest, Utf8RoundTripWhateverTheDeclarationSays) {
  const std::wstring text =
      L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<zxgdata sort=\"代码,名称,涨幅\"/>\r\n";
  std::wstring status;
  ASSERT_TRUE(WriteTextFileUtf8(Path("w.xml"), text, &status));
  const std::string bytes = Bytes("w.xml");
  EXPECT_EQ(status, L"68 wide chars to " + std::to_wstring(bytes.size()) + L" bytes");
  // UTF-8, no byte-order mark, each Chinese character three bytes.
  EXPECT_EQ(bytes.substr(0, 5), "<?xml");
  EXPECT_NE(bytes.find("\xe4\xbb\xa3\xe7\xa0\x81"), std::string::npos);  // 代码
  // Of the 68 characters 6 are Chinese: 62 single bytes plus 18 give 80 bytes.
  EXPECT_EQ(bytes.size(), 68u - 6 + 6 * 3);
  std::wstring back;
  ASSERT_TRUE(ReadTextFileUtf8(Path("w.xml"), &back, &status));
  EXPECT_EQ(back, text);
  EXPECT_EQ(status, std::to_wstring(bytes.size()) + L" bytes to 68 wide chars");
  XmlDoc doc;
  doc.SetDocText(back);
  ASSERT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement(L"zxgdata"));
  EXPECT_EQ(doc.GetAttrib(L"sort"), L"代码,名称,涨幅");
}

TEST_F(XmlFileTest, ByteOrderMarkAndBadBytesDoNotStopTheParse) {
  Put("bom.xml", "\xef\xbb\xbf<a x=\"1\"/>");
  std::wstring text;
  ASSERT_TRUE(ReadTextFileUtf8(Path("bom.xml"), &text));
  XmlDoc doc;
  doc.SetDocText(text);
  // The parse has to work whether or not the reader drops the mark; the text itself is not
  // checked.
  EXPECT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement(L"a"));
  EXPECT_EQ(doc.GetAttrib(L"x"), L"1");

  // GBK bytes are not UTF-8: they are replaced, the structure survives.
  Put("gbk.xml", "<a x=\"\xd6\xd0\xce\xc4\"><b/></a>");
  ASSERT_TRUE(ReadTextFileUtf8(Path("gbk.xml"), &text));
  doc.SetDocText(text);
  EXPECT_TRUE(doc.ParseDocument());
  ASSERT_TRUE(doc.FindElement(L"a"));
  // The replacement characters are not spelled out, so a non-empty value is enough.
  EXPECT_FALSE(doc.GetAttrib(L"x").empty());
  EXPECT_TRUE(doc.FindChildElement(L"b"));
}

TEST_F(XmlFileTest, WriteReplacesAtomicallyWithTheRequestedMode) {
  std::wstring status;
  ASSERT_TRUE(WriteTextFileUtf8(Path("s.xml"), L"<old/>", &status));
  // The file exists by now, so the requested mode has to hold for a replacement too.
  ASSERT_TRUE(WriteTextFileUtf8(Path("s.xml"), L"<new/>", &status, nullptr, 0600));
  EXPECT_EQ(Bytes("s.xml"), "<new/>");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/s.xml").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left behind.
  EXPECT_EQ(std::system(("test $(ls -A '" + dir_ + "' | wc -l) -eq 1").c_str()), 0);
  // A backslash path names the same file.
  const std::string p = dir_ + "\\s.xml";
  // Empty text is a valid write and leaves an empty file, not the former contents.
  ASSERT_TRUE(WriteTextFileUtf8(std::wstring(p.begin(), p.end()), L"", &status));
  EXPECT_EQ(Bytes("s.xml"), "");
  EXPECT_EQ(status, L"0 wide chars to 0 bytes");
}

}  // namespace
