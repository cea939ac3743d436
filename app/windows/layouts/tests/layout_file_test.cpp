// Layout files: what a file text reads as, what a saved layout looks like on disk, the bounds on
// what one file can give, and how a failed save leaves the file that was there.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/windows/layouts/layout_file_text.h"
#include "app/windows/layouts/layout_folder_listing.h"
#include "app/windows/layouts/layout_from_xml.h"
#include "base/files/file_ops.h"
#include "base/logging/log.h"
#include "base/text/encoding.h"

namespace multi_screen {

// Readable failure messages for whole-record comparisons.
void PrintTo(const WndInfo& w, std::ostream* os) {
  *os << "{panel " << w.cmd.panel_type << " no " << w.cmd.window_number << " name \""
      << WideToUtf8(w.cmd.layout_name) << "\" set " << w.cmd.set_code << " code \"" << WideToUtf8(w.cmd.code)
      << "\" opt " << w.cmd.option_type << " rect " << w.rect.left << "," << w.rect.top << "," << w.rect.right
      << "," << w.rect.bottom << " max " << w.maximised << " screen " << w.screen << " group " << w.group << "}";
}

// Lives outside the unnamed namespace so that argument-dependent lookup finds it when gtest
// compares whole vectors. A field added to WndInfo has to be added here too, or the round-trip
// tests will not notice its loss.
bool operator==(const WndInfo& a, const WndInfo& b) {
  return a.cmd.panel_type == b.cmd.panel_type && a.cmd.window_number == b.cmd.window_number &&
         a.cmd.layout_name == b.cmd.layout_name && a.cmd.set_code == b.cmd.set_code && a.cmd.code == b.cmd.code &&
         a.cmd.option_type == b.cmd.option_type && a.rect.left == b.rect.left && a.rect.top == b.rect.top &&
         a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom && a.maximised == b.maximised &&
         a.screen == b.screen && a.group == b.group;
}

namespace {

// A fresh folder under /tmp that is deleted with its contents when the object goes. The path ends
// in "/", as LayoutFilePath and the plain concatenations in the tests require.
class LayoutTempFolder {
 public:
  LayoutTempFolder() {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/qrvl_layouts_XXXXXX";
    path_ = ::mkdtemp(tmpl);
    path_ += "/";
  }
  ~LayoutTempFolder() { DeleteDirRecursive(Utf8ToWide(path_)); }
  std::wstring Wide() const { return Utf8ToWide(path_); }
  std::string Native() const { return path_; }

