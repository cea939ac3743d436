// What the main window's controller calls of the detail panels beyond their common base
// (single_detail_panel_base.h): the handler of each kind (found by its own interface name), the
// option-changed handlers the panels call back, and the chart operations the controller uses
// to put indicators on a panel's K-line chart. Each panel's handler is also the listener its
// market controller feeds (single/single_stock_handler.h, block/block_stock_handle.h,
// index/index_stock_handle.h).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/stock/block/block_stock_handle.h"
#include "panels/stock/index/index_stock_handle.h"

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
