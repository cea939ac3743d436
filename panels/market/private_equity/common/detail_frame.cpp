/*
 * Fills one modal window with either a fund's trade records or its joint operations. InitWindow
 * looks up the controls and binds the trade area, so it has to run before the two Set methods have
 * anything to fill. Follow clicks in rows go from the area through the two event sources to the
 * opener, while Notify handles the close and investment-detail buttons itself and hands the rest
 * to the base class.
 */
#include "panels/market/private_equity/common/detail_frame.h"

#include "panels/market/private_equity/common/invest_detail_frame.h"

namespace private_equity {

namespace {

constexpr const wchar_t* kDetailLayout =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/private_equity_detail_frame.xml";
constexpr int kDetailTradePage = 0;
constexpr int kDetailJointPage = 1;
constexpr int kDetailEmptyPage = 2;

}  // namespace

PEDetailFrame::PEDetailFrame() : open_stocks_(ShowInvestDetail) {}

// Stops the quotes SetTradeRecords may have started, while area_ still exists; members are
// destroyed only after this body.
PEDetailFrame::~PEDetailFrame() { area_.StopQuotes(); }

DuiLib::CDuiString PEDetailFrame::GetSkinFile() { return kDetailLayout; }

void PEDetailFrame::InitWindow() {
  title_ = dynamic_cast<DuiLib::CLabelUI*>(m_PaintManager.FindControl(L"label_sm_detail"));
  view_tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"tab_sm_detail"));
  if (auto* root = dynamic_cast<DuiLib::CContainerUI*>(m_PaintManager.GetRoot())) area_.Bind(root);
  area_.SetFollowHandlers([this](DuiLib::TNotifyUI& msg) { add_attention_(&msg); },
                          [this](DuiLib::TNotifyUI& msg) { del_attention_(&msg); });
}

void PEDetailFrame::SetTradeRecords(int type, const std::wstring& title, const std::vector<TradeRecord>& records) {
  // Read first: emptying the list reports its selection gone.
  const int remembered = area_.selected_row();
  // An empty title keeps the present one, which lets an open window be refilled after a follow
  // reply without being renamed.
  if (title_ && !title.empty()) title_->SetText(title.c_str());
  area_.EmptyTradeLists();
  if (view_tab_) view_tab_->SelectItem(kDetailTradePage);
  DuiLib::CTabLayoutUI* trades = area_.trade_tab();
  // A type outside the tab's pages ends here with the lists already emptied, and current_list_
  // keeps its former value.
  if (!trades || type < 0 || type >= trades->GetCount()) return;
  trades->SelectItem(type);
  current_list_ = area_.trade_list(type);
  auto* page = dynamic_cast<DuiLib::CTabLayoutUI*>(trades->GetItemAt(type));
  if (records.empty()) {
    // The empty page is index 2, so a tab with two pages or fewer keeps the page it shows.
    if (page && page->GetCount() > kDetailEmptyPage) page->SelectItem(kDetailEmptyPage);
    return;
  }
  if (page) page->SelectItem(0);
  area_.StartQuotes();
  area_.LoadTradeList(type, records, remembered);
}

void PEDetailFrame::SetJointRecords(const std::wstring& title, const std::vector<JointOperation>& operations) {
  if (title_ && !title.empty()) title_->SetText(title.c_str());
  if (view_tab_) view_tab_->SelectItem(kDetailJointPage);
  area_.ShowJointOperations(true, operations);
}

void PEDetailFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const DuiLib::CDuiString name = msg.pSender->GetName();
    if (name == L"close_btn") {
      Close(1);
      return;
    }
    if (name == L"investment_detail_btn") {
      // The tag is the operation's index. A negative tag turns into a huge size_t, so the single
      // comparison below rejects both ends of the range.
      const size_t index = static_cast<size_t>(msg.pSender->GetTag());
      const std::vector<JointOperation>& operations = area_.joint_operations();
      if (index < operations.size() && open_stocks_) open_stocks_(GetHWND(), operations[index].operateStockList);
      return;
    }
  }
  FrameBase::Notify(msg);
}

}  // namespace private_equity
