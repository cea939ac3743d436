// MarketHuShenToolSeasonalPanel: the industry seasonality page. For one security (an index from
// `com_code_type` or an industry block from the block menu) over a range of years ending with
// a chosen year it shows the month table of changes or amplitudes with their minimum, maximum
// and average, the day chart with one line per year beside a legend that switches years off,
// the day popup of every year's close on the hovered day, and (through the chart) the month
// curves of a selected month.
//
// The data side is SeasonData; the page registers each year's day and month K-lines
// (SeasonRegistrations), releasing the set in force before a new one and when it goes. The
// registrations stay while the page is hidden: the page keeps its data and only hides its
// popups.
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_center/structs/kline_records.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/seasonal/season_block_menu.h"
#include "panels/market/picking/seasonal/season_data.h"
#include "panels/market/picking/seasonal/season_registrations.h"
#include "platform/sigslot/sigslot.h"
#include "shell/ui_data/answer_receiver.h"

class CLineChartExUI;
class SeasonLineChartFrame;

class MarketHuShenToolSeasonalPanel : public page_kit::KitPageWith<>,
                                      public DuiLib::INotifyUI,
                                      public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr uint16_t kType = 91;
  static constexpr int kFirstEndYear = 2010;
  static constexpr const wchar_t* kNoBlockText = L"行业名称";

  explicit MarketHuShenToolSeasonalPanel(const PageCreateContext& context);
  ~MarketHuShenToolSeasonalPanel() override;

  // What the page analyses and holds, for the tests.
  const std::wstring& security_id() const { return security_id_; }
  int year_range() const { return year_range_; }
  int end_year() const { return end_year_; }
  bool show_change() const { return show_change_; }
  const seasonal::SeasonData& data() const { return data_; }
  const seasonal::SeasonRegistrations& registrations() const { return registrations_; }
  SeasonLineChartFrame* day_popup() const { return day_popup_.get(); }
  const seasonal::BlockCategories& block_categories() const { return categories_; }

 private:
  struct YearColour {
    bool hidden = false;
    int year = 0;
    uint32_t colour = 0;
  };

  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;

  void InitControls();
  void OnShown();
  void LoadIndustryBlocks();
  void RequestSeasonData();
  void OnRegKLine(const data_center::structs::RegKLine_ans& ans, const data_center::structs::RegKLine_req& req,
                  const data_center::structs::ResultMsg& result);
  bool SendRegistration(const data_center::structs::RegKLine_req& req, int32_t* id);

  void UpdateDayChart();
  void UpdateMonthTable();
  void UpdateYearLegend(bool only_when_width_changed);
  void ApplyMonthColumns(DuiLib::CContainerUI* row) const;
  std::set<int> HiddenYears() const;
  void ShowAllYears();

  // The notifications of the page's controls, from the window.
  void Notify(DuiLib::TNotifyUI& msg) override;
  void OnSetFocus(DuiLib::TNotifyUI& msg);
  void OnVisibleChanged(DuiLib::TNotifyUI& msg);
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnSelectAllClick(DuiLib::TNotifyUI& msg);
  void OnClearFilterClick(DuiLib::TNotifyUI& msg);
  void OnCategoryButtonClick(DuiLib::TNotifyUI& msg);
  void OnMonthHeaderSelect(DuiLib::TNotifyUI& msg);
  bool OnPanelNotify(void* param);
  bool OnChartNotify(void* param);
  bool OnYearOptionNotify(void* param);
  bool OnMonthListSize(void* param);
  void OnMainWndState(int state, HWND window);

  void ShowMonthCurves(int month);
  void ResetMonthHeader();
  void HideDayPopup();
  void HideMenu();
  // The menu, the day popup and the month cursor with its frame.
  void HidePopups();
  void SelectWithoutNotice(DuiLib::CComboUI* combo, int index);
  // The first security of the combo over ten years, without a request.
  void SelectFirstSourceAndRange();
  void ShowNoBlock();

  std::wstring security_id_;
  data_center::structs::StkInfo analysed_;  // the market and code of security_id_ when last asked
  bool notifying_ = false;
  bool started_ = false;
  bool quiet_ = false;                      // a selection the page makes itself, not the user
  int year_range_ = 10;
  int end_year_ = 0;
  std::array<YearColour, 20> year_colours_{};
  int last_legend_width_ = -1;
  bool show_change_ = true;

  DuiLib::CComboUI* com_code_type_ = nullptr;
  DuiLib::CButtonUI* hy_category_btn_ = nullptr;
  DuiLib::CButtonUI* btn_clear_filter_ = nullptr;
  DuiLib::CComboUI* com_code_range_ = nullptr;
  DuiLib::CComboUI* com_end_year_ = nullptr;
  DuiLib::CComboUI* com_typeL_ = nullptr;
  DuiLib::CComboUI* com_typeR_ = nullptr;
  DuiLib::CContainerUI* hlay_zhangf_color_ = nullptr;
  DuiLib::CContainerUI* hlay_zhenf_color_ = nullptr;
  DuiLib::CContainerUI* month_header_ = nullptr;
  DuiLib::CListUI* list_season_month_ = nullptr;
  CLineChartExUI* linechart_season_ = nullptr;
  DuiLib::CContainerUI* vlay_year_color_ = nullptr;

  int last_table_width_ = 0;
  int last_table_rows_ = 0;
  int column_repeats_ = 0;
  std::vector<int> column_widths_;  // the 14 cells, once the list has a width

  std::shared_ptr<MarketHuShenToolSeasonalPanel*> alive_;  // null once the page is going
  seasonal::BlockCategories categories_;
  std::unique_ptr<seasonal::SeasonBlockMenu> block_menu_;
  std::unique_ptr<SeasonLineChartFrame> day_popup_;
  seasonal::SeasonData data_;
  ui_data::AnswerReceiver<data_center::structs::RegKLine_ans, data_center::structs::RegKLine_req> klines_;
  // After the receiver: its release on destruction still finds the receiver to forget the ids.
  seasonal::SeasonRegistrations registrations_;
};
