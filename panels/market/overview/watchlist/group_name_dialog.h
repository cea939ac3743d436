// GroupName: the small modal dialog (190 x 100, centred on its parent) in which the user names
// a new watch-list group or gives a user group a new name. It sends the add or rename request
// to the web service itself and shows the service's refusals in its own line; it closes with 1
// once the service accepted the name, and with 2 when the user cancels or closes it, or when
// the service refuses an add because the user holds the most groups (the limit flag then set).
// The caller changes the local watch-list with the result.
//
// One request is out at a time; its reply counts only under its request id, and a reply that
// arrives after the window closed changes nothing.
//
// Thread safety: UI thread only; the replies are posted to the UI thread and handled there,
// also while the dialog runs modally.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/threading/thread_checker.h"
#include "shell/frame_base.h"
#include "webapi/web_records_fwd.h"

struct GroupNameResult {
  int code = 2;  // 1 done; 2 cancelled, closed or refused for the group limit
  std::wstring name;
  std::string group_id;  // the new server group of an accepted add
  bool at_limit = false;
};

class GroupName : public duilib_base::FrameBase {
 public:
  enum Mode { kRename = 0, kAdd = 1 };
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 100;

  // Creates the (hidden) window over |parent|. |plate_id|: the group renamed; -1 when adding.
  GroupName(HWND parent, int mode, int plate_id);
  ~GroupName() override;

  // The name the edit box proposes (a rename's current name); before DoModal.
  void SetEditText(const std::wstring& text);
  GroupNameResult DoModal();

  // What the dialog shows, for its callers' checks.
  std::wstring TipText() const;
  int64_t pending_request() const { return request_id_; }

  // The reply of the request out (public for the receiver).
  void OnEditGroupReply(bool ok, const data_web_signal::EditZxgGroupRsp& reply);

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_MINE_GROUP_FRAME_XML"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  struct Receiver;
  void OnOk();
  void SendEditRequest(const std::wstring& name);
  void EnableButtons(bool enable);
  void SetTip(const wchar_t* text);
  void Finish(int code);

  int mode_;
  int plate_id_;
  int64_t request_id_ = 0;
  std::wstring sent_name_;
  GroupNameResult result_;
  bool closed_ = false;
  std::unique_ptr<Receiver> receiver_;
  platform::ThreadChecker thread_checker_;
};
