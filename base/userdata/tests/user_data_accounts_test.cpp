/*
 * Checks how a login, the account list and the current-user settings of UserDataMgr affect each
 * other. SetLoginUser only fills the current-user record; SaveUserItem then turns that record into
 * a list item and writes the file. The fixture gives each test its own temporary folder and a
 * store that starts with no accounts. Several tests set current_account_id directly, because the
 * option setters and GetLastUserItem choose their item by it.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/userdata/user_data_mgr.h"
#include "base/userdata/tests/user_data_test_util.h"

namespace {

// Builds a login record whose token and nickname contain the id, so Login(321, 0) gives the token
// tok-321 and a test can tell which login a value came from.
LoginUserRecord Login(int32_t id, int32_t product) {
  LoginUserRecord info;
  info.centralToken = L"tok-" + std::to_wstring(id);
  info.phone = L"13800000000";
  info.phoneMask = L"138****0000";
  info.userId = id;
  info.nickName = L"用户" + std::to_wstring(id);
  info.productId = product;
  return info;
}

class UserDataAccountsTest : public ::testing::Test {
 protected:
  void SetUp() override { mgr_.Init(app_.wdir()); }
  // Declared before mgr_, so the folder exists before the store is set up and is removed only
  // after the store is destroyed.
  TempAppData app_;
  UserDataMgr mgr_;
};

TEST_F(UserDataAccountsTest, LoginThenSaveUserItem) {
  // The hook's result becomes the type of the saved item; without a hook SaveUserItem uses 0, and
  // item.type below would be false.
  mgr_.SetLevel2StateHook([] { return 1; });
  mgr_.SetLoginUser(Login(321, 0), 5, true, L"alice", L"pw", true);
  EXPECT_EQ(mgr_.current_account_id, L"321");
  EXPECT_EQ(mgr_.product_id, -1);  // 0 is not taken
  EXPECT_EQ(mgr_.GetToken(), L"tok-321");
  EXPECT_EQ(mgr_.GetDisplayName(), L"用户321");
  EXPECT_EQ(mgr_.login_kind, 5);
  EXPECT_EQ(mgr_.GetCloseAppType(), 1);  // no item yet
  EXPECT_EQ(mgr_.GetCloseTypeNoTip(), 1);

  mgr_.SaveUserItem(1, 1);
  ASSERT_EQ(mgr_.Items().size(), 1u);
  // This reference is used only until the next SaveUserItem; the later checks ask for the front
  // item again.
  const UserItem& item = mgr_.Items().front();
  EXPECT_EQ(item.id, L"321");
  EXPECT_EQ(item.name, L"alice");
  EXPECT_EQ(item.pwd, L"pw");
  EXPECT_EQ(item.encryptedname, L"13800000000");
  EXPECT_EQ(item.ephone, L"138****0000");
  EXPECT_TRUE(item.type);
  EXPECT_TRUE(item.auto_login);
  EXPECT_EQ(item.closeapptype, 1);
  EXPECT_TRUE(item.closetypenotip);
  EXPECT_NE(app_.Read("custom.xml").find("<id>321</id>"), std::string::npos);

  // A second login of the same account updates the item in place, other options stay.
  mgr_.SetCloseAppType(0);
  // The empty password comes with set_password false, so the store keeps the earlier one and
  // SaveUserItem writes it into the item again.
  mgr_.SetLoginUser(Login(321, 9), 3, true, L"alice2", L"", false);
  EXPECT_EQ(mgr_.product_id, 9);
  mgr_.SaveUserItem(0, 1);
  ASSERT_EQ(mgr_.Items().size(), 1u);
  EXPECT_EQ(mgr_.Items().front().name, L"alice2");
  EXPECT_EQ(mgr_.Items().front().pwd, L"pw");  // the password flag was not set
  EXPECT_EQ(mgr_.Items().front().closeapptype, 0);
  EXPECT_EQ(mgr_.GetCloseAppType(), 0);
}

TEST_F(UserDataAccountsTest, LoginRecordFieldsReachTheCurrentUser) {
  LoginUserRecord record = Login(55, 3);
  record.avatarUrl = L"https://img/a.png";
  record.vipFlag = 1;
  record.level2Flag = 1;
  record.realName = L"not kept";
  mgr_.SetLoginUser(record, 1, true, L"carol", L"", false);
  EXPECT_EQ(mgr_.GetToken(), L"tok-55");
  EXPECT_EQ(mgr_.GetPhone(), L"13800000000");
  EXPECT_EQ(mgr_.GetPhoneMask(), L"138****0000");
  EXPECT_EQ(mgr_.user_id, 55);
  EXPECT_EQ(mgr_.GetAvatarUrl(), L"https://img/a.png");
  EXPECT_EQ(mgr_.GetVipFlag(), 1);
  EXPECT_EQ(mgr_.GetLevel2Flag(), 1);
  EXPECT_EQ(mgr_.product_id, 3);

  // The stored product changes only for a product of 1 or more.
  const struct {
    int32_t product;
    int32_t stored;
  } cases[] = {{0, 3}, {-2, 3}, {1, 1}, {8, 8}};
  for (const auto& c : cases) {
    // The cases run in order on one store, so each expected value depends on the one before: 0 and
    // -2 leave the 3 of the first login, then 1 and 8 replace it.
    mgr_.SetLoginUser(Login(55, c.product), 1, true, L"carol", L"", false);
    EXPECT_EQ(mgr_.product_id, c.stored) << c.product;
  }
}

TEST_F(UserDataAccountsTest, AutomaticLoginNeedsAPassword) {
  // The password flag is set but the password is empty, so SaveUserItem turns the requested
  // automatic login off, both in the item and in the current-user record.
  mgr_.SetLoginUser(Login(7, 1), 3, true, L"bob", L"", true);
  mgr_.SaveUserItem(1, 1);
  EXPECT_FALSE(mgr_.auto_login);
  EXPECT_FALSE(mgr_.Items().front().auto_login);
  EXPECT_NE(app_.Read("custom.xml").find("<auto_login>0</auto_login>"), std::string::npos);
}

TEST_F(UserDataAccountsTest, NewAccountGoesFirstAndTheGuestSeesIt) {
  mgr_.AddOrUpdateUserItem(0, 0, 0, L"guest", L"", L"", UserDataMgr::kGuestId, L"");
  mgr_.AddOrUpdateUserItem(0, 0, 0, L"old", L"", L"", L"1", L"");
  mgr_.current_account_id = UserDataMgr::kGuestId;
  // With the guest current and more than one item, the first item that is not the guest is
  // returned. The list is now 1, guest; after the next call it is 2, 1, guest, and the answer
  // changes to 2.
  EXPECT_EQ(mgr_.GetLastUserItem()->id, L"1");
  mgr_.AddOrUpdateUserItem(0, 0, 0, L"new", L"", L"", L"2", L"");
  EXPECT_EQ(mgr_.Items().front().id, L"2");
  EXPECT_EQ(mgr_.GetLastUserItem()->id, L"2");
  mgr_.current_account_id = L"1";
  EXPECT_EQ(mgr_.GetLastUserItem()->name, L"old");
  // An empty id matches no item, so with no current account there is no last user either.
  mgr_.current_account_id = L"";
  EXPECT_EQ(mgr_.GetLastUserItem(), nullptr);
  EXPECT_EQ(mgr_.FindUserItemById(L""), nullptr);
  EXPECT_EQ(mgr_.FindUserItemByName(L"new")->id, L"2");
  EXPECT_EQ(mgr_.FindUserItemByName(L"nobody"), nullptr);
}

TEST_F(UserDataAccountsTest, OptionSettersActOnTheCurrentItemOnly) {
  // Without an item only the star-chart settings change the current-user copies.
  mgr_.current_account_id = L"9";
  mgr_.SetThmrSettings(true, false, true);
  // No item has the id 9 yet, and SetKLineSettings does nothing without an item, so the 5 is
  // dropped and the value stays 0.
  mgr_.SetKLineSettings(1, 1, 5);
  EXPECT_TRUE(mgr_.thmr_setting_h_trade_time);
  EXPECT_FALSE(mgr_.thmr_setting_v_hot_index);
  EXPECT_TRUE(mgr_.thmr_setting_size_ratio);
  EXPECT_EQ(mgr_.kline_setting_gpdb, 0);

  mgr_.AddOrUpdateUserItem(0, 0, 0, L"n", L"", L"", L"9", L"");
  // A new item resets the current-user view settings to the item defaults.
  EXPECT_FALSE(mgr_.thmr_setting_h_trade_time);
  EXPECT_TRUE(mgr_.thmr_setting_v_hot_index);
  // With an item in place the same call changes both the item and the current-user copy.
  mgr_.SetKLineSettings(1, 0, 5);
  EXPECT_EQ(mgr_.kline_setting_gpdb, 5);
  mgr_.SetIndexZbName(L"KDJ");
  mgr_.SetKLineMarks(false, false, true, false, false, false, true);
  mgr_.SetCloseTypeNoTip(0);
  // SetLoginUser copies lists, marks and star-chart settings, not the K-line settings.
  mgr_.kline_setting_gpdb = 77;
  mgr_.SetLoginUser(Login(9, 2), 6, true, L"n", L"", false);
  EXPECT_EQ(mgr_.GetIndexZbName(), L"KDJ");
  EXPECT_TRUE(mgr_.kline_marks[2]);
  EXPECT_TRUE(mgr_.kline_marks[6]);
  EXPECT_EQ(mgr_.kline_setting_gpdb, 77);
  EXPECT_EQ(mgr_.GetCloseTypeNoTip(), 0);

  // Only SetForgetPwdPanel writes the file.
  EXPECT_EQ(app_.Read("custom.xml"), "");
  mgr_.SetForgetPwdPanel(1);
  const std::string bytes = app_.Read("custom.xml");
  EXPECT_NE(bytes.find("<isforgetpwdpanel>1</isforgetpwdpanel>"), std::string::npos);
  EXPECT_NE(bytes.find("<indexzbname>KDJ</indexzbname>"), std::string::npos);
}

}  // namespace
