/*
 * Keeps five option buttons and one tab in step, and keeps the process-wide LikeMap filled for the
 * logged-in user. A selected option is looked up by name in kOptions, its index is taken as the
 * sub-page type, and the base class shows that page, making it through creators_ when needed.
 * Calls from outside take the same path, because they only select the option and let its
 * notification switch the tab. Apart from this, the like list is asked once during set-up and
 * again on two login states, and its reply is merged into the map that the follow menus and the
 * followed page read.
 */
#include "panels/market/tools/exec/exec_container_page.h"

#include <utility>

#include "base/userdata/user_data_mgr.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_add_pool.h"
#include "panels/market/tools/exec/exec_add_position_page.h"
#include "panels/market/tools/exec/exec_dec_position_page.h"
#include "panels/market/tools/exec/exec_like_page.h"
#include "panels/market/tools/exec/exec_monitor_pool_page.h"
#include "panels/market/tools/exec/exec_position_per_month_page.h"
#include "panels/market/tools/exec/like_map.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace exec_pages {

namespace {

// The option of each sub-page type, by type.
constexpr const wchar_t* kOptions[MarketHushenToolExecsPanel::kSubPageCount] = {
    L"option_exec_monitor_pool", L"option_add_position_pool", L"option_dec_position_pool",
    L"option_exec_position_per_month", L"option_exec_like"};

// The login states after which another account may be logged in.
constexpr int kLoginDone = 5;
constexpr int kLoginAccountChanged = 7;

}  // namespace

// The case labels are the pages' own kSubPageType constants, so two pages claiming the same type
// would not compile. A type outside the five gives null. kOptions has to list its names in the
// same numbering, since its index is passed here as the type.
MarketPageCreator BuiltInExecSubPage(uint16_t type) {
  switch (type) {
    case MarketHuShenToolExecMonitorPoolPanel::kSubPageType:
      return page_kit::KitPageCreator<MarketHuShenToolExecMonitorPoolPanel>();
    case MarketHuShenToolExecAddPositionPanel::kSubPageType:
      return page_kit::KitPageCreator<MarketHuShenToolExecAddPositionPanel>();
    case MarketHuShenToolExecDecPositionPanel::kSubPageType:
      return page_kit::KitPageCreator<MarketHuShenToolExecDecPositionPanel>();
    case MarketHuShenToolExecPositionPerMonthPanel::kSubPageType:
      return page_kit::KitPageCreator<MarketHuShenToolExecPositionPerMonthPanel>();
    case MarketHuShenToolExecLikePanel::kSubPageType:
      return page_kit::KitPageCreator<MarketHuShenToolExecLikePanel>();
    default:
      return nullptr;
  }
}

DUI_BEGIN_MESSAGE_MAP(MarketHushenToolExecsPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHushenToolExecsPanel::OnSelectChanged)
DUI_END_MESSAGE_MAP()

MarketHushenToolExecsPanel::MarketHushenToolExecsPanel(const PageCreateContext& context, ExecSubPageCreators creators,
                                                       DataWeb* web, std::function<int32_t()> user_id)
    : MarketPageOf(context, kLayout,
                   market_overview::MarketPageSpec{"MarketHushenToolExecsPanel", L"[MarketHushenPanel] 创建“沪深”窗格失败！！！",
                                                   L"IMarketHushenExecPanelHandler"}),
      creators_(creators ? std::move(creators) : ExecSubPageCreators(BuiltInExecSubPage)),
      web_(web ? web : DataWeb::GetInstance()),
      user_id_(user_id ? std::move(user_id) : [] { return static_cast<int32_t>(UserDataMgr::GetInstance().user_id); }),
      like_list_(std::make_unique<ui_data::WebAnswerReceiver<data_web_signal::GetLikeListRsp>>(
          ui_data::web_answers::GetLikeList{},
          [this](bool ok, const data_web_signal::GetLikeListRsp& reply) { OnLikeList(ok, reply); })) {
  // Connected in the body, when like_list_ already exists, because a login state may lead straight
  // to RequestLikeList.
  GetUserLoginSignal().connect(this, &MarketHushenToolExecsPanel::OnUserLogin);
}

// Disconnected before the members are destroyed, so no login state can reach a page without its
// receiver.
MarketHushenToolExecsPanel::~MarketHushenToolExecsPanel() { GetUserLoginSignal().disconnect(this); }

// The tab is optional: a layout without it still gives a page, and SwitchToPanel then does
// nothing.
std::vector<page_kit::RoleBinding> MarketHushenToolExecsPanel::Roles() {
  return {page_kit::OptionalRole("tab", L"tab_main", &tab_)};
}

bool MarketHushenToolExecsPanel::InitControls() {
  RequestLikeList();
  // Called directly and not through the option, so the first sub-page does not depend on a
  // "selectchanged" notification.
  SwitchToPanel(MarketHuShenToolExecMonitorPoolPanel::kSubPageType);
  return true;
}

void MarketHushenToolExecsPanel::SwitchToPanel(uint16_t type) {
  // Without the tab no sub-page is ever shown, and nothing is logged.
  if (tab_) SwitchToPanelCreatePanel(tab_, type);
}

void MarketHushenToolExecsPanel::SelectSubPage(int32_t subPage) {
  // The range test protects the kOptions index: 4 is the last valid value and 5 does nothing. The
  // search by name needs the manager.
  if (subPage < 0 || subPage >= kSubPageCount || !GetManager()) return;
  auto* option = dynamic_cast<DuiLib::COptionUI*>(GetManager()->FindSubControlByName(this, kOptions[subPage]));
  // Selecting raises "selectchanged" unless it was selected already, and that switches the tab.
  if (option) option->Selected(true);
}

void MarketHushenToolExecsPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  auto* option = dynamic_cast<DuiLib::COptionUI*>(msg.pSender);
  // The notification counts only when its option is now selected; otherwise there is no page to
  // switch to.
  if (!option || !option->IsSelected()) return;
  const DuiLib::CDuiString& name = option->GetName();
  for (uint16_t type = 0; type < kSubPageCount; ++type) {
    // The index is the type: "option_exec_like" stands at 4, so it opens sub-page 4. A name not in
    // the table changes nothing.
    if (name == kOptions[type]) {
      SwitchToPanel(type);
      return;
    }
  }
}

void MarketHushenToolExecsPanel::RequestLikeList() {
  // The user id is fetched at each request, not kept, so a request after a change of login is for
  // the new account.
  HttpRequestInfo request = strategy_requests::LikeList(*web_, user_id_(), kExecLikeModule);
  // Only the latest account's list fills the map.
  if (like_list_id_) like_list_->Forget(like_list_id_);
  // The id is registered with the receiver before the request goes out, so the receiver knows it
  // whenever the reply comes.
  like_list_id_ = request.id;
  like_list_->Expect(like_list_id_);
  web_->GetLikeList(request);
}

void MarketHushenToolExecsPanel::OnLikeList(bool ok, const data_web_signal::GetLikeListRsp& reply) {
  // A failed reply leaves the map as it is, and nothing here asks again until one of the two login
  // states arrives.
  if (!ok) return;
  // Nothing is erased: the map holds what this process followed since the list was asked.
  for (const data_web_signal::LikeItem& item : reply.items) GetLikeMap().Put(item);
}

void MarketHushenToolExecsPanel::OnUserLogin(int state) {
  if (state == kLoginDone || state == kLoginAccountChanged) RequestLikeList();
}

bool RegisterExecPages() {
  return page_kit::RegisterKitPage<MarketHushenToolExecsPanel>(MarketHushenToolExecsPanel::kType);
}

}  // namespace exec_pages
