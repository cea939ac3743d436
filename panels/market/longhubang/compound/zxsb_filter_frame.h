// ZxsbFilterFrame: the modal dialog in which the user edits the compound sort of the
// compound-filter page: one to five conditions, each an indicator, a kind of ranking and N.
// Every N is held against the range of its kind (1 to 9999 for the largest or smallest N rows,
// 1 to 99 for a percentage), two conditions on one indicator are refused, and the confirmed list
// reaches the owner through its IZxsbFilterHandle; closing or cancelling hands nothing on.
// Refusals say why in the message line and leave the rows as they are.
//
// The owner sets the handler and its own conditions, creates the window (CreateOver), runs it
// modally and destroys it when it returns.
//
// Thread safety: UI thread only.
#pragma once

#include <regex>
#include <string>
#include <vector>

#include "panels/market/longhubang/compound/zxsb_compound_sort.h"
#include "shell/frame_base.h"

namespace longhubang {

// The owner of the dialog, told of the confirmed conditions.
class IZxsbFilterHandle {
 public:
  virtual ~IZxsbFilterHandle() = default;
  virtual void OnFilterConditions(const std::vector<ZxsbSortRule>& conditions) = 0;
};

class ZxsbFilterFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/lhb_zxsb_compound_filter_frame.xml";
  static constexpr const wchar_t* kRowLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/lhb_zxsb_compound_filter_condition_item.xml";
  static constexpr int kWidth = 532;
  static constexpr int kHeight = 374;
  static constexpr int kMostConditions = 5;
  static constexpr const wchar_t* kDuplicateText = L"*当前排序条件与前面条件重复，请重新设置";
  static constexpr const wchar_t* kTooManyText = L"*抱歉，您添加的排序指标已达到最大条件数";
  static constexpr const wchar_t* kLastOneText = L"*复合排序至少需要一个排序条件，无法再删除";

  // |has_own_conditions|: the owner passes its current conditions (SetOwnConditions).
  explicit ZxsbFilterFrame(bool has_own_conditions);

  void SetHandler(IZxsbFilterHandle* handler) { handler_ = handler; }
  // Before the window is created.
  void SetOwnConditions(std::vector<ZxsbSortRule> conditions) { own_ = std::move(conditions); }
  // Creates the window over |owner|, centred; the owner then runs it modally.
  HWND CreateOver(HWND owner);

  const std::vector<ZxsbSortRule>& defaults() const { return defaults_; }
  DuiLib::CListUI* list() const { return list_; }
  DuiLib::CLabelUI* tip() const { return tip_; }
  // The conditions the rows hold now.
  std::vector<ZxsbSortRule> CollectConditions() const;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"ZxsbFilterFrame"; }
  DuiLib::CDuiString GetSkinFile() override { return kLayout; }
  void InitWindow() override;

 private:
  DUI_DECLARE_MESSAGE_MAP()
  void OnCloseClick(DuiLib::TNotifyUI& msg);
  void OnDefault(DuiLib::TNotifyUI& msg);
  void OnOk(DuiLib::TNotifyUI& msg);
  void OnAdd(DuiLib::TNotifyUI& msg);
  void OnDelete(DuiLib::TNotifyUI& msg);
  void OnStepDown(DuiLib::TNotifyUI& msg);
  void OnStepUp(DuiLib::TNotifyUI& msg);
  void OnTextChanged(DuiLib::TNotifyUI& msg);
  void OnSortKind(DuiLib::TNotifyUI& msg);
  bool OnListNotify(void* param);

  void ShowConditions(const std::vector<ZxsbSortRule>& conditions);
  DuiLib::CControlUI* MakeRow(const ZxsbSortRule& condition, int position);
  // 0 when |text| is an N its kind allows; else the kind's upper bound.
  int CheckValue(int kind, const std::wstring& text) const;
  bool CheckAll();
  void CheckRow(DuiLib::CControlUI* row);
  void Step(DuiLib::TNotifyUI& msg, int by);
  void ShowRangeText(DuiLib::CControlUI* row, int bound);
  void SetTip(const std::wstring& text);

  std::vector<ZxsbSortRule> defaults_;
  bool has_own_ = false;
  std::vector<ZxsbSortRule> own_;
  IZxsbFilterHandle* handler_ = nullptr;
  std::wregex wide_range_;
  std::wregex narrow_range_;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CLabelUI* tip_ = nullptr;
};

}  // namespace longhubang
