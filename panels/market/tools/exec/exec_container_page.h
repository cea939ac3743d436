// MarketHushenToolExecsPanel: the executives' trading page (page 69), five options over a tab of
// sub-pages, one shown at a time: the monitoring pool (0), the increase pool (1), the decrease
// pool (2), the monthly statistics (3) and the followed stocks (4). A sub-page is made on its
// first choice, tagged with its type (how the container finds it again) and kept in tab_main
// until the container goes; the monitoring pool is made with the container.
//
// The container fills the process's LikeMap from the user's like list, asked when it is made and
// again whenever another account may have logged in (login states 5 and 7, on which the map is
// emptied), so that the follow menus and the followed page never go on with the previous
// account's follows.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "panels/market/overview/market_page_base.h"
#include "platform/sigslot/sigslot.h"
#include "shell/market_page_faces.h"
#include "webapi/web_records.h"

class DataWeb;

namespace ui_data {
template <class Rsp>
class WebAnswerReceiver;
}

namespace DuiLib {
class CTabLayoutUI;
}

namespace exec_pages {

// The creator of a sub-page type, or null.
using ExecSubPageCreators = std::function<MarketPageCreator(uint16_t type)>;
// The program's five sub-pages.
MarketPageCreator BuiltInExecSubPage(uint16_t type);

class MarketHushenToolExecsPanel : public market_overview::MarketPageOf<IMarketHushenExecPanelHandler>,
                                   public sigslot::has_slots<> {
 public:
  static constexpr uint16_t kType = 69;
  static constexpr int kSubPageCount = 5;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_execs_panel.xml";

  // |creators| null: the program's own (BuiltInExecSubPage); |web| null: the process's client;
  // |user_id| null: the logged-in user's.
  explicit MarketHushenToolExecsPanel(const PageCreateContext& context, ExecSubPageCreators creators = nullptr,
                                      DataWeb* web = nullptr, std::function<int32_t()> user_id = nullptr);
  ~MarketHushenToolExecsPanel() override;

  // IMarketHushenExecPanelHandler: selects the option of |subPage| (0-4), which shows it;
  // any other type does nothing.
  void SelectSubPage(int32_t subPage) override;
  // Shows the sub-page of |type|, made on first use.
  void SwitchToPanel(uint16_t type);
  // The child of tab_main tagged |type|, or null.
  DuiLib::CControlUI* GetPanelByType(uint16_t type) const { return SubPageOfType(tab_, type); }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  int64_t like_list_request() const { return like_list_id_; }

 protected:
  MarketPageCreator SubPageCreator(uint16_t type) override { return creators_(type); }
  void* HandlerInterface() override { return static_cast<IMarketHushenExecPanelHandler*>(this); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void RequestLikeList();
  void OnLikeList(bool ok, const data_web_signal::GetLikeListRsp& reply);
  void OnUserLogin(int state);

  ExecSubPageCreators creators_;
  DataWeb* web_;
  std::function<int32_t()> user_id_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  int64_t like_list_id_ = 0;
  std::unique_ptr<ui_data::WebAnswerReceiver<data_web_signal::GetLikeListRsp>> like_list_;

  DUI_DECLARE_MESSAGE_MAP()
};

// Registers the container as page 69; false when the type already has a page.
bool RegisterExecPages();

}  // namespace exec_pages
