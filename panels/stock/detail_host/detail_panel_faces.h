// What the main window's controller calls of the block and index detail panels beyond their
// common base (single_detail_panel_base.h): the handler face of each kind (found by its own
// interface name), the option-changed handlers the panels call back, and the chart operations
// the controller uses to put indicators on a panel's K-line chart. The single-stock panel's
// handler is the listener its market controller feeds (single/single_stock_handler.h).
//
// The block and index faces list only the operations the controller calls; the comment on
// each gives its slot in the panel's full handler (numbered from 0).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"

enum DetailKind : int32_t {
  kDetailSingleStock = 1,
  kDetailBlock = 2,
  kDetailIndex = 3,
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
  // The indicators the chart shows, in region order.
  virtual std::vector<std::wstring> GetZBNames() const = 0;

 protected:
  ~IDetailKLineChart() = default;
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
