// PEInvestDetailFrame: the stocks of one joint operation (code, name, declare date), a modal
// window the fund pages and the detail frame open from a joint row's detail button, for one
// showing.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "shell/frame_base.h"
#include "webapi/web_records.h"

namespace private_equity {

class PEInvestDetailFrame : public duilib_base::FrameBase {
 public:
  PEInvestDetailFrame() = default;
  ~PEInvestDetailFrame() override = default;

  // One row per stock, numbered from 1; row 0 selected. Nothing without the list or stocks.
  void SetStocks(const std::vector<data_web_signal::CirHolderJointStockItem>& stocks);
  DuiLib::CListUI* list() const { return list_; }

  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override;

 private:
  DuiLib::CListUI* list_ = nullptr;
};

// Opens the frame for |stocks| over |parent| and returns when the user closed it.
void ShowInvestDetail(HWND parent, const std::vector<data_web_signal::CirHolderJointStockItem>& stocks);

}  // namespace private_equity
