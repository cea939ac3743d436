/*
 * Opens the account windows made by the frame table, clicks their buttons and checks the modal
 * result, the shown texts and what reaches the user store. Each click is queued first and the
 * modal run started after it, since the run blocks until the window is gone and it is the run's
 * own loop that must deliver the click. The store belongs to the process, so the tests compare
 * with what it holds at that moment and do not assume that it starts empty.
 */
#include "app/login/account_frames.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "shell/auth_object_web.h"
#include "app/login/login_frame.h"
#include "app/login/login_frames.h"
#include "app/login/modal_run.h"
#include "app/login/tests/login_test_util.h"
#include "app/login/wechat_login_frame.h"
#include "shell/netfw_adapter/netfw_adapter_hooks.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "platform/singletons/singleton_resets.h"
#include "platform/testing/ui_test.h"

namespace {

class AccountFramesTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    platform::SingletonResets::ResetAll();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    UserDataMgr::GetInstance().InitWorkDir(Utf8ToWide(TempDir()));
  }
  void TearDown() override {
    platform::SingletonResets::ResetAll();
    UiTest::TearDown();
  }

  // A click that the modal run's loop delivers.
  void ClickDuringRun(HWND hwnd, const wchar_t* name) {
    // Pending work such as the layout is run first, because the click goes to the centre of the
    // position the control has at this moment.
    PumpUntilIdle();
    DuiLib::CControlUI* c = Find(hwnd, name);
    ASSERT_NE(c, nullptr) << WideToUtf8(name);
    ASSERT_TRUE(c->IsVisible()) << WideToUtf8(name);
    login_testing::QueueClickOn(hwnd, *c);
  }
};

struct FrameCase {
  const wchar_t* class_name;
  const std::type_info* type;
  std::vector<std::pair<const wchar_t*, UINT>> buttons;  // button and the result it gives
  bool has_cancel;
};

TEST_F(AccountFramesTest, EachFrameComesFromTheCreatorsAndEndsWithItsButtonsResult) {
  LoginFrameCreators frames;
  RegisterLoginFrames(frames);
  // Each button gets a window of its own, as a click ends the run and the window with it: the six
  // rows make 3 + 3 + 2 + 2 + 2 + 3 = 15 windows.
  const FrameCase cases[] = {
      {L"LogOutFrame", &typeid(LogOutFrame), {{L"confirm", 1}, {L"cancel", 0}, {L"closebtn", 0}}, true},
      {L"WeChatBindFrame", &typeid(WeChatBindFrame), {{L"confirm", 1}, {L"cancel", 0}, {L"closebtn", 0}}, true},
      {L"RemoteLoginFrame", &typeid(RemoteLoginFrame), {{L"confirm", 1}, {L"closebtn", 0}}, false},
      {L"PointsFrame", &typeid(PointsFrame), {{L"confirm", 1}, {L"closebtn", 0}}, false},
      {L"UserInfoFrame", &typeid(UserInfoFrame), {{L"confirm", 1}, {L"closebtn", 0}}, false},
      {L"ManagerAccountFrame", &typeid(ManagerAccountFrame), {{L"confirm", 1}, {L"cancel", 0}, {L"closebtn", 0}}, true},
  };
  for (const FrameCase& c : cases) {
    for (const auto& [button, result] : c.buttons) {
      SCOPED_TRACE(WideToUtf8(c.class_name) + " " + WideToUtf8(button));
      ASSERT_TRUE(frames.count(c.class_name));
      std::unique_ptr<duilib_base::FrameBase> frame = frames[c.class_name]();
      ASSERT_NE(frame, nullptr);
      // Through a reference to a polymorphic type typeid gives the dynamic type, so a creator
      // registered under the wrong name fails here.
      const duilib_base::FrameBase& made = *frame;
      EXPECT_EQ(typeid(made), *c.type);
      auto* account = dynamic_cast<AccountFrame*>(frame.get());
      ASSERT_NE(account, nullptr);
      ASSERT_TRUE(account->CreateOverParent());
      HWND hwnd = account->GetHWND();
      ::ShowWindow(hwnd, SW_SHOWNORMAL);
      PumpUntilIdle();
      RECT rc{};
      GetClientRect(hwnd, &rc);
      EXPECT_GT(rc.right, 300) << "the layout sizes the window";
      DuiLib::CControlUI* cancel = Find(hwnd, L"cancel");
      // A cancel button that is missing and one that is hidden both count as none.
      EXPECT_EQ(cancel != nullptr && cancel->IsVisible(), c.has_cancel);
      EXPECT_FALSE(account->LabelText(L"title").empty());
      // Each row has exactly one button with the result 1, so every frame is pictured once.
      if (result == 1) SavePng(hwnd, "account_" + WideToUtf8(c.class_name));
      ClickDuringRun(hwnd, button);
      auto* points = dynamic_cast<PointsFrame*>(account);
      // PointsFrame is run through its own ShowPoints, the others directly; both ways must give
      // the result in the table.
      EXPECT_EQ(points ? points->ShowPoints() : RunModalInLoop(*account), result);
      // The window is gone by now, but the object still belongs to the unique_ptr and can be
      // asked. Nothing was removed, so even confirm must leave it unchanged.
      if (auto* manager = dynamic_cast<ManagerAccountFrame*>(account)) {
        EXPECT_FALSE(manager->changed());
      }
    }
  }
  // The two login windows are only created here, to check their types; they are never opened.
  const std::unique_ptr<duilib_base::FrameBase> login = frames[L"LoginFrame"]();
  const std::unique_ptr<duilib_base::FrameBase> wechat = frames[L"WeChatLoginFrame"]();
  const duilib_base::FrameBase& loginFrame = *login;
  const duilib_base::FrameBase& wechatFrame = *wechat;
  EXPECT_EQ(typeid(loginFrame), typeid(LoginFrame));
  EXPECT_EQ(typeid(wechatFrame), typeid(WeChatLoginFrame));
}