 private:
  std::string path_;
};

// Binary mode keeps the bytes exactly as stored. A file that cannot be opened reads as an empty
// string.
std::string ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Inserting a std::string writes its full size, so zero bytes inside |bytes| reach the file.
void WriteAllBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Lines the foundation logs while a test runs.
std::mutex g_layout_log_mutex;
// Global because the sink consists of plain functions with no object to carry state. Guarded by
// g_layout_log_mutex.
std::vector<std::wstring> g_layout_log;
bool LayoutLogEnabled(int) { return true; }
void LayoutLogWide(int, std::wstring text, const char*, int) {
  std::lock_guard<std::mutex> lock(g_layout_log_mutex);
  g_layout_log.push_back(std::move(text));
}
// Converts and forwards, so narrow and wide lines end up in one list and Has needs to search only
// that.
void LayoutLogNarrow(int, std::string text, const char*, int) { LayoutLogWide(0, AnsiToWide(text), nullptr, 0); }
const base::logging::LogSink kLayoutLogSink = {&LayoutLogEnabled, &LayoutLogWide, &LayoutLogNarrow};

// Collects log lines for as long as it lives. Captures must not overlap: a second one clears the
// shared list, and the first to be destroyed removes the sink for both.
class LayoutLogCapture {
 public:
  LayoutLogCapture() {
    std::lock_guard<std::mutex> lock(g_layout_log_mutex);
    // Lines left by an earlier test are dropped before the sink is installed, so a match can only
    // come from this capture.
    g_layout_log.clear();
    base::logging::SetLogSink(&kLayoutLogSink);
  }
  ~LayoutLogCapture() { base::logging::SetLogSink(nullptr); }
  bool Has(const std::wstring& part) const {
    std::lock_guard<std::mutex> lock(g_layout_log_mutex);
    for (const std::wstring& line : g_layout_log) {
      if (line.find(part) != std::wstring::npos) return true;
    }
    return false;
  }
};

// The record the parser starts from for each wndinfo element: all zero apart from the layout name.
// Tests then set just the fields their file text supplies.
WndInfo Zero(const wchar_t* layout) {
  WndInfo w = WndInfo::Zeroed();
  w.cmd.layout_name = layout;
  return w;
}

// The one panel type whose stock fields are both written and read. With another type they would be
// lost in a round trip.
WndInfo SingleStock(const wchar_t* layout, int32_t set_code, const wchar_t* code, int32_t option) {
  WndInfo w = Zero(layout);
  w.cmd.panel_type = kPanelSingleStock;
  w.cmd.set_code = set_code;
  w.cmd.code = code;
  w.cmd.option_type = option;
  return w;
}

const wchar_t kDecl[] = L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n";

// One row of the parser table: |what| labels a failure, and |expected| is empty in the rows where
// |ok| is false.
struct ReadCase {
  const char* what;
  std::wstring text;
  bool ok;
  std::vector<WndInfo> expected;
};

// Expected records are built first, then compared with what each text in the table parses to. The
// texts cover field order, absent fields, clamping, cutting, escapes and rejected documents.
TEST(LayoutFileTextTest, ReadsWhatTheFileHoldsAndZeroForWhatItLacks) {
  WndInfo full = SingleStock(L"L", 1, L"600000", 3);
  full.rect = {-1920, 10, -20, 1000};
  full.maximised = true;
  full.screen = 2;
  full.group = 3;
  // Only left and bottom appear in this text, so top and right must stay 0. Its ismax holds
  // "true", which is not the exact "1" the parser wants, so maximised stays false.
  WndInfo rect_only = Zero(L"L");
  rect_only.rect = {5, 0, 0, 7};
  // The text has a complete singledetail element, but under panel type 2, so set code, code and
  // option type are expected to stay zero.
  WndInfo stray_max = Zero(L"L");
  stray_max.cmd.panel_type = 2;
  const std::wstring long_text(200, L'x');
  WndInfo long_one = SingleStock(L"", 0, L"", 0);
  // The text supplies 300 characters of name and 200 of code; both are expected back as their
  // first 127.
  long_one.cmd.layout_name = std::wstring(127, L'n');
  long_one.cmd.code = std::wstring(127, L'x');
  WndInfo clamped = Zero(L"L");
  // Twenty nines clamp to the maximum and -99999999999 to the minimum, "12abc" stops at 12 and
  // "abc" gives 0. The minimum is written as a subtraction because 2147483648 does not fit an int.
  clamped.rect = {2147483647, -2147483647 - 1, 12, 0};

  const std::vector<ReadCase> cases = {
      {"count attribute is not trusted", std::wstring(kDecl) +
           L"<wndlayout count=\"5\" name=\"L\"><wndinfo/><wndinfo/></wndlayout>",
       true, {Zero(L"L"), Zero(L"L")}},
      {"every field, children in another order",
       L"<wndlayout count=\"1\" name=\"L\"><wndinfo><groupseq>3</groupseq><screenseq> 2</screenseq>"
       L"<ismax>1</ismax><postion><bottom>1000</bottom><right>-20</right><top>10</top><left>-1920</left>"
       L"</postion><startcmd><singledetail setcode=\"1\" code=\"600000\" optype=\"3\"/>"
       L"<paneltype>1</paneltype></startcmd></wndinfo></wndlayout>",
       true, {full}},
      {"only what is there; ismax other than 1 is not maximised",
       L"<wndlayout name=\"L\"><wndinfo><postion><left>5</left><bottom>7</bottom></postion>"
       L"<ismax>true</ismax></wndinfo></wndlayout>",
       true, {rect_only}},
      {"stock fields of another page are ignored",
       L"<wndlayout name=\"L\"><wndinfo><startcmd><paneltype>2</paneltype>"
       L"<singledetail setcode=\"1\" code=\"600000\" optype=\"3\"/></startcmd></wndinfo></wndlayout>",
       true, {stray_max}},
      {"long texts are cut",
       L"<wndlayout name=\"" + std::wstring(300, L'n') + L"\"><wndinfo><startcmd><paneltype>1</paneltype>"
       L"<singledetail code=\"" + long_text + L"\"/></startcmd></wndinfo></wndlayout>",
       true, {long_one}},
      {"numbers past the int range clamp",
       L"<wndlayout name=\"L\"><wndinfo><postion><left>99999999999999999999</left>"
       L"<top>-99999999999</top><right>12abc</right><bottom>abc</bottom></postion></wndinfo></wndlayout>",
       true, {clamped}},
      {"escaped texts come back plain",
       L"<wndlayout name=\"a&amp;&quot;b\"><wndinfo/></wndlayout>", true, {Zero(L"a&\"b")}},
      {"another root", L"<layout name=\"L\"><wndinfo/></layout>", false, {}},
      {"not well formed", L"<wndlayout name=\"L\"><wndinfo></wndlayout>", false, {}},
      {"empty text", L"", false, {}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with a leftover record, so a parse that failed to clear its output would show up in
    // the comparison, including in the rows that must return false.
    std::vector<WndInfo> records = {WndInfo::New()};
    EXPECT_EQ(ParseLayoutFileText(c.text, &records), c.ok);
    EXPECT_EQ(records, c.expected);
  }
}

// The 65 windows carry group numbers 0 to 64, which shows which ones were kept and not just how
// many.
TEST(LayoutFileTextTest, KeepsTheFirst64Windows) {
  std::wstring text = L"<wndlayout name=\"L\">";
  for (int i = 0; i < 65; ++i) {
    text += L"<wndinfo><groupseq>" + std::to_wstring(i) + L"</groupseq></wndinfo>";
  }
  text += L"</wndlayout>";
  std::vector<WndInfo> records;
  bool truncated = false;
  ASSERT_TRUE(ParseLayoutFileText(text, &records, &truncated));
  EXPECT_TRUE(truncated);
  ASSERT_EQ(records.size(), 64u);
  // 63 is the 64th window; the one numbered 64 met a full vector and set the flag instead.
  EXPECT_EQ(records.back().group, 63);

  // |truncated| is still true and |records| still full from the first parse, so this checks that
  // both are reset on each call.
  text = L"<wndlayout name=\"L\"><wndinfo/></wndlayout>";
  ASSERT_TRUE(ParseLayoutFileText(text, &records, &truncated));
  EXPECT_FALSE(truncated);
}

// gtest builds a new fixture for each test, so each one gets its own empty folder and may reuse
// file names.
class LayoutFromXmlTest : public ::testing::Test {
 protected:
  LayoutTempFolder folder_;
};

// The name mixes Chinese text with a quote, an ampersand, angle brackets and blanks, so it
// exercises both the XML escaping and the file name encoding.
TEST_F(LayoutFromXmlTest, SavedLayoutReadsBackWithChineseTextsAsUtf8UnderTheGb2312Line) {
  const std::wstring name = L"我的\"布局\" & <二>";
  LayoutFromXml store;
  WndInfo main_window = WndInfo::New();
  main_window.rect = {0, 0, 1600, 900};
  main_window.maximised = false;
  WndInfo stock = SingleStock(L"", 0, L"上证指数", 12);
  stock.rect = {1920, -5, 3520, 895};
  stock.maximised = true;
  stock.screen = 2;
  stock.group = 9;
  stock.cmd.window_number = 2;  // never stored
  store.records = {main_window, stock};
  const std::wstring path = LayoutFilePath(folder_.Wide(), name);
  ASSERT_FALSE(path.empty());
  ASSERT_TRUE(store.Save(name, path));
  EXPECT_EQ(store.path, path);

  const std::string bytes = ReadAllBytes(WideToUtf8(path));
  // rfind with position 0 can match only at the start, so this is a prefix test: the declaration
  // has to be the very first bytes, with no byte order mark ahead of it.
  EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<wndlayout count=\"2\" name=\"", 0), 0u)
      << bytes;
  // The u8 literals are UTF-8 bytes, so finding them shows that the declared gb2312 is not the
  // encoding actually written.
  EXPECT_NE(bytes.find(u8"上证指数"), std::string::npos);
  EXPECT_NE(bytes.find(u8"我的"), std::string::npos);
  EXPECT_NE(bytes.find("<postion><left>1920</left><top>-5</top>"), std::string::npos) << bytes;
  // The main window's record carries no stock.
  EXPECT_EQ(bytes.find("singledetail"), bytes.rfind("singledetail"));

