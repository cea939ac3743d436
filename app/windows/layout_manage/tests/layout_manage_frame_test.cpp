// The layout manager window over a multi-screen manager of the test's own folders: what it
// lists, which edits it refuses, and what cancelling and confirming apply.
#include "app/windows/layout_manage/layout_manage_frame.h"

#include <sys/stat.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/windows/layouts/layout_folder_listing.h"
#include "app/windows/multi_screen/multi_screen_mgr.h"
#include "base/files/file_ops.h"
#include "base/text/encoding.h"
#include "platform/respack/string_bundle.h"
#include "platform/testing/modal_action.h"
#include "platform/testing/ui_test.h"

namespace {

// Tells whether the path exists at all; a folder of that name would count as well.
bool LayoutFileExists(const std::wstring& path) {
  struct stat st;
  return ::stat(WideToUtf8(path).c_str(), &st) == 0;
}

class LayoutManageFrameTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The suffixes and refusal texts come from this bundle, so it is loaded before a frame is
    // opened or a test reads them.
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    const std::wstring root = Utf8ToWide(TempDir()) + L"/";
    MultiScreenMgr::Options options;
    options.app_data_dir = root + L"appdata/";
    options.system_folder = root + L"system/";
    options.account_name = [] { return std::wstring(L"tester"); };
    mgr_ = std::make_unique<MultiScreenMgr>(options);
    // The layout files are on disk before Init and the login call, so that the manager's lists can
    // pick them up.
    for (const wchar_t* name : {L"A", L"B", L"D"}) Write(mgr_->UserLayoutFolder(), name);
    for (const wchar_t* name : {L"双屏", L"多屏看盘"}) Write(options.system_folder, name);
    mgr_->Init();
    mgr_->OnUserLoginStatusChanged(5);
    // Makes D the current layout, which leaves A and B as the editable ones in these tests.
    mgr_->SwitchLayout(1, L"D");

