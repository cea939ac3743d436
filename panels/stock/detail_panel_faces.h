// What the main window's controller calls of the three stock detail panels (single stock,
// block, index): the common base every panel answers to by the interface name
// "single_detail_panel_base", the handler face of each kind (found by its own interface name),
// the option-changed handlers the panels call back, and the chart operations the controller
// uses to put indicators on a panel's K-line chart.
//
// The handler faces list only the operations the controller calls; the comment on each gives
// its slot in the panel's full handler (numbered from 0).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIlib.h"

enum DetailKind : int32_t {
  kDetailSingleStock = 1,
  kDetailBlock = 2,
  kDetailIndex = 3,
};

// The view state a panel remembers (chart period, option tab, ...) and hands to the next panel
// shown; what it holds is the panels' own business.
class ISingleDetailPanelRememberStateInfoGetter {
 protected:
  ~ISingleDetailPanelRememberStateInfoGetter() = default;
};

// A panel's K-line chart as the indicator lists use it: regions by formula name.
class IDetailKLineChart {
 public:
  virtual void AddZB(const std::wstring& name) = 0;
  // The region showing |name|, or a negative value.
  virtual int32_t FindRegionOfZB(const std::wstring& name) = 0;
  virtual bool DelRegion(int32_t region) = 0;
  // Lays the regions out again; 0x7fffffff: all of them.
  virtual void OnZBChanged(int32_t regions) = 0;

 protected:
  ~IDetailKLineChart() = default;
};

class SingleDetailPanelBase {
 public:
  // Binds the security and the paging command that opened it; false when the security
  // cannot be bound.
  virtual bool Bind(int32_t setcode, const std::wstring& code, int32_t enterCommandId) = 0;
  virtual void ShowPanel() = 0;
  virtual void HidePanel() = 0;
  virtual bool IsPanelVisible() const = 0;
  virtual void TakeRememberState(ISingleDetailPanelRememberStateInfoGetter* from) = 0;
  virtual ISingleDetailPanelRememberStateInfoGetter* GetRememberStateGetter() = 0;
  // The security bound now.
  virtual int32_t GetStockSetcode() const = 0;
  virtual std::wstring GetStockCode() const = 0;
  virtual std::wstring GetStockName() const = 0;
  // True when the panel stepped back itself (a sub-view closed).
  virtual bool GoBack() = 0;
  // Null when the panel has no chart yet.
  virtual IDetailKLineChart* GetKLineChart() = 0;
  // Which of the branded indicator's variants 1, 2 and 3 the default list names.
  virtual void SetTrevanorFlags(bool first, bool second, bool third) = 0;
  // Folds the bottom analysis area (a panel opened for a new tag starts folded).
  virtual void FoldAnalysisArea() = 0;
  // The panel's control inside the detail tab layout.
  virtual DuiLib::CControlUI* GetPanelControl() = 0;

 protected:
  ~SingleDetailPanelBase() = default;
};

// "ISingleStockHanlder".
class ISingleStockHanlder {
 public:
  virtual void OnTagActivate() = 0;                  // slot 6
  virtual void EnterByFirstFlag() = 0;               // slot 7
  virtual void EnterBySecondFlag() = 0;              // slot 8
  virtual void EnterByThirdFlag() = 0;               // slot 9: selects option 0
  virtual void SelectOption(uint16_t option) = 0;    // slot 16

 protected:
  ~ISingleStockHanlder() = default;
};

// "IBlockStockHandle".
class IBlockStockHandle {
 public:
  virtual void OnTagActivate() = 0;                  // slot 6
  virtual void EnterByThirdFlag() = 0;               // slot 12
  virtual void SelectOption(uint16_t option) = 0;    // slot 13
  virtual uint16_t GetCurrentOption() const = 0;     // slot 14

 protected:
  ~IBlockStockHandle() = default;
};

// "IIndexStockHandle".
class IIndexStockHandle {
 public:
  virtual void OnTagActivate() = 0;                  // slot 1
  virtual void EnterByFirstFlag() = 0;               // slot 4
  virtual void EnterByThirdFlag() = 0;               // slot 9
  virtual void SelectOption(uint16_t option) = 0;    // slot 10
  virtual uint16_t GetCurrentOption() const = 0;     // slot 14

 protected:
  ~IIndexStockHandle() = default;
};

// Called by a panel when its option tab changes.
class ISingleStockPanelOptionChangedHandler {
 public:
  virtual void OnSingleStockPanelOptionChanged(uint16_t option) = 0;

 protected:
  ~ISingleStockPanelOptionChangedHandler() = default;
};

class IBlockStockPanelOptionChangedHandler {
 public:
  virtual void OnBlockStockPanelOptionChanged(uint16_t option) = 0;

 protected:
  ~IBlockStockPanelOptionChangedHandler() = default;
};

class IIndexStockPanelOptionChangedHandler {
 public:
  virtual void OnIndexStockPanelOptionChanged(uint16_t option) = 0;

 protected:
  ~IIndexStockPanelOptionChangedHandler() = default;
};

// Interface names the panels answer to.
inline constexpr const wchar_t* kSingleDetailPanelBaseInterface = L"single_detail_panel_base";
inline constexpr const wchar_t* kSingleStockHandlerInterface = L"ISingleStockHanlder";
inline constexpr const wchar_t* kBlockStockHandlerInterface = L"IBlockStockHandle";
inline constexpr const wchar_t* kIndexStockHandlerInterface = L"IIndexStockHandle";
