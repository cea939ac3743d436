// MarketHuShenToolGsStrategyPanel: the strategy service page (page type 59). A web page lists the
// service's strategy articles; when the user opens one, the page's "user.info" call names the
// article, and the page fetches the stocks the article recommends, grouped under tags. One label
// per named tag selects the tag's stocks, best sort number first, in a quote grid (held or called
// out, entry date, floating result, yield, out date); the selected stock shows on a daily chart.
// The stock area waits (its page 1) whenever the web page calls, and shows the grid only once the
// grid's model has had its first quotes. "open.stock" from the web page opens the stock view.
//
// Thread safety: UI thread only.
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/overview/webpages/web_page_base.h"
#include "panels/market/picking/common/last_request.h"
#include "webapi/web_records.h"

class CCommonGridUI;
class CKLineChartPanelUI;
class GridModelGsStrategy;

namespace DuiLib {
class COptionUI;
}

namespace picking_webpages {

class MarketHuShenToolGsStrategyPanel : public webpages::WebPageOf<> {
 public:
  static constexpr uint16_t kType = 59;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_gs_strategy_panel.xml";
  static constexpr const wchar_t* kLabelGroup = L"gsStrategy_Label";
  // The stock area's pages.
  static constexpr int kGridPage = 0;
  static constexpr int kWaitingPage = 1;
  static constexpr int kNoStockPage = 2;
  static constexpr int kFailedPage = 3;

  explicit MarketHuShenToolGsStrategyPanel(const PageCreateContext& context);
  // On another layout (a skin file name or XML text).
  MarketHuShenToolGsStrategyPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolGsStrategyPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  int64_t tag_request_id() const { return tag_request_.id(); }
  const std::string& entry_text() const { return entry_text_; }
  int current_tag() const { return current_tag_; }
  bool model_ready() const { return model_ready_; }
  const std::map<int32_t, std::vector<data_web_signal::GsclTagStock>>& tag_stocks() const { return tag_stocks_; }

 private:
  std::vector<page_kit::RoleBinding> PageRoles() override;
  bool InitPage() override;
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;

  void RequestTagStocks(int32_t article_id);
  void OnTagStocks(bool ok, const data_web_signal::GetGsclArticleTagStockRsp& reply);
  void BuildLabels();
  bool OnLabelNotify(void* param);
  void OnModelReady();
  bool OnPageNotify(void* param);
  void SelectStockPage(int page);

  std::map<int32_t, std::wstring> tag_names_;
  std::map<int32_t, std::vector<data_web_signal::GsclTagStock>> tag_stocks_;
  std::string entry_text_ = "---";  // ANSI code page, as the grid model shows it
  int current_tag_ = INT_MIN;
  bool model_ready_ = false;
  picker::LastRequest<ui_data::web_answers::GetGsclArticleTagStock> tag_request_;

  DuiLib::CContainerUI* label_list_ = nullptr;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CControlUI* retry_load_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* chart_ = nullptr;
  DuiLib::CControlUI* cover_ = nullptr;
  GridModelGsStrategy* model_ = nullptr;  // the grid owns it
  // Cleared when the page goes: the grid's model and the labels may outlive the page's members.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace picking_webpages
