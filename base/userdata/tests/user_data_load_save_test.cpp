/*
 * Checks what UserDataMgr reads from and writes to custom.xml. The load tests put a prepared file
 * into a temporary folder and call Init, which reads it; the save tests fill a store, save it, and
 * compare the bytes or load them into a second store. Between them they fix the order of the
 * fields, the treatment of remembered and forgotten passwords, the fate of an unreadable file and
 * the cases in which Shutdown saves. A change of the file format has to pass both directions.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "base/crypto/saved_string_cipher.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "base/userdata/tests/user_data_test_util.h"
#include "base/xml/xml_doc.h"
#include "base/xml/xml_file.h"

namespace {

std::string Fixture(const char* name) {
  std::ifstream f(std::string(QRVL_SOURCE_DIR "/base/userdata/tests/data/") + name,
                  std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// Goes on behind the inserted text, so a replacement that contains the searched text is not
// replaced again. The searched text must not be empty, as an empty one is found everywhere.
void ReplaceAll(std::string* s, const std::string& from, const std::string& to) {
  for (size_t at = s->find(from); at != std::string::npos; at = s->find(from, at + to.size())) {
    s->replace(at, from.size(), to);
  }
}

TEST(UserDataLoadTest, QuirksOfAFixtureFile) {
  TempAppData app;
  std::string xml = Fixture("custom_quirks.xml");
  // The password is encrypted when the test runs and put in place of the marker, so the fixture
  // needs no stored ciphertext.
  ReplaceAll(&xml, "@ENCRYPTED@", WideToUtf8(BlowfishEncryptString(L"密码 pass")));
  app.Write("custom.xml", xml);

  UserDataMgr mgr;
  mgr.Init(app.wdir());
  EXPECT_EQ(mgr.current_account_id, L"1002");
  ASSERT_EQ(mgr.Items().size(), 3u);
  // Loading appends each item at the back, so the list has the order of the file.
  auto it = mgr.Items().begin();

  const UserItem& first = *it++;
  EXPECT_EQ(first.id, L"1001");
  // Fields are searched in the fixed order of the field table, and each search starts behind the
  // last hit. Once id is found, a name standing before it is out of reach, while later fields are
  // still read.
  EXPECT_EQ(first.name, L"");            // stood before id: the forward search missed it
  EXPECT_EQ(first.pwd, L"PLAINTEXT");    // remember 0: kept as the file has it
  EXPECT_FALSE(first.auto_login);
  EXPECT_EQ(first.skin, 0);              // not a number
  EXPECT_TRUE(first.kline_marks[0]);
  EXPECT_FALSE(first.kline_marks[6]);    // only one stock_kmark_lhxw
  EXPECT_EQ(first.kline_setting_gpdb, 12);
  EXPECT_EQ(first.stockzbname, L"MA,VOL");
  EXPECT_TRUE(first.thmr_setting_v_hot_index);
  EXPECT_TRUE(first.smlj_is_first_open);

  const UserItem& second = *it++;
  EXPECT_EQ(second.name, L"李四 & co");
  EXPECT_EQ(second.encryptedname, L"13800138000");
  EXPECT_EQ(second.pwd, L"密码 pass");
  EXPECT_EQ(second.ephone, L"138****8000");
  EXPECT_FALSE(second.type);  // only "1" is true
  EXPECT_EQ(second.closeapptype, 1);
  EXPECT_TRUE(second.auto_login);  // missing: default
  // The first and the last mark share one element name, so the seventh is read from the second
  // element of that name; here the two have different values.
  const bool marks[7] = {false, true, false, false, false, true, true};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(second.kline_marks[i], marks[i]) << i;
  EXPECT_EQ(second.kline_setting_gpdb, -3);
  EXPECT_FALSE(second.smlj_is_first_open);

  const UserItem& third = *it++;
  EXPECT_TRUE(third.remember);
  EXPECT_EQ(third.pwd, L"");  // remember 1 with an empty pwd stays empty

  // The current account's options reach the current-user record.
  EXPECT_EQ(mgr.GetStockZbName(), L"MA,MACD");
  EXPECT_EQ(mgr.GetBlockZbName(), L"MA,VOL");
  EXPECT_EQ(mgr.GetIndexZbName(), L"KDJ");
  // The second item is the current account 1002, so its marks must also stand in the current-user
  // record.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(mgr.kline_marks[i], marks[i]) << i;
  EXPECT_TRUE(mgr.kline_setting_kxdq);
  EXPECT_EQ(mgr.kline_setting_gpdb, -3);
  EXPECT_TRUE(mgr.thmr_setting_h_trade_time);
  EXPECT_TRUE(mgr.thmr_setting_v_hot_index);
}

TEST(UserDataLoadTest, MissingOrEmptyFileMeansNoAccounts) {
  TempAppData app;
  UserDataMgr mgr;
  mgr.Init(app.wdir());
  EXPECT_TRUE(mgr.Items().empty());
  struct stat st;
  // Init creates the work folder even when there is nothing to load.
  EXPECT_EQ(stat((app.dir() + "/work").c_str(), &st), 0);
  EXPECT_EQ(mgr.GetWorkDir(), app.wdir() + L"/work/");

  // Without a folder the store works under the per-user application data folder.
  ASSERT_EQ(setenv("XDG_DATA_HOME", app.dir().c_str(), 1), 0);
  UserDataMgr default_dir;
  default_dir.Init();
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(default_dir.GetWorkDir(), app.wdir() + L"/QRVL-Search/work/");
  EXPECT_EQ(stat((app.dir() + "/QRVL-Search/work").c_str(), &st), 0);

  app.Write("custom.xml", "<?xml version=\"1.0\"?>\n<other/>");
  UserDataMgr no_root;
  no_root.Init(app.wdir());
  // A well-formed file with another root is not treated as unreadable: it stays where it is, and
  // saving remains allowed.
  EXPECT_TRUE(no_root.Items().empty());
  EXPECT_TRUE(no_root.saves_allowed());
}

// A file that cannot be parsed is kept aside, never overwritten by the next save.
TEST(UserDataLoadTest, UnreadableFileIsKeptAsideBeforeTheNextSave) {
  TempAppData app;
  // The userdata element is never closed, so the text does not parse even though the account
  // inside it is complete.
  const std::string broken = "<userdata count=\"1\"><useritem><id>42</id></useritem>";
  app.Write("custom.xml", broken);
  UserDataMgr mgr;
  mgr.Init(app.wdir());
  EXPECT_TRUE(mgr.Items().empty());
  // Moving the file aside succeeded, so the path is free and saves stay allowed; they are refused
  // only when the move fails.
  EXPECT_TRUE(mgr.saves_allowed());
  mgr.AddOrUpdateUserItem(0, 0, 0, L"new", L"", L"", L"7", L"");
  mgr.Save();
  EXPECT_EQ(app.Read("custom.xml.bad"), broken);
  // A second store proves that the new file is readable and holds only the new account, with
  // nothing taken from the broken one.
  UserDataMgr again;
  again.Init(app.wdir());
  ASSERT_EQ(again.Items().size(), 1u);
  EXPECT_EQ(again.Items().front().id, L"7");
}

TEST(UserDataSaveTest, GoldenBytesAndMode) {
  TempAppData app;
  UserDataMgr mgr;
  mgr.Init(app.wdir());
  mgr.current_account_id = L"88";
  // Remember is 0, so the password must come out as an empty pwd element, while the automatic
  // login flag is still written as 1.
  mgr.AddOrUpdateUserItem(1, 0, 1, L"王五<&>", L"not saved", L"139****0001", L"88",
                          L"13900000001");
  // The first and seventh marks are both written as stock_kmark_lhxw, so that element has to
  // appear twice, at both ends of the group.
  mgr.SetKLineMarks(true, false, false, false, false, false, true);
  mgr.SetKLineSettings(0, 1, 250);
  mgr.SetStockZbName(L"MA,VOL,\"MACD\"");
  mgr.Save();
  // The declaration ends in a plain line feed and the other lines in carriage return and line
  // feed. Markup characters in text are escaped, but quotation marks are not, as stockzbname
  // shows.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<userdata count=\"1\" crt_user=\"88\">\r\n"
      "<useritem>\r\n"
      "<id>88</id>\r\n"
      "<name>\xe7\x8e\x8b\xe4\xba\x94&lt;&amp;&gt;</name>\r\n"
      "<encryptedname>13900000001</encryptedname>\r\n"
      "<pwd></pwd>\r\n"
      "<ephone>139****0001</ephone>\r\n"
      "<remember>0</remember>\r\n"
      "<auto_login>1</auto_login>\r\n"
      "<type>1</type>\r\n"
      "<closeapptype>1</closeapptype>\r\n"
      "<closetypenotip>1</closetypenotip>\r\n"
      "<isforgetpwdpanel>0</isforgetpwdpanel>\r\n"
      "<skin>0</skin>\r\n"
      "<stockzbname>MA,VOL,\"MACD\"</stockzbname>\r\n"
      "<blockzbname>MA,VOL</blockzbname>\r\n"
      "<indexzbname>MA,VOL</indexzbname>\r\n"
      "<stock_kmark_lhxw>1</stock_kmark_lhxw>\r\n"
      "<stock_kmark_lhxj>0</stock_kmark_lhxj>\r\n"
      "<stock_kmark_smbd>0</stock_kmark_smbd>\r\n"
      "<stock_kmark_nsmbd>0</stock_kmark_nsmbd>\r\n"
      "<stock_kmark_gmbd>0</stock_kmark_gmbd>\r\n"
      "<stock_kmark_ggdb>0</stock_kmark_ggdb>\r\n"
      "<stock_kmark_lhxw>1</stock_kmark_lhxw>\r\n"
      "<kline_setting_qjtj>0</kline_setting_qjtj>\r\n"
      "<kline_setting_kxdq>1</kline_setting_kxdq>\r\n"
      "<kline_setting_gpdb>250</kline_setting_gpdb>\r\n"
      "<thmr_setting_h_trade_time>0</thmr_setting_h_trade_time>\r\n"
      "<thmr_setting_v_hot_index>1</thmr_setting_v_hot_index>\r\n"
      "<thmr_setting_size_ratio>0</thmr_setting_size_ratio>\r\n"
      "<smlj_is_first_open>1</smlj_is_first_open>\r\n"
      "</useritem>\r\n"
      "</userdata>\r\n";
  EXPECT_EQ(app.Read("custom.xml"), expected);
  struct stat st;
  ASSERT_EQ(stat(app.work("custom.xml").c_str(), &st), 0);
  // The mask strips the file type bits and leaves the permissions: reading and writing for the
  // owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UserDataSaveTest, RememberedPasswordIsEncryptedAndRoundTrips) {
  TempAppData app;
  UserDataMgr mgr;
  mgr.Init(app.wdir());
  mgr.AddOrUpdateUserItem(0, 1, 1, L"a", L"秘密-1", L"", L"1", L"");
  mgr.AddOrUpdateUserItem(0, 0, 0, L"b", L"forgotten", L"", L"2", L"");
  mgr.current_account_id = L"2";
  mgr.Save();
  const std::string bytes = app.Read("custom.xml");
  // Neither password may stand in the file in plain text: the first is encrypted, the second is
  // not written because remember is 0.
  EXPECT_EQ(bytes.find("秘密"), std::string::npos);
  EXPECT_EQ(bytes.find("forgotten"), std::string::npos);

  UserDataMgr again;
  again.Init(app.wdir());
  ASSERT_EQ(again.Items().size(), 2u);
  EXPECT_EQ(again.Items().front().id, L"2");  // the last added stands first
  EXPECT_EQ(again.Items().front().pwd, L"");
  EXPECT_EQ(again.Items().back().pwd, L"秘密-1");
  EXPECT_EQ(again.current_account_id, L"2");
}

TEST(UserDataSaveTest, ExitSavesOnlyForARealAccountAndAnUndeletedFile) {
  struct Case {
    const wchar_t* current;
    bool delete_first;
    bool saved;
  };
  // Exit saves for account 5, but not for the guest and not after the file was deleted.
  const Case cases[] = {{L"5", false, true}, {UserDataMgr::kGuestId, false, false},
                        {L"5", true, false}};
  for (const auto& c : cases) {
    TempAppData app;
    UserDataMgr mgr;
    mgr.Init(app.wdir());
    mgr.current_account_id = L"5";
    mgr.AddOrUpdateUserItem(0, 0, 0, L"n", L"", L"", L"5", L"");
    mgr.Save();
    // A new item starts with closeapptype 1 and that value is already on disk, so a 0 in the file
    // can only come from the save in Shutdown.
    mgr.SetCloseAppType(0);  // an option changed since the last save
    if (c.delete_first) {
      mgr.DeleteUserFile();
      EXPECT_TRUE(mgr.file_deleted);
    }
    // Set only now because SetCloseAppType had to find item 5 first; for the guest the file must
    // keep the old value 1.
    mgr.current_account_id = c.current;
    mgr.Shutdown();
    const std::string bytes = app.Read("custom.xml");
    EXPECT_EQ(bytes.find("<closeapptype>0</closeapptype>") != std::string::npos, c.saved);
    if (c.delete_first) {
      // The closeapptype check would also pass with an old file still in place, so this one makes
      // sure that the deleted file was not created again.
      EXPECT_EQ(bytes, "");
    }
  }
}

}  // namespace
