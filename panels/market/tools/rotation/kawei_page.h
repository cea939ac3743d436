// MarketHuShenToolKaWeiPanel: the sector-rotation page (page type 78). For one trade date and
// period it shows, against the Shanghai composite, whether five board indexes, four
// foreign-capital subgroups and the layers of the hot-sector themes rotate, and lists the member
// stocks of the rotating layers that stay checked. Its values come from the controller it owns;
// the controller runs while the page is shown and the main window is not minimised or hidden.
//
// Thread safety: UI thread only; the controller hands values over on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/rotation/kawei_choices.h"
#include "panels/market/tools/rotation/kawei_controller.h"
#include "panels/market/tools/rotation/kawei_handle.h"
#include "panels/market/tools/rotation/kawei_judge.h"
#include "panels/market/tools/rotation/kawei_list_actions.h"
#include "panels/market/tools/rotation/kawei_stock_list.h"
#include "platform/sigslot/sigslot.h"

class CGridCtrlUI;

class MarketHuShenToolKaWeiPanel : public page_kit::KitPageWith<>,
                                   public IHsToolKaWeiHandle,
                                   public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr uint16_t kType = 78;

  explicit MarketHuShenToolKaWeiPanel(const PageCreateContext& context);
  ~MarketHuShenToolKaWeiPanel() override;

  void OnKaWeiData(const std::vector<KaWeiValueItem>& values) override;
  bool IsPanelVisible() override { return IsVisible(); }

  // What the page holds, for the tests.
  const std::wstring& date() const { return date_; }
  int period() const { return period_; }
  const kawei::LayerChecks& checks() const { return checks_; }
  const std::map<int, bool>& rotating() const { return rotating_; }
  const kawei::StockList& stock_list() const { return list_; }
  CHsToolKaWeiController& controller() { return *controller_; }
  // The stock list's actions (their box and menu seams, for the tests).
  kawei::ListActions& list_actions() { return actions_; }

  // The layout's name inside the skin.
  static const wchar_t kLayout[];

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnIndexLabelClick(const kawei::IndexTile& tile);

  void FillIdTables();
  void FillDateBox();
  void Load();
  void OnDateSelected();
  void OnOptionHour();
  void OnOptionDay();
  void OnOptionTime(int period);
  void OnThemeOption(const kawei::ThemeOption& theme, DuiLib::COptionUI* option);
  void OnLayerOptionChanged(DuiLib::CControlUI* sender);
  void OnMarketFilter(int filter);
  void RefreshStockList();
  void OnMainWndStateChanged(int state, HWND window);
  DuiLib::COptionUI* OptionOf(const std::wstring& name) const;
  DuiLib::CControlUI* ControlOf(const std::wstring& name) const;

  DuiLib::CComboUI* com_period_ = nullptr;
  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* layout_time_ = nullptr;

  std::map<int, std::string> subgroup_names_;  // GBK, as the group file holds them
  std::map<int, std::vector<data_center::structs::StkInfo>> subgroup_sectors_;
  std::map<int, bool> rotating_;
  kawei::LayerChecks checks_;
  kawei::RotationJudge judge_;
  kawei::StockList list_;
  kawei::ListActions actions_{this};
  int market_filter_ = kawei::kFilterHuShenA;

  std::wstring date_;
  int period_ = 3;
  bool created_ = false;
  // Shared with the page's visibility feed, which stops it after the page's own members have
  // gone; the destructor takes the page away from it first.
  std::shared_ptr<CHsToolKaWeiController> controller_;
};

// Registers the page's type with the page table.
void RegisterKaWeiPage();
