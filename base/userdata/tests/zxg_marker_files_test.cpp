/*
 * Checks the small XML files behind the zxg functions: the exact bytes and mode of a written file,
 * and what the readers return for good, broken and missing ones. The readers answer -1 when the
 * file cannot be used or lacks the expected element, and an empty string when only the attribute
 * is missing.
 */
#include "base/userdata/zxg_marker_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "base/userdata/tests/user_data_test_util.h"

namespace {

TEST(ZxgMarkerFilesTest, WrittenBytesAndReadBack) {
  TempAppData app;
  // Write creates the work folder as a side effect, so the save functions below find it in place.
  app.Write("probe", "");
  const std::string data = app.work("zxgdata.xml");
  const std::string sort = app.work("sort.xml");
  const std::wstring wdata(data.begin(), data.end()), wsort(sort.begin(), sort.end());

  SaveZxgDataXml(wdata, L"2026-12-17 \"早盘\"");
  // The declaration names gb2312, yet the bytes are UTF-8, and the quotation marks are escaped
  // inside the attribute.
  EXPECT_EQ(app.Read("zxgdata.xml"),
            "<?xml version=\"1.0\" encoding=\"gb2312\"?>\n"
            "<zxgdata firsttime=\"2026-12-17 &quot;\xe6\x97\xa9\xe7\x9b\x98&quot;\"/>\r\n");
  struct stat st;
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadZxgVersionXml(wdata), L"");  // written with firsttime, read as version

  SaveZxgListHeadSortXml(wsort, L"代码,名称,涨幅");
  EXPECT_EQ(ReadZxgListHeadSortXml(wsort), L"代码,名称,涨幅");
  EXPECT_EQ(ReadZxgVersionXml(wsort), L"-1");  // no zxgdata element

  struct {
    const char* bytes;
    const wchar_t* version;
  } const cases[] = {
      {"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<zxgdata version=\"12\"/>\r\n", L"12"},
      {"<zxgdata version='3'><x/></zxgdata>", L"3"},
      {"<zxgdata version=\"3\">", L"-1"},  // not well-formed
      {"", L"-1"},
  };
  // Each case overwrites the same file, so an earlier version cannot satisfy a later check
  // unnoticed: the expected values run 12, 3, -1, -1.
  for (const auto& c : cases) {
    app.Write("v.xml", c.bytes);
    const std::string p = app.work("v.xml");
    EXPECT_EQ(ReadZxgVersionXml(std::wstring(p.begin(), p.end())), c.version) << c.bytes;
  }
  const std::string missing = app.work("missing.xml");
  EXPECT_EQ(ReadZxgListHeadSortXml(std::wstring(missing.begin(), missing.end())), L"-1");
}

}  // namespace
