/*
 * Connects the row buttons of a trade area to web requests and opens the windows that belong to
 * the shown fund. A follow or unfollow click sends a request and records its id with the fund and
 * stock; the reply comes back through OnStockReply, which updates the area first and then the
 * enlarged view if one is open. Clicks in that view enter the same two methods as clicks in the
 * page, so both share one path. The shown fund is asked for through shown_holder_ whenever it is
 * needed, not cached.
 */
#include "panels/market/private_equity/common/fund_trade_desk.h"

#include <utility>

#include "panels/market/private_equity/common/detail_frame.h"
#include "panels/market/private_equity/common/page_controls.h"
#include "panels/market/private_equity/common/reward_frame.h"
#include "panels/market/private_equity/common/sub_page_notices.h"
#include "shell/ui_data/web_kinds.h"
#include "ui/controls/list_controls_ui.h"
#include "webapi/data_web.h"

namespace private_equity {

namespace {

constexpr const wchar_t kDeskDetailTitle[] = L"交易记录";
constexpr const wchar_t kDeskJointTitle[] = L"联合作战记录";
constexpr DWORD kDeskFrameStyle = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU;
constexpr int kDeskRewardWidth = 486;
constexpr int kDeskRewardHeight = 256;

void RunFrameModal(PEDetailFrame& frame) { frame.ShowModal(); }

}  // namespace

// Both receivers end in OnStockReply. A follow passes on the attention id from its reply, while an
// unfollow passes kNotFollowed, so one method can write either state into the rows.
FundTradeDesk::FundTradeDesk(DuiLib::CControlUI* container, std::shared_ptr<TradeArea> area,
                             std::function<int32_t()> shown_holder)
    : container_(container),
      area_(std::move(area)),
      shown_holder_(std::move(shown_holder)),
      run_modal_(RunFrameModal),
      follows_(ui_data::web_answers::CirHolderAddAttention{},
               [this](bool ok, const auto& reply) { OnStockReply(reply.id, ok, reply.stockId, reply.attentionId); }),
      unfollows_(ui_data::web_answers::CirHolderDelAttention{},
                 [this](bool ok, const auto& reply) { OnStockReply(reply.id, ok, reply.stockId, kNotFollowed); }) {}

FundTradeDesk::~FundTradeDesk() = default;

void FundTradeDesk::TakeRowButtons() {
  // The handlers capture this while the area is shared with others, so no row click may reach the
  // area once the desk is gone.
  area_->SetFollowHandlers([this](DuiLib::TNotifyUI& msg) { FollowStock(msg); },
                           [this](DuiLib::TNotifyUI& msg) { UnfollowStock(msg); });
}

void FundTradeDesk::FollowStock(DuiLib::TNotifyUI& msg) {
  DataWeb* web = DataWeb::GetInstance();
  const int32_t holder = shown_holder_();
  const auto stock = static_cast<int32_t>(msg.wParam);
  // Fund 0 means the page shows none, and a stock id of zero or less names no stock; neither sends
  // a request.
  if (!web || holder == 0 || stock <= 0) return;
  const int64_t id = web->CirHolderAddAttention(1, holder, stock);
  // OnStockReply drops an id that requests_ does not hold, so each id sent is recorded here as
  // well as in the receiver.
  requests_.Add(id, {holder, stock});
  follows_.Expect(id);
}

void FundTradeDesk::UnfollowStock(DuiLib::TNotifyUI& msg) {
  DataWeb* web = DataWeb::GetInstance();
  const auto attention = static_cast<int32_t>(msg.wParam);
  if (!web || attention == kNotFollowed) return;
  const int64_t id = web->CirHolderDelAttention(attention);
  // An unfollow click carries just the attention id, so the stock is read from the row that holds
  // the clicked button.
  requests_.Add(id, {shown_holder_(), RowStock(RowOf(msg.pSender))});
  unfollows_.Expect(id);
}

void FundTradeDesk::OnStockReply(int64_t id, bool ok, int32_t reply_stock, int32_t attention_id) {
  // The id is dropped from both receivers because this shared method is not told which kind of
  // request it answers.
  follows_.Forget(id);
  unfollows_.Forget(id);
  if (!requests_.Holds(id)) return;
  // The fund passed here is the one shown now, which is compared with the one recorded when the
  // request was sent.
  const StockFollowOutcome outcome = requests_.Take(id, ok, reply_stock, shown_holder_());
  if (outcome.rows_stock > 0) {
    // The area changes first because the enlarged view is refilled from the area's records; the
    // other order would show the old state there.
    area_->SetStockAttention(outcome.rows_stock, attention_id);
    if (detail_) detail_->SetTradeRecords(detail_type_, L"", area_->records(detail_type_));
  }
  if (outcome.tell_others) SendUpdateMyConcernPage(container_, ConcernList::kStocks);
}

void FundTradeDesk::OpenTradeFrame(DuiLib::CPaintManagerUI* manager) {
  const int type = area_->shown_type();
  if (type < 0 || type >= kTradeTypeCount || detail_) return;
  auto frame = std::make_unique<PEDetailFrame>();
  if (!manager ||
      !frame->Create(manager->GetPaintWindow(), kDeskDetailTitle, kDeskFrameStyle, 0, 0, 0, 1200, 750))
    return;
  frame->OnAddAttention().Add(this, [this](void* param) {
    FollowStock(*static_cast<DuiLib::TNotifyUI*>(param));
    return true;
  });
  frame->OnDelAttention().Add(this, [this](void* param) {
    UnfollowStock(*static_cast<DuiLib::TNotifyUI*>(param));
    return true;
  });
  // Set before the modal loop, because replies can arrive while it runs and OnStockReply reaches
  // the window through these two fields. A non-null detail_ also blocks a second window.
  detail_ = frame.get();
  detail_type_ = type;
  frame->SetTradeRecords(type, TradeTypeName(type), area_->records(type));
  frame->CenterWindow();
  run_modal_(*frame);
  // The window is gone by now, whatever the result; the next zoom makes a new frame.
  detail_ = nullptr;
}

void FundTradeDesk::OpenJointFrame(DuiLib::CPaintManagerUI* manager) {
  PEDetailFrame frame;
  if (!manager ||
      !frame.Create(manager->GetPaintWindow(), kDeskDetailTitle, kDeskFrameStyle, 0, 0, 0, 1200, 750))
    return;
  // This window is not recorded in detail_ and gets no follow handlers, so stock replies never
  // refill it.
  frame.SetJointRecords(kDeskJointTitle, area_->joint_operations());
  frame.CenterWindow();
  run_modal_(frame);
}

void FundTradeDesk::OpenReward(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* button, const RewardFund& fund) {
  if (!manager || !button) return;
  if (!reward_) reward_ = new PERewardFrame(manager->GetPaintWindow());
  const RECT at_button = button->GetPos();
  // Aligns the right edges and leaves a gap of 10 below the button. A button with right 900 and
  // bottom 40 gives 414, 50 in client coordinates, which ClientToScreen then converts for
  // SetWindowPos.
  POINT at{at_button.right - kDeskRewardWidth, at_button.bottom + 10};
  ClientToScreen(manager->GetPaintWindow(), &at);
  SetWindowPos(reward_->GetHWND(), nullptr, at.x, at.y, kDeskRewardWidth, kDeskRewardHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The same pop-up serves each fund in turn, so the new ids are set before Reset and Load run.
  reward_->SetFund(fund.holder_id, fund.company_id, fund.products_id, fund.links_type);
  reward_->ShowWindow(true);
  reward_->Reset();
  reward_->Load();
}

}  // namespace private_equity
