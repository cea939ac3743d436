/*
 * Carries unread-message news both ways between a web page and the message centre. A count sent by
 * the page's script arrives in OwnCommand and goes to the centre; a change announced by the centre
 * arrives in OnUnReadMsg and goes to the page's window as a posted message. InitPage enters the
 * panel with the centre and the destructor takes it out again.
 */
#include "panels/market/overview/webpages/msg_center_page.h"

#include "base/text/encoding.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/overview/webpages/unread_count.h"
#include "panels/market/overview/webpages/usage_report.h"
#include "src/logmgr/fw_log.h"

namespace webpages {

namespace {

WebPageSpec MsgCenterSpec() {
  WebPageSpec spec;
  spec.name = "MarketMsgCenterPanel";
  spec.container = L"market_hs_container";
  spec.layout = L"panel_layout/market_msgcenter_panel.xml";
  spec.build_failure = L"[MarketMsgCenterPanel] 创建“消息中心”窗格失败！！！";
  spec.web_control = L"xuanguWeb";
  spec.tag = "[MarketMsgCenterPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_USERINFO},     {cefrel::JSONCMD_TYPE_OPENSTOCK},
                   {cefrel::JSONCMD_TYPE_REGISTER},     {cefrel::JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT},
                   {cefrel::JSONCMD_TYPE_DB_OPERATION}, {cefrel::JSONCMD_TYPE_OPEN_WEB},
                   {cefrel::JSONCMD_TYPE_OPEN_LOGINFRAME}};
  spec.url_key = L"IDR_URL_ZSWD";
  spec.params = kToken | kUserId | kProductId | kVersionCode;
  return spec;
}

}  // namespace

MarketMsgCenterPanel::MarketMsgCenterPanel(const PageCreateContext& context) : WebPageOf(context, MsgCenterSpec()) {}

MarketMsgCenterPanel::~MarketMsgCenterPanel() {
  // InitPage gave the centre a bare pointer to this object, so it has to be withdrawn before the
  // object is gone.
  MsgCenter* centre = MsgCenter::GetInstance();
  centre->RemovePushMsgUI(this);
  centre->UnregisterPushMsgHandler(this);
  centre->RemoveUserChanged(this);
}

bool MarketMsgCenterPanel::InitPage() {
  MsgCenter::GetInstance()->AddPushMsgUI(this);
  std::shared_ptr<int64_t> since = shown_since_;
  // The first callback stores a start time and the second sends it together with the current time.
  // Both hold the shared pointer by value and not |this|, so the number they use stays alive even
  // if they outlast the panel's members.
  Follow([since] { *since = UsageNow(); }, [since] { SendUsage("0007", "00014", *since, UsageNow()); }, since);
  return true;
}

bool MarketMsgCenterPanel::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
  // Only the redacted copy goes to the log; the count is read from the original text further down.
  const std::wstring raw = Utf8ToWide(fw::log::RedactBody(info.jsoncode));
  fw::log::LogInfo(L"[MarketMsgCenterPanel][OnjsCallback]Enter,RawJson : %s", raw);
  // False means the command was not handled here. The entry line above is logged for these
  // commands too.
  if (info.cmdline != cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT)) return false;
  fw::log::LogInfo(L"[MarketMsgCenterPanel][OnjsCallback]handle JSONCMD_TYPE_NOTIFY_UNREAD_MSG_COUNT");
  const UnreadCount read = ReadUnreadCount(info.jsoncode);
  switch (read.outcome) {
    case UnreadCount::kUnparsable:
      fw::log::LogWarning(L"[MarketMsgCenterPanel][OnjsCallback]unparsable json! %s", raw);
      // Handled and finished: with no readable count, neither the centre nor the default handling
      // gets the message. The next case ends the same way.
      return true;
    case UnreadCount::kNoCount:
      fw::log::LogWarning(L"[MarketMsgCenterPanel][OnjsCallback]Can't find member count");
      return true;
    case UnreadCount::kWrongType:
      fw::log::LogError(L"[MarketMsgCenterPanel][OnjsCallback]parse json crashed! %s", raw);
      // Unlike the two cases above, a count of the wrong type still goes on to the default
      // handling after the switch, though nothing is passed to the centre.
      break;
    case UnreadCount::kCount:
      MsgCenter::GetInstance()->OnUnReadMsgUpdated(read.count, std::string());
      break;
  }
  // The centre has been told; the rest of the road is the default handling's alone.
  CJsDialogHandlerBase::OnjsCallback(info, web);
  return true;
}

void MarketMsgCenterPanel::OnUnReadMsg(bool has_unread, const std::string& text) {
  // Checked in every build: the push service is the one caller with threads of its own, and a
  // call from one of them would read the page's tree while the UI thread changes it.
  if (!ui_thread_.CalledOnValidThread()) {
    platform::ThreadChecker::Fail(__FILE__, __LINE__, "MarketMsgCenterPanel::OnUnReadMsg off the UI thread", ui_thread_);
  }
  (void)has_unread;
  (void)text;
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The panel may have no manager or window yet, and a hidden page leaves the blinking alone.
  if (!manager || !manager->GetPaintWindow() || !IsVisible()) return;
  // Posted rather than sent, so the centre's call returns without waiting for the window to act.
  PostMessage(manager->GetPaintWindow(), kStopNewMsgBlink, 0, 0);
}

void MarketMsgCenterPanel::OnPushMsg(const CStringA& text) {
  (void)text;
  // The pushed text is not used; the one effect is a warning when the web control is absent.
  if (!web()) fw::log::LogWarning(L"[MarketMsgCenterPanel][OnPushMsg]pWeb_ is null");
}

}  // namespace webpages