TEST_F(AccountFramesTest, TheAccountManagerReportsChangedOnlyAfterARemoval) {
  UserDataMgr& store = UserDataMgr::GetInstance();
  // Two accounts, so that one row can be removed and the list still has one to show.
  store.AddOrUpdateUserItem(0, 1, 0, L"13800000000", L"", L"138****0000", L"10001", L"13800000000");
  store.AddOrUpdateUserItem(0, 1, 0, L"13900000000", L"", L"139****0000", L"10002", L"13900000000");

  ManagerAccountFrame frame(nullptr);
  ASSERT_TRUE(frame.CreateOverParent());
  HWND hwnd = frame.GetHWND();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  PumpUntilIdle();
  // Every remembered account, in the store's order (other tests of the process may have left
  // accounts in the process's store).
  std::vector<std::wstring> ids;
  // The ids are copied as strings before the removal, so the expected list does not depend on the
  // store afterwards.
  for (const UserItem& item : store.Items()) ids.push_back(item.id);
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(frame.ListedIds(), ids);
  const UserItem& first = store.Items().front();
  // The row shows the phone, or the name when the account has no phone.
  EXPECT_EQ(std::wstring(Find(hwnd, L"account")->GetText().GetData()),
            first.ephone.empty() ? first.name : first.ephone);
  SavePng(hwnd, "account_ManagerAccountFrame_list");
  EXPECT_FALSE(frame.changed());
  ASSERT_TRUE(Click(hwnd, L"remove"));  // the first row's
  EXPECT_TRUE(frame.changed());
  // Only the front id goes and the others keep their order: 10001, 10002 becomes 10002.
  ids.erase(ids.begin());
  EXPECT_EQ(frame.ListedIds(), ids);
  ClickDuringRun(hwnd, L"confirm");
  EXPECT_EQ(RunModalInLoop(frame), 1u);
  EXPECT_TRUE(frame.changed());
}

TEST_F(AccountFramesTest, UserInfoShowsTheStoresUser) {
  LoginUserRecord user;
  user.userId = 10001;
  user.nickName = L"李四";
  user.phoneMask = L"138****0000";
  user.avatarUrl = L"http://127.0.0.1/avatar/10001.png";
  UserDataMgr::GetInstance().SetLoginUser(user, 5, true, L"13800000000", L"", true);
  UserInfoFrame frame(nullptr);
  ASSERT_TRUE(frame.CreateOverParent());
  HWND hwnd = frame.GetHWND();
  ::ShowWindow(hwnd, SW_SHOWNORMAL);
  PumpUntilIdle();
  EXPECT_EQ(frame.LabelText(L"name"), L"李四");
  EXPECT_EQ(frame.LabelText(L"phone"), L"138****0000");
  // The avatar label shows the first character of the nickname, while the picture's address is
  // kept in the control's user data.
  EXPECT_EQ(frame.LabelText(L"avatar"), L"李");
  EXPECT_EQ(std::wstring(Find(hwnd, L"avatar")->GetUserData().GetData()), L"http://127.0.0.1/avatar/10001.png");
  SavePng(hwnd, "account_UserInfoFrame_user");
  ClickDuringRun(hwnd, L"closebtn");
  EXPECT_EQ(RunModalInLoop(frame), 0u);
}

TEST_F(AccountFramesTest, TheLevel2StateFollowsTheAccountAndTheVelkIdIsTheUserId) {
  LoginFrameCreators frames;
  RegisterLoginFrames(frames);
  UserDataMgr& store = UserDataMgr::GetInstance();
  // 1 comes before 0, so the second pass shows that the state also falls back and is not merely
  // raised once.
  for (const uint8_t flag : {1, 0}) {
    SCOPED_TRACE(flag);
    LoginUserRecord user;
    user.userId = 4242;
    user.level2Flag = flag;
    store.SetLoginUser(user, 5, true, L"13800000000", L"", true);
    EXPECT_EQ(CAuthObjectWeb::Level2State(), flag);
    // The store saves the account's level-2 state through the installed hook.
    store.SaveUserItem(1, 0);
    const UserItem* item = store.FindUserItemById(L"4242");
    ASSERT_NE(item, nullptr);
    // The item was saved by the line above, so its type must follow this pass's flag: true for 1,
    // false for 0.
    EXPECT_EQ(item->type, flag == 1);
  }
  const netfw::NetfwAdapterHooks hooks = netfw::GetNetfwAdapterHooks();
  ASSERT_TRUE(hooks.velk_id);
  // The user set in the last pass is still current, and the hook gives its number as decimal text.
  EXPECT_EQ(hooks.velk_id(), L"4242");
}

}  // namespace
