/*
 * Takes one group name from the edit box to the web service and back. OK or Enter sends the text
 * under a request id with the controls disabled; the reply under that id either closes the window
 * with a code or shows a refusal in the tip line, the controls enabled again. The outcome gathers
 * in result_, which DoModal returns after the modal loop. A request_id_ of 0 means that no request
 * is out, and both a reply and the window's end set it back to 0.
 */
#include "panels/market/overview/watchlist/group_name_dialog.h"

#include "base/text/encoding.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "src/logmgr/fw_log.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"
#include "webapi/zxg_requests.h"

namespace {
constexpr int kDone = 1;
constexpr int kCancelled = 2;
constexpr DWORD kDialogStyle = WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME;
// The service's codes of a refused name.
constexpr const char* kNameTaken = "400002";
constexpr const char* kTooManyGroups = "400001";
constexpr const wchar_t* kBusy = L"400009";

bool BlanksOnly(const std::wstring& name) { return name.find_first_not_of(L' ') == std::wstring::npos; }
}  // namespace

// The handler holds a bare pointer to the dialog, so the receiver must go before the dialog does.
struct GroupName::Receiver {
  explicit Receiver(GroupName* dialog)
      : edits(ui_data::web_answers::EditZxgGroup{},
              [dialog](bool ok, const data_web_signal::EditZxgGroupRsp& r) { dialog->OnEditGroupReply(ok, r); }) {}
  ui_data::WebAnswerReceiver<data_web_signal::EditZxgGroupRsp> edits;
};

// A mode other than kAdd counts as a rename. The style has WS_VISIBLE, so the new window is hidden
// at once and waits for DoModal.
GroupName::GroupName(HWND parent, int mode, int plate_id)
    : mode_(mode == kAdd ? kAdd : kRename), plate_id_(plate_id) {
  receiver_ = std::make_unique<Receiver>(this);
  if (Create(parent, L"自选股分组", kDialogStyle, 0, 0, 0, kWidth, kHeight)) ShowWindow(false, false);
}

GroupName::~GroupName() {
  // No reply may reach the dialog once it starts going.
  receiver_.reset();
}

void GroupName::InitWindow() {
  if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"groupnameedit")) edit->SetText(L"自选");
}

void GroupName::SetEditText(const std::wstring& text) {
  if (DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"groupnameedit")) edit->SetText(text.c_str());
}

GroupNameResult GroupName::DoModal() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // Without a window there is nothing to run, so the caller gets a cancel at once.
  if (!GetHWND() || !IsWindow(GetHWND())) return GroupNameResult{kCancelled, {}, {}, result_.at_limit};
  CenterWindow();
  const UINT code = ShowModal();
  // A close of any other kind (the window's own close, the program's end) is a cancel.
  result_.code = code == kDone ? kDone : kCancelled;
  // A group id leaves the dialog only together with code 1.
  if (result_.code != kDone) result_.group_id.clear();
  return result_;
}

std::wstring GroupName::TipText() const {
  DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"tip_label");
  return tip ? std::wstring(tip->GetText().GetData()) : std::wstring();
}

void GroupName::SetTip(const wchar_t* text) {
  if (DuiLib::CControlUI* tip = m_PaintManager.FindControl(L"tip_label")) tip->SetText(text);
}

void GroupName::Notify(DuiLib::TNotifyUI& msg) {
  const std::wstring type = msg.sType.GetData();
  const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
  if ((type == DUI_MSGTYPE_CLICK && name == L"okbtn") || (type == DUI_MSGTYPE_RETURN && name == L"groupnameedit")) {
    OnOk();
  } else if (type == DUI_MSGTYPE_CLICK && (name == L"cancelbtn" || name == L"closebtn")) {
    Finish(kCancelled);
  } else if (type == DUI_MSGTYPE_TEXTCHANGED) {
    // Typing takes the last refusal off the tip line.
    if (m_PaintManager.FindControl(L"groupnameedit") && m_PaintManager.FindControl(L"okbtn")) SetTip(L"");
  } else {
    FrameBase::Notify(msg);
  }
}