    LayoutManageFrame::Services services;
    services.manager = mgr_.get();
    // Stands in for the real message box, so that a refusal does not wait for a user; it records
    // the body and checks the fixed cancel and icon arguments.
    services.msgBox = [this](HWND, const wchar_t*, const wchar_t*, const wchar_t* body, int cancel, int icon) {
      boxes_.push_back(body);
      EXPECT_EQ(0, cancel);
      EXPECT_EQ(4, icon);
      return 0;
    };
    frame_ = std::make_unique<LayoutManageFrame>(services);
  }
  void TearDown() override {
    // The frame goes first because it holds a plain pointer to the manager.
    frame_.reset();
    mgr_.reset();
    UiTest::TearDown();
  }

  void Write(const std::wstring& folder, const std::wstring& name) {
    MakeSureDirExists(folder.c_str());
    multi_screen::LayoutFromXml store;
    store.records = {multi_screen::WndInfo::New()};
    // A failed ASSERT leaves this helper, not the caller; the test is marked as failed but SetUp
    // goes on.
    ASSERT_TRUE(store.Save(name, multi_screen::LayoutFilePath(folder, name)));
  }
  bool UserFileExists(const std::wstring& name) {
    return LayoutFileExists(multi_screen::LayoutFilePath(mgr_->UserLayoutFolder(), name));
  }
  HWND Open() {
    // The size given here is the one the listing test measures on the open window.
    hwnd_ = frame_->Create(nullptr, L"layouts", 0x96C80000, 0, 0, 0, 450, 290);
    PumpUntilIdle();
    return hwnd_;
  }
  // The name edit and the delete button of the item whose stored name is |name|.
  struct ItemControls {
    DuiLib::CControlUI* edit = nullptr;
    DuiLib::CControlUI* remove = nullptr;
    DuiLib::CControlUI* item = nullptr;
  };
  // Looks items up by the stored name, so an item is still found after its text was edited or it
  // was hidden. The pointers are null when no item matches.
  ItemControls Item(const std::wstring& name) {
    ItemControls found;
    auto* list = Find<DuiLib::CListUI>(hwnd_, L"layoutList");
    DuiLib::CPaintManagerUI* pm = DuiLib::CPaintManagerUI::FromWindow(hwnd_);
    for (int i = 0; list && i < list->GetCount(); ++i) {
      DuiLib::CControlUI* item = list->GetItemAt(i);
      DuiLib::CControlUI* edit = pm->FindSubControlByName(item, L"layout_name");
      if (edit && edit->GetUserData().str() == name) {
        found = {edit, pm->FindSubControlByName(item, L"layout_delete"), item};
      }
    }
    return found;
  }
  void Rename(const std::wstring& from, const std::wstring& to) {
    ItemControls item = Item(from);
    ASSERT_NE(nullptr, item.edit);
    item.edit->SetText(to.c_str());
    // OnNameEvent records a rename on this notification, so it is sent explicitly after the text
    // is set.
    DuiLib::CPaintManagerUI::FromWindow(hwnd_)->SendNotify(item.edit, DUI_MSGTYPE_TEXTCHANGED);
  }
  void MarkDeleted(const std::wstring& name) {
    ItemControls item = Item(name);
    ASSERT_NE(nullptr, item.remove);
    // Clicks the middle of the button through the window, so the item has to be laid out and
    // visible; a focus and a click notification may both reach OnDeleteEvent.
    const RECT r = item.remove->GetPos();
    ClickAt(hwnd_, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
  std::vector<std::wstring> UserLayouts() const { return mgr_->store().user_layouts.names; }

  std::unique_ptr<MultiScreenMgr> mgr_;
  std::unique_ptr<LayoutManageFrame> frame_;
  HWND hwnd_ = nullptr;
  std::vector<std::wstring> boxes_;
  HWND duitest_owner_ = nullptr;
};

TEST_F(LayoutManageFrameTest, ListsUserThenSystemLayoutsAndLocksTheCurrentAndTheSystemOnes) {
  ASSERT_NE(nullptr, Open());
  const std::wstring system = StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_SYSTEM_SUFFIX");
  const std::wstring current = StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_CURRENT_SUFFIX");
  // With an empty suffix the expected text for D would be plain D, and the case would no longer
  // show that the current layout is marked.
  ASSERT_FALSE(current.empty());
  struct Case {
    std::wstring name;
    std::wstring text;
    bool editable;
  };
  const Case cases[] = {
      {L"A", L"A", true},
      {L"B", L"B", true},
      {L"D", L"D" + current, false},
      {L"双屏", L"双屏" + system, false},
      {L"多屏看盘", L"多屏看盘" + system, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.name));
    ItemControls item = Item(c.name);
    ASSERT_NE(nullptr, item.edit);
    EXPECT_EQ(c.text, item.edit->GetText().str());
    EXPECT_EQ(c.editable, item.edit->IsEnabled());
    EXPECT_EQ(c.editable, item.remove->IsEnabled());
    EXPECT_EQ(c.name, item.remove->GetUserData().str());
  }
  EXPECT_EQ(0u, Item(L"A").remove->GetTag());
  // Positions run on over the system layouts: 3 and 4, in the store's order.
  EXPECT_EQ((std::set<UINT_PTR>{3, 4}), (std::set<UINT_PTR>{Item(L"双屏").remove->GetTag(), Item(L"多屏看盘").remove->GetTag()}));
  RECT r{};
  GetWindowRect(hwnd_, &r);
  EXPECT_EQ(450, r.right - r.left);
  EXPECT_EQ(290, r.bottom - r.top);
  // Done last, after the texts, states and positions were compared. The item stays in the list,
  // which is why it can be looked up again and found hidden.
  MarkDeleted(L"B");
  EXPECT_FALSE(Item(L"B").item->IsVisible());
  SavePng(hwnd_, "layout_manage_frame");
}