  LayoutFromXml reader;
  ASSERT_TRUE(reader.Load(path));
  // The records were saved with other layout names. Reading gives each record the name from the
  // root element, and the window number comes back as 0.
  main_window.cmd.layout_name = name;
  stock.cmd.layout_name = name;
  stock.cmd.window_number = 0;
  EXPECT_EQ(reader.records, (std::vector<WndInfo>{main_window, stock}));

  // The listing has to decode the file's stem back to the original name, and the saved file must
  // be the only layout found in the folder.
  reader.LoadUserLayouts(folder_.Wide());
  EXPECT_EQ(reader.user_layouts.names, std::vector<std::wstring>{name});
  EXPECT_EQ(reader.user_layouts.type, kUserLayouts);
}

TEST_F(LayoutFromXmlTest, MissingUnreadableAndOversizedFilesGiveNoRecords) {
  LayoutLogCapture log;
  const std::string big = folder_.Native() + "big.xml";
  // Well-formed XML, with blanks as padding inside the root, so nothing but its size can be the
  // reason for refusing it. The padding alone equals the limit and the tags push it over.
  std::string body = "<wndlayout name=\"L\"><wndinfo/>";
  body += std::string(kMaxLayoutFileBytes, ' ');
  body += "</wndlayout>";
  WriteAllBytes(big, body);
  // The explicit length is needed because the literal contains a zero byte: 13 characters plus the
  // terminator make 14.
  WriteAllBytes(folder_.Native() + "binary.xml", std::string("\xff\xfe\0<wndlayout", 14));
  // Four ways to fail: no such file, a folder instead of a regular file, too many bytes, and
  // content that is not a layout.
  const std::vector<std::wstring> paths = {folder_.Wide() + L"none.xml", folder_.Wide(), Utf8ToWide(big),
                                           folder_.Wide() + L"binary.xml"};
  for (const std::wstring& path : paths) {
    SCOPED_TRACE(WideToUtf8(path));
    LayoutFromXml store;
    // A record from before the call must be gone afterwards, although each of these loads fails.
    store.records = {WndInfo::New()};
    EXPECT_FALSE(store.Load(path));
    EXPECT_TRUE(store.records.empty());
    EXPECT_EQ(store.path, path);
  }
  EXPECT_TRUE(log.Has(L"big.xml"));
}

// Writing has no window cap, so Save stores all 65 and the limit takes effect only on reading.
TEST_F(LayoutFromXmlTest, SixtyFiveWindowsReadAsSixtyFourWithALine) {
  LayoutFromXml store;
  store.records.assign(65, WndInfo::New());
  const std::wstring path = folder_.Wide() + L"many.xml";
  ASSERT_TRUE(store.Save(L"many", path));
  // Installed after the save, so the line found below can only come from Load.
  LayoutLogCapture log;
  LayoutFromXml reader;
  ASSERT_TRUE(reader.Load(path));
  EXPECT_EQ(reader.records.size(), 64u);
  EXPECT_TRUE(log.Has(L"many.xml holds more than 64 windows"));
}

TEST_F(LayoutFromXmlTest, SaveReportsAFailedWrite) {
  LayoutLogCapture log;
  LayoutFromXml store;
  store.records = {WndInfo::New()};
  // The parent folders do not exist and saving does not create them.
  EXPECT_FALSE(store.Save(L"x", folder_.Wide() + L"no/such/folder/x.xml"));
  // An empty path is refused before any write is tried.
  EXPECT_FALSE(store.Save(L"x", L""));
  EXPECT_TRUE(log.Has(L"saving window layout x to"));
}

// A save that stops before its rename (here: the file-size limit hits while the new text is
// written) reports failure and leaves the old file as it was, with no temporary beside it.
TEST_F(LayoutFromXmlTest, AWriteStoppedBeforeItsRenameLeavesTheOldFile) {
  // The old content is written and remembered before the fork, so parent and child agree on what
  // must survive.
  const std::wstring path = folder_.Wide() + L"kept.xml";
  LayoutFromXml store;
  store.records = {WndInfo::New()};
  ASSERT_TRUE(store.Save(L"old", path));
  const std::string old_bytes = ReadAllBytes(WideToUtf8(path));

  // The file-size limit applies to a whole process, so it is set in a child and the test runner
  // stays unrestricted.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, passing the limit makes the write fail instead of killing the child.
    // 64 bytes is too little even for the head of the file: the declaration line takes 40 and the
    // root's start tag with its line break another 34.
    struct rlimit limit = {64, 64};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child must leave through _exit. If it returned, it would go on running the test and its
    // fixture would delete the folder the parent still checks.
    LayoutFromXml writer;
    writer.records.assign(10, WndInfo::New());
    ::_exit(writer.Save(L"new", path) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Separates a child that ended by itself from one killed by a signal. The exit code is inverted:
  // 0 means Save returned false, as it should here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "Save reported success although the write failed";
  EXPECT_EQ(ReadAllBytes(WideToUtf8(path)), old_bytes);
  // Temporaries are looked for by the ".tmp-" in their names; one left behind would mean the
  // failed save did not tidy up.
  std::vector<std::wstring> temps;
  FindFilesContaining(folder_.Wide().c_str(), L".tmp-", temps);
  EXPECT_TRUE(temps.empty());

  LayoutFromXml reader;
  ASSERT_TRUE(reader.Load(path));
  ASSERT_EQ(reader.records.size(), 1u);
  EXPECT_EQ(reader.records[0].cmd.layout_name, L"old");
}

}  // namespace
}  // namespace multi_screen