void GroupName::OnFinalMessage(HWND hwnd) {
  // A reply after the window went changes nothing.
  closed_ = true;
  if (request_id_ != 0) receiver_->edits.Forget(request_id_);
  request_id_ = 0;
  FrameBase::OnFinalMessage(hwnd);
}

void GroupName::Finish(int code) {
  if (GetHWND() && IsWindow(GetHWND())) Close(static_cast<UINT>(code));
}

void GroupName::OnOk() {
  DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"groupnameedit");
  SendEditRequest(edit ? std::wstring(edit->GetText().GetData()) : std::wstring());
}

void GroupName::EnableButtons(bool enable) {
  DuiLib::CControlUI* ok = m_PaintManager.FindControl(L"okbtn");
  DuiLib::CControlUI* edit = m_PaintManager.FindControl(L"groupnameedit");
  DuiLib::CControlUI* cancel = m_PaintManager.FindControl(L"cancelbtn");
  DuiLib::CControlUI* close = m_PaintManager.FindControl(L"closebtn");
  // All four controls change together or none does: a skin that lacks one leaves the others as
  // they are.
  if (!ok || !edit || !cancel || !close) return;
  for (DuiLib::CControlUI* control : {ok, edit, cancel, close}) control->SetEnabled(enable);
}

void GroupName::SendEditRequest(const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!m_PaintManager.FindControl(L"tip_label")) return;
  // An empty name counts as blanks too; only the plain space is a blank here.
  if (BlanksOnly(name)) {
    SetTip(L"*请输入分组名称");
    return;
  }
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  // An add has no server group yet and sends an empty id; a rename finds its id by the plate.
  const std::wstring group_id = mode_ == kAdd ? std::wstring() : AnsiToWide(center->GetServerGroupId(plate_id_));
  HttpRequestZxgGroupInfo request;
  // A request that can't be built ends here, before the controls are disabled, so the user can go
  // on typing.
  if (!MakeEditZxgGroupRequest(center->web_client(), name, group_id, plate_id_, &request)) {
    SetTip(L"*请输入分组名称");
    return;
  }
  result_.at_limit = false;
  EnableButtons(false);
  SetTip(mode_ == kAdd ? L"添加中..." : L"修改中...");
  if (request_id_ != 0) receiver_->edits.Forget(request_id_);
  request_id_ = request.id;
  sent_name_ = name;
  // The id is made known to the receiver before the request goes out, so that its reply is already
  // expected.
  receiver_->edits.Expect(request.id);
  fw::log::LogInfo(L"[GroupName] SendEditRequest mode[%d] plate[%d]", mode_, plate_id_);
  center->web_client().EditZxgGroup(request);
}

void GroupName::OnEditGroupReply(bool ok, const data_web_signal::EditZxgGroupRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (closed_ || request_id_ == 0 || reply.id != request_id_) return;
  receiver_->edits.Forget(request_id_);
  request_id_ = 0;
  // Enabled before the outcome is looked at, since each refusal that keeps the window open needs
  // the edit box again.
  EnableButtons(true);
  const bool adding = mode_ == kAdd;
  if (!ok) {
    SetTip(reply.statusText == kBusy ? L"*系统繁忙,请稍后重试" : adding ? L"*添加失败，请重试" : L"*修改失败，请重试");
    return;
  }
  if (reply.errorCode.empty()) {
    if (adding) result_.group_id = reply.newGroupId;
    // The name that was sent, not the edit box's present text, is the one the service accepted.
    result_.name = sent_name_;
    SetTip(L"");
    Finish(kDone);
  } else if (reply.errorCode == kNameTaken) {
    SetTip(L"*自选股分组有重名");
  } else if (reply.errorCode == kTooManyGroups && adding) {
    result_.at_limit = true;
    Finish(kCancelled);
  } else {
    SetTip(adding ? L"*添加失败，请重试" : L"*修改失败，请重试");
  }
}
