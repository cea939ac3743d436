// PEDetailFrame: the enlarged view of a fund's lists, a modal window that shows one trade type's
// records or the fund's joint operations with the rows of the page lists and room for the two
// profit columns. It has no requests of its own: its trade rows' quotes stay live while it has
// records, a double click opens nothing, and follow and unfollow clicks go back to the opener
// through OnAddAttention and OnDelAttention (the notification, wParam the button's tag: the
// stock id, the attention id). A refresh keeps the row the user selected last.
//
// Lifetime: one modal showing; the opener creates it, fills it, shows it and destroys it after
// the modal loop. Its quote registrations go with it.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/private_equity/common/trade_area.h"
#include "shell/frame_base.h"

namespace private_equity {

class PEDetailFrame : public duilib_base::FrameBase {
 public:
  PEDetailFrame();
  ~PEDetailFrame() override;

  // Shows |records| of trade type |type|; a non-empty title names the window. Without records
  // the type's empty page shows and no quotes are asked for.
  void SetTradeRecords(int type, const std::wstring& title, const std::vector<TradeRecord>& records);
  // Shows the joint operations.
  void SetJointRecords(const std::wstring& title, const std::vector<JointOperation>& operations);

  using StocksOpener = std::function<void(HWND, const std::vector<data_web_signal::CirHolderJointStockItem>&)>;

  // Raised with the notification of a follow or unfollow click in a row.
  DuiLib::CEventSource& OnAddAttention() { return add_attention_; }
  DuiLib::CEventSource& OnDelAttention() { return del_attention_; }
  // Opens the stocks of a joint operation; ShowInvestDetail unless replaced.
  void SetStocksOpener(StocksOpener opener) { open_stocks_ = std::move(opener); }

  const TradeArea& area() const { return area_; }
  // The list shown last, null before.
  DuiLib::CListUI* current_list() const { return current_list_; }

  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override;

 private:
  DuiLib::CLabelUI* title_ = nullptr;
  DuiLib::CTabLayoutUI* view_tab_ = nullptr;
  DuiLib::CListUI* current_list_ = nullptr;
  DuiLib::CEventSource add_attention_;
  DuiLib::CEventSource del_attention_;
  StocksOpener open_stocks_;
  TradeArea area_{TradeRowForm{nullptr, true, false}};
};

}  // namespace private_equity
