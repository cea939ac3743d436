// The group-name dialog over the watch-list page against the local web service: what each
// reply shows in its line and how the dialog closes, in both modes; a blank name; Enter; a
// close while the request is out. The service's replies are handled inside the dialog's own
// modal loop.
#include "panels/market/overview/watchlist/group_name_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "panels/market/overview/watchlist/tests/modal_script.h"
#include "panels/market/overview/watchlist/tests/watchlist_page_fixture.h"
#include "testing/web_server/canned_replies.h"
#include "webapi/web_records.h"
#include "webapi/web_signal_hubs.h"

namespace watchlist_test {
namespace {

constexpr const char* kEditKey = "IDR_URL_EDIT_ZXG_GROUP";

class GroupNameDialogTest : public WatchListPageFixture {
 protected:
  void SetUp() override {
    WatchListPageFixture::SetUp();
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    center->SetWebClient(&web_client());
    std::vector<ZxgPlateRecord> records(2);
    records[0].name = L"自选股";
    records[0].type = 0;
    records[0].group_id = "1";
    records[1].plate_id = 1;
    records[1].name = L"长线";
    records[1].position_key = L"1";
    records[1].group_id = "77";
    center->SetLocalCopy(records, {{0, {}}, {1, {}}});
    ASSERT_NE(nullptr, OpenWatchList());
  }
  static qrvl_testing::HttpReply Status(const std::string& status) { return qrvl_testing::web::WatchListStatusReply(status); }
  size_t EditsSent() { return web_service().RequestsFor(kEditKey).size(); }
};

// What a dialog run ended with, and what its line said once the reply was in.
struct Outcome {
  std::wstring line;
  GroupNameResult result;
};

TEST_F(GroupNameDialogTest, EachReplyShowsItsLineOrClosesTheDialogInBothModes) {
  enum Failure { kNone, kHttpError, kFailedBusy };
  struct Case {
    int mode;
    const char* status;  // the service's status; null: see |failure|
    Failure failure;
    bool enter;  // Enter in the name box instead of OK
    const wchar_t* line;
    int code;
    bool at_limit;
    const char* group_id;
  };
  const Case cases[] = {
      {GroupName::kAdd, "1", kNone, true, L"", 1, false, "123"},
      {GroupName::kRename, "1", kNone, false, L"", 1, false, ""},
      {GroupName::kAdd, "400002", kNone, false, L"*自选股分组有重名", 2, false, ""},
      {GroupName::kRename, "400002", kNone, true, L"*自选股分组有重名", 2, false, ""},
      {GroupName::kAdd, "400001", kNone, false, L"", 2, true, ""},
      {GroupName::kRename, "400001", kNone, false, L"*修改失败，请重试", 2, false, ""},
      {GroupName::kAdd, "400007", kNone, false, L"*添加失败，请重试", 2, false, ""},
      {GroupName::kRename, "400007", kNone, false, L"*修改失败，请重试", 2, false, ""},
      {GroupName::kAdd, nullptr, kHttpError, false, L"*添加失败，请重试", 2, false, ""},
      {GroupName::kRename, nullptr, kHttpError, false, L"*修改失败，请重试", 2, false, ""},
      {GroupName::kAdd, nullptr, kFailedBusy, false, L"*系统繁忙,请稍后重试", 2, false, ""},
      {GroupName::kRename, nullptr, kFailedBusy, false, L"*系统繁忙,请稍后重试", 2, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " status " << (c.status ? c.status : "-") << " failure "
                                    << c.failure);
    web_service().ClearScripts();
    if (c.status && std::string(c.status) == "1") {
      // The canned answers: a new group 123.
    } else if (c.status) {
      ASSERT_TRUE(web_service().Script(kEditKey, Status(c.status)));
    } else {
      qrvl_testing::HttpReply broken;
      broken.status = 500;
      broken.body = "oops";
      ASSERT_TRUE(web_service().Script(kEditKey, broken));
    }
    GroupName dialog(window(), c.mode, c.mode == GroupName::kAdd ? -1 : 1);
    bool sent = false;
    std::wstring line = L"(no reply)";
    ModalScript script;
    script.Run({
        {kNameDialogClass, kNameDialogTitle,
         [&](HWND w) {
           if (!w) return false;
           ModalScript::In(w, L"groupnameedit")->SetText(L"短线 组");
           if (c.enter) {
             DuiLib::CControlUI* edit = ModalScript::In(w, L"groupnameedit");
             edit->GetManager()->SendNotify(edit, DUI_MSGTYPE_RETURN);
           } else {
             EXPECT_TRUE(ModalScript::Press(w, L"okbtn"));
           }
           sent = dialog.pending_request() != 0;
           EXPECT_FALSE(ModalScript::In(w, L"okbtn")->IsEnabled());
           EXPECT_EQ(c.mode == GroupName::kAdd ? L"添加中..." : L"修改中...", ModalScript::TextOf(w, L"tip_label"));
           if (c.failure == kFailedBusy) {
             // A failed request whose status says the service is busy, before the service answers.
             data_web_signal::EditZxgGroupRsp reply;
             reply.id = dialog.pending_request();
             reply.statusText = L"400009";
             data_web_signal::GetZxgSignalHub()->m_sigEditZxgGroup(0, reply);
           }
           return true;
         }},
        {kNameDialogClass, kNameDialogTitle,
         [&](HWND w) {
           if (w && dialog.pending_request() != 0) return false;  // the reply is still out
           if (!w) return true;                                  // it closed the dialog
           line = ModalScript::TextOf(w, L"tip_label");
           EXPECT_TRUE(ModalScript::In(w, L"okbtn")->IsEnabled());
           EXPECT_TRUE(ModalScript::Press(w, L"cancelbtn"));
           return true;
         }},
    });
    GroupNameResult result;
    ASSERT_TRUE(InUiLoop([&] { result = dialog.DoModal(); }));
    // The last step may still wait for its next try once the flow has returned.
    EXPECT_TRUE(RunUntil([&] { return script.finished(); }));
    EXPECT_TRUE(sent);
    if (c.code == 2 && !c.at_limit) {
      EXPECT_EQ(c.line, line);
    }
    EXPECT_EQ(c.code, result.code);
    EXPECT_EQ(c.at_limit, result.at_limit);
    EXPECT_EQ(c.group_id, result.group_id);
    if (c.code == 1) {
      EXPECT_EQ(L"短线 组", result.name);
    }
  }
}

TEST_F(GroupNameDialogTest, ABlankNameIsRefusedAtHomeAndTypingClearsTheLine) {
  const size_t before = EditsSent();
  GroupName dialog(window(), GroupName::kAdd, -1);
  std::wstring proposed, refused, typed;
  ModalScript script;
  script.Run({{kNameDialogClass, kNameDialogTitle, [&](HWND w) {
                 if (!w) return false;
                 proposed = ModalScript::TextOf(w, L"groupnameedit");
                 ModalScript::In(w, L"groupnameedit")->SetText(L"   ");
                 ModalScript::Press(w, L"okbtn");
                 refused = ModalScript::TextOf(w, L"tip_label");
                 EXPECT_EQ(0, dialog.pending_request());
                 DuiLib::CControlUI* edit = ModalScript::In(w, L"groupnameedit");
                 edit->GetManager()->SendNotify(edit, DUI_MSGTYPE_TEXTCHANGED);
                 typed = ModalScript::TextOf(w, L"tip_label");
                 ModalScript::Press(w, L"closebtn");
                 return true;
               }}});
  GroupNameResult result;
  ASSERT_TRUE(InUiLoop([&] { result = dialog.DoModal(); }));
  EXPECT_EQ(L"自选", proposed);
  EXPECT_EQ(L"*请输入分组名称", refused);
  EXPECT_EQ(L"", typed);
  EXPECT_EQ(2, result.code);
  PumpUntilIdle();
  EXPECT_EQ(before, EditsSent());
}

TEST_F(GroupNameDialogTest, ClosingWhileTheRequestIsOutCancelsAndTheLateReplyChangesNothing) {
  const size_t before = EditsSent();
  GroupName dialog(window(), GroupName::kAdd, -1);
  int64_t out = 0;
  ModalScript script;
  script.Run({{kNameDialogClass, kNameDialogTitle, [&](HWND w) {
                 if (!w) return false;
                 ModalScript::In(w, L"groupnameedit")->SetText(L"短线");
                 ModalScript::Press(w, L"okbtn");
                 out = dialog.pending_request();
                 // The buttons wait for the reply; the window's own close does not.
                 PostMessageW(w, WM_CLOSE, 2, 0);
                 return true;
               }}});
  GroupNameResult result;
  ASSERT_TRUE(InUiLoop([&] { result = dialog.DoModal(); }));
  ASSERT_NE(0, out);
  EXPECT_EQ(2, result.code);
  EXPECT_EQ("", result.group_id);
  // The service's answer and a forged accepted one for the same request come after the close.
  ASSERT_TRUE(RunUntil([&] { return EditsSent() == before + 1; }));
  data_web_signal::EditZxgGroupRsp late;
  late.id = out;
  late.newGroupId = "999";
  data_web_signal::GetZxgSignalHub()->m_sigEditZxgGroup(1, late);
  PumpUntilIdle();
  EXPECT_EQ(0, dialog.pending_request());
  const GroupNameResult again = dialog.DoModal();
  EXPECT_EQ(2, again.code);
  EXPECT_EQ("", again.group_id);
}

}  // namespace
}  // namespace watchlist_test
