// The release's file list: its line forms, the refusal of paths that leave the installation,
// and the MD5 of files against it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/util/md5.h"
#include "tools/update/tests/update_fixture.h"
#include "tools/update/update_list.h"

namespace {

using namespace update_testing;

// One case of ReadsEveryLineForm. `text` goes to ParseMd5Text as it stands, `expected` holds the
// entries in list order, and `name` only tells the rows apart in a failure message.
struct ListRow {
  const char* name;
  std::string text;
  std::vector<update::UpdateFileEntry> expected;
};

TEST(Md5ListTest, ReadsEveryLineForm) {
  const std::string abc = "98500190b04fd23c7d3f96d6727fe128\t0000000000000003\t";
  const uint32_t abc_words[4] = {0x98500190u, 0xb04fd23cu, 0x7d3f96d6u, 0x727fe128u};
  // A null `w` leaves md5 as a new entry has it. The row without a TAB relies on this: its whole
  // line is the path, with no digest or size given.
  const auto entry = [](const uint32_t* w, uint64_t size, std::wstring path) {
    update::UpdateFileEntry e;
    if (w) std::copy(w, w + 4, e.md5);
    e.size = size;
    e.path = std::move(path);
    return e;
  };
  // In the 4 GiB row, substr(0, 33) keeps the 32 hex digits and their TAB, and the new size field
  // 0000000100000005 is 2^32 + 5. A size cut to 32 bits would come out as 5.
  const std::vector<ListRow> rows = {
      {"lower case", abc + "\\bin\\abc.txt", {entry(abc_words, 3, L"\\bin\\abc.txt")}},
      {"upper case", "98500190B04FD23C7D3F96D6727FE128\t0000000000000003\t\\a", {entry(abc_words, 3, L"\\a")}},
      {"size above 4 GiB", abc.substr(0, 33) + "0000000100000005\t\\big.dat", {entry(abc_words, 0x100000005ull, L"\\big.dat")}},
      {"CR LF lines, blank lines around",
       "\r\n\r\n" + abc + "\\a\r\n" + abc + " \\b c.dll \r\n\r\n\r\n",
       {entry(abc_words, 3, L"\\a"), entry(abc_words, 3, L"\\b c.dll")}},
      {"a line without TAB", "\\readme.txt\r\n" + abc + "\\a", {entry(nullptr, 0, L"\\readme.txt"), entry(abc_words, 3, L"\\a")}},
      {"empty path skipped", abc + "  \r\n" + abc + "\\a", {entry(abc_words, 3, L"\\a")}},
      {"short fields stay 0", "9850\t\t\\a", {[] { update::UpdateFileEntry e; e.md5[0] = 0x9850; e.path = L"\\a"; return e; }()}},
      {"GBK path", abc + WideToAnsi(L"\\数据\\文件.dat"), {entry(abc_words, 3, L"\\数据\\文件.dat")}},
  };
  for (const ListRow& row : rows) {
    update::UpdateFileList list;
    ASSERT_TRUE(update::ParseMd5Text(row.text, &list)) << row.name;
    // The counts must agree before the loop below, which uses one index for both lists.
    ASSERT_EQ(list.size(), row.expected.size()) << row.name;
    for (size_t i = 0; i < list.size(); ++i) {
      EXPECT_EQ(list[i].path, row.expected[i].path) << row.name;
      EXPECT_EQ(list[i].size, row.expected[i].size) << row.name;
      EXPECT_TRUE(std::equal(list[i].md5, list[i].md5 + 4, row.expected[i].md5)) << row.name;
      // Parsing alone says nothing about the disk, so each parsed entry has to start out as
      // missing.
      EXPECT_EQ(list[i].status, update::kFileMissing) << row.name;
    }
  }
}

// The usual MD5 text of "abc" starts 90015098, but the list writes each group of four digest bytes
// as a little-endian number. The bytes 90 01 50 98 therefore appear as 98500190, and the other
// three words follow the same rule.
TEST(Md5ListTest, AFileHoldingAbcMatchesItsListedWords) {
  ScratchDir dir;
  ASSERT_TRUE(WriteFileBytes(dir.Sub("abc.txt"), "abc"));
  update::UpdateFileList list;
  ASSERT_TRUE(update::ParseMd5Text("98500190b04fd23c7d3f96d6727fe128\t0000000000000003\t\\abc.txt", &list));
  EXPECT_TRUE(update::FileMatches(dir.Sub("abc.txt"), list[0]));
  // A link to the matching file is not the file: an update must replace it, never write through it.
  fs::create_symlink(dir.Sub("abc.txt"), dir.Sub("link.txt"));
  EXPECT_FALSE(update::FileMatches(dir.Sub("link.txt"), list[0]));
  list[0].size = 4;  // the size is checked as well as the digest
  EXPECT_FALSE(update::FileMatches(dir.Sub("abc.txt"), list[0]));
}

TEST(Md5ListTest, EmptyOrUnsafeListIsRefusedWhole) {
  const std::string good = "98500190b04fd23c7d3f96d6727fe128\t0000000000000003\t\\bin\\a.dll\r\n";
  // An empty second member marks text that yields no entry at all, so there is no path to report.
  // In the control character row the literal is split because \x01b would be read as the single
  // character 0x1B. The last row gives its length, 8, since the NUL inside it would otherwise end
  // the string after "\bin\a".
  const std::vector<std::pair<std::string, std::wstring>> rows = {
      {"", L""},
      {"  \r\n\r\n ", L""},
      {"98500190b04fd23c7d3f96d6727fe128\t0000000000000003\t ", L""},
      {"\\..\\outside.txt", L"\\..\\outside.txt"},
      {"\\bin\\..\\..\\x", L"\\bin\\..\\..\\x"},
      {"\\bin\\.\\x", L"\\bin\\.\\x"},
      {"\\bin\\\\x", L"\\bin\\\\x"},
      {"\\bin\\", L"\\bin\\"},
      {"\\\\server\\share\\x", L"\\\\server\\share\\x"},
      {"C:\\Windows\\x", L"C:\\Windows\\x"},
      {"\\C:\\x", L"\\C:\\x"},
      {"/etc/passwd", L"/etc/passwd"},
      {"bin\\x", L"bin\\x"},
      {"\\bin/../../x", L"\\bin/../../x"},
      {"\\bin\\a\x01" "b", L"\\bin\\a\x01" L"b"},
      {std::string("\\bin\\a\0b", 8), std::wstring(L"\\bin\\a\0b", 8)},
  };
  for (const auto& [path, refused_path] : rows) {
    update::UpdateFileList list;
    std::wstring refused;
    // A bad path after a good line still refuses the good one too.
    const std::string text = refused_path.empty() ? path : good + "0\t0\t" + path;
    EXPECT_FALSE(update::ParseMd5Text(text, &list, &refused)) << path;
    // The good line comes first in the text, so an empty list shows that entries already read are
    // dropped too.
    EXPECT_TRUE(list.empty()) << path;
    EXPECT_EQ(refused, refused_path) << path;
  }
}

TEST(Md5ListTest, HashReadsGiveTheDigestOfTheWholeFile) {
  ScratchDir dir;
  // The sizes cover an empty file, one byte either side of 64 KiB and 64 KiB itself. 200003 is 390
  // * 512 + 323, so its last small read is a partial one.
  for (size_t size : {size_t{0}, size_t{511}, size_t{65535}, size_t{65536}, size_t{65537}, size_t{200003}}) {
    std::string bytes(size, '\0');
    // i * 131 alone would repeat every 256 bytes. The i / 7 term stretches the period to 896,
    // which does not divide 65536, so neighbouring 64 KiB blocks differ and a block read twice or
    // skipped changes the data.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    ASSERT_TRUE(WriteFileBytes(dir.Sub("f.bin"), bytes));
    Md5Context small_reads;
    for (size_t at = 0; at < size; at += 512) small_reads.Update(bytes.data() + at, std::min<size_t>(512, size - at));
    small_reads.Finalize();
    uint32_t words[4];
    uint64_t read = 0;
    ASSERT_TRUE(update::FileMd5Words(dir.Sub("f.bin"), words, &read)) << size;
    EXPECT_EQ(read, size);
    uint32_t expected[4];
    std::memcpy(expected, small_reads.digest(), 16);  // the state words, little-endian
    EXPECT_TRUE(std::equal(words, words + 4, expected)) << size;
    // The same bytes fed in pieces and hashed at once must agree, which ties the reference digest
    // to a second way of computing it.
    EXPECT_EQ(small_reads.HexDigest(), Md5Hex(bytes)) << size;
  }
}

TEST(Md5ListTest, LinkedFolderOnTheWayIsRefused) {
  ScratchDir dir;
  fs::create_directories(dir.Sub("root/data"));
  fs::create_directories(dir.Sub("outside"));
  fs::create_directory_symlink(dir.Sub("outside"), dir.Sub("root/bin"));
  const std::wstring root = Utf8ToWide(dir.Sub("root"));
  EXPECT_FALSE(update::HasNoLinkedFolder(root, L"\\bin\\a.dll"));
  // The folder "sub" does not exist behind the link. The link above it is enough for the refusal.
  EXPECT_FALSE(update::HasNoLinkedFolder(root, L"\\bin\\sub\\a.dll"));
  EXPECT_TRUE(update::HasNoLinkedFolder(root, L"\\data\\a.dll"));
  EXPECT_TRUE(update::HasNoLinkedFolder(root, L"\\new\\deep\\a.dll"));  // made later as real folders
  EXPECT_TRUE(update::HasNoLinkedFolder(root, L"\\bin"));  // the file itself is never followed
}

}  // namespace
