/*
 * Puts one panel with a sortable holder list inside a test page. The kit page binds the named
 * controls first, then OnCreated titles the page and adds the panel to the host. The panel builds
 * its layout, hooks the header items and sends its first request. The answer comes back later
 * through the data signal hub, and OnHolders rebuilds the list from it. The stored request id
 * links the two halves: Reload forgets the previous id before it expects a new one.
 */
#include "panels/market/common/tests/holders_test_page.h"

#include "data_center/security_id.h"
#include "panels/market/common/holder_analysis_list.h"
#include "shell/ui_signals.h"
#include "webapi/data_web.h"
#include "webapi/web_signal_hubs.h"

namespace holders_test {

namespace {

const wchar_t kPageLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<Label name=\"holders_title\" height=\"30\" textpadding=\"8,0,0,0\" textcolor=\"#FFE0E0E0\"/>"
    L"<VerticalLayout name=\"holders_host\"/>"
    L"</VerticalLayout>";

// Create looks the list up by the name list_sm_analysis and fails without it, so the two must
// change together.
const wchar_t kPanelLayout[] =
    L"<VerticalLayout>"
    L"<List name=\"list_sm_analysis\" itemtextcolor=\"#FFE6E6E6\" itemselectedbkcolor=\"#FF2A3140\">"
    L"<ListHeader height=\"28\" bkcolor=\"#FF20242C\">"
    L"<ListHeaderItem name=\"num_header\" text=\"序号\" width=\"40\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem name=\"h_sm_name\" text=\"私募名称\" width=\"180\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem name=\"h_holder_orient\" text=\"持股状态\" width=\"60\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem name=\"h_holder_cost\" text=\"持股成本\" width=\"90\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem name=\"h_holder_rate\" text=\"持股比例\" width=\"90\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem name=\"h_float_yk\" text=\"浮动盈亏\" width=\"90\" textcolor=\"#FF9AA3AE\"/>"
    L"<ListHeaderItem name=\"operate_header\" text=\"操作\" width=\"70\" textcolor=\"#FF9AA3AE\"/>"
    L"</ListHeader>"
    L"</List>"
    L"</VerticalLayout>";

}  // namespace

HoldersPanel::HoldersPanel(DuiLib::CPaintManagerUI* manager, int32_t stock_id, market_common::DurationSeams seams)
    : TimerPanelBase(manager, L"holders_panel", std::move(seams)),
      stock_id_(stock_id),
      replies_(data_web_signal::GetDataSignalHub()->m_sigGetCirHolderStockHoldStatsLatList,
               [this](bool ok, const auto& reply) { OnHolders(ok, reply); }) {
  SetDurationKey("smlj", "nsmzcc");
  // The cast gives the object pointer the same class as the method pointer passed with it.
  GetMainWndStateSignal().connect(static_cast<TimerPanelBase*>(this), &TimerPanelBase::OnMainWndStateChanged);
}

// Timing stops here, while the panel's members and its base still exist.
HoldersPanel::~HoldersPanel() { StopTiming(); }

// Fails when the base cannot build the layout or the list is missing. Reload comes last because it
// uses list_ unchecked.
bool HoldersPanel::Create(DuiLib::CContainerUI* parent) {
  if (!TimerPanelBase::Create(parent, kPanelLayout, nullptr)) return false;
  list_ = dynamic_cast<DuiLib::CListUI*>(m_pManager->FindSubControlByName(this, L"list_sm_analysis"));
  if (!list_) return false;
  DuiLib::CContainerUI* header = list_->GetHeader();
  for (int i = 0; i < header->GetCount(); ++i) {
    // Returning true lets DuiLib go on to the item's other handlers.
    header->GetItemAt(i)->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg->sType == DUI_MSGTYPE_HEADERCLICK) sort_.OnHeaderClick(*msg);
      return true;
    });
  }
  Reload();
  return true;
}

// An id of 0 means nothing was asked yet. Without a DataWeb instance the list stays empty.
void HoldersPanel::Reload() {
  if (request_id_) replies_.Forget(request_id_);
  list_->RemoveAll();
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  // The reply is posted to this thread, so it cannot arrive before the id is expected.
  request_id_ = web->GetCirHolderStockHoldStatsLatList(stock_id_, kEndDate);
  replies_.Expect(request_id_);
}

// Failed replies are counted too, and leave the list empty.
void HoldersPanel::OnHolders(bool ok, const data_web_signal::GetCirHolderStockHoldStatsLatListRsp& reply) {
  ++replies_shown_;
  list_->RemoveAll();
  if (ok) market_common::BuildHolderAnalysisList(list_, reply.data);
}

HoldersTestPage::HoldersTestPage(const PageCreateContext& context, market_common::DurationSeams seams)
    : KitPageWith(context, kPageLayout), seams_(std::move(seams)) {}

// OnCreated uses both controls without a null check, so both must be bound before it runs.
std::vector<page_kit::RoleBinding> HoldersTestPage::Roles() {
  return {
      page_kit::Role("title", L"holders_title", &title_),
      page_kit::Role("host", L"holders_host", &host_),
  };
}

bool HoldersTestPage::OnCreated() {
  title_->SetText(L"600519 贵州茅台 私募持股");
  // The title above spells out the same code, so change both together.
  panel_ = new HoldersPanel(GetManager(), data_center::GetSecurityID(1, "600519"), seams_);
  if (!panel_->Create(host_)) {
    if (!panel_->GetParent()) delete panel_;  // once added, the host owns it
    panel_ = nullptr;
    return false;
  }
  return true;
}

}  // namespace holders_test