TEST_F(LayoutManageFrameTest, ConfirmRefusesNamesThatAreBlankTakenOrAlike) {
  const std::wstring dup = StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_NAME_DUP");
  const std::wstring empty = StringBundle::GetText(L"IDR_TEXT_SCREEN_LAYOUT_NAME_EMPTY");
  struct Case {
    const char* what;
    std::vector<std::pair<std::wstring, std::wstring>> renames;
    std::vector<std::wstring> deletes;
    std::wstring box;  // empty: accepted
  };
  // The deletion case shows that marking B does not free its name. In the last case the second
  // rename cancels the first, so there is nothing to refuse and the window closes.
  const Case cases[] = {
      {"A to an existing B", {{L"A", L"B"}}, {}, dup},
      {"A to B while B is marked for deletion", {{L"A", L"B"}}, {L"B"}, dup},
      {"A and B both to C", {{L"A", L"C"}, {L"B", L"C"}}, {}, dup},
      {"a blank name", {{L"A", L"  "}}, {}, empty},
      {"an empty name", {{L"B", L""}}, {}, empty},
      {"A to C and back to A", {{L"A", L"C"}, {L"A", L"A"}}, {}, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes_.clear();
    // Each case gets a new frame without earlier edits, while the manager is shared; this works
    // because no case changes the stored layouts.
    frame_ = std::make_unique<LayoutManageFrame>(LayoutManageFrame::Services{mgr_.get(), [this](HWND, const wchar_t*,
                                                                                                 const wchar_t*,
                                                                                                 const wchar_t* body,
                                                                                                 int, int) {
      boxes_.push_back(body);
      return 0;
    }});
    ASSERT_NE(nullptr, Open());
    // Marks come before renames, so B is already hidden when A is given its name.
    for (const std::wstring& name : c.deletes) MarkDeleted(name);
    for (const auto& [from, to] : c.renames) Rename(from, to);
    ASSERT_TRUE(Click(hwnd_, L"mlmconfirmbtn"));
    // Lets pending messages run before the test looks at whether the window still exists.
    PumpUntilIdle();
    if (c.box.empty()) {
      EXPECT_TRUE(boxes_.empty());
      EXPECT_FALSE(IsWindow(hwnd_)) << "closed";
      EXPECT_TRUE(frame_->renames().empty());
    } else {
      // Comparing the whole vector also proves that a refusal shows exactly one box.
      EXPECT_EQ(std::vector<std::wstring>{c.box}, boxes_);
      EXPECT_TRUE(IsWindow(hwnd_)) << "kept open with the edits";
      EXPECT_FALSE(frame_->renames().empty());
    }
    // Holds for refused and accepted cases alike: a refusal returns before the manager is changed,
    // and the accepted case has no edits left to apply.
    EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"D"}), UserLayouts()) << "nothing applied";
    for (const wchar_t* name : {L"A", L"B", L"D"}) EXPECT_TRUE(UserFileExists(name));
  }
}

TEST_F(LayoutManageFrameTest, CancelAndCloseApplyNothingAndConfirmDeletesThenRenames) {
  // The confirm button has to come last: it deletes A and renames B, which the two earlier rounds
  // still need to find.
  for (const wchar_t* button : {L"mlmcancelbtn", L"mlmclosebtn", L"mlmconfirmbtn"}) {
    SCOPED_TRACE(WideToUtf8(button));
    // Without a message box hook a refusal would open the real box; the new name is neither blank
    // nor in use, so none is expected.
    frame_ = std::make_unique<LayoutManageFrame>(LayoutManageFrame::Services{mgr_.get(), nullptr});
    ASSERT_NE(nullptr, Open());
    MarkDeleted(L"A");
    Rename(L"B", L"新名");
    // A single entry is expected even if the click produced both a focus and a click notification.
    EXPECT_EQ(std::vector<std::wstring>{L"A"}, frame_->marked_names());
    ASSERT_TRUE(Click(hwnd_, button));
    PumpUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd_));
    if (std::wstring(button) != L"mlmconfirmbtn") {
      EXPECT_EQ((std::vector<std::wstring>{L"A", L"B", L"D"}), UserLayouts());
      EXPECT_TRUE(UserFileExists(L"A"));
      EXPECT_TRUE(UserFileExists(L"B"));
    } else {
      // A is gone and the new name stands for B; D, the current layout, was not touched.
      EXPECT_EQ((std::vector<std::wstring>{L"新名", L"D"}), UserLayouts());
      // The files are checked as well as the names, so a change made to the lists alone would not
      // pass.
      EXPECT_FALSE(UserFileExists(L"A"));
      EXPECT_FALSE(UserFileExists(L"B"));
      EXPECT_TRUE(UserFileExists(L"新名"));
    }
  }
}

TEST_F(LayoutManageFrameTest, RunsModallyOverItsOwnerAndEndsWithZero) {
  duitest_owner_ = CreateWindowExW(0, L"#32770", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1200, 800,
                                   nullptr, nullptr, nullptr, nullptr);
  HWND frame = frame_->Create(duitest_owner_, L"管理布局", 0x96C80000, 0, 0, 0, 450, 290);
  ASSERT_NE(nullptr, frame);
  frame_->CenterWindow();
  // Posted before ShowModal, which does not return until the window closes; the action then runs
  // inside the modal loop.
  platform::testing::ModalAction action;
  bool owner_disabled = false;
  action.Post([&] {
    // Read while the frame is still open, because the owner is expected to be enabled again once
    // ShowModal returns.
    owner_disabled = !IsWindowEnabled(duitest_owner_);
    Click(frame, L"mlmcancelbtn");
  });
  // The zero is the value that the cancel button passes to Close.
  EXPECT_EQ(0u, frame_->ShowModal());
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(IsWindowEnabled(duitest_owner_));
  // The owner was created by this test and not by the fixture, so it is destroyed here.
  DestroyWindow(duitest_owner_);
}

}  // namespace
