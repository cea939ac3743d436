// ZBMgr: the process-wide indicator manager. It opens the formula library at program start and
// holds the root through which every chart finds its formulas, the money-flow parameters the user
// set, and the extra per-date series the charts receive for their securities, which its data
// callback hands to the calculation kernels.
//
// Thread safety: UI thread only (program start, the chart handlers that fill the maps, and the
// kernels' data callback, which runs inside Calc). Checked in debug builds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data_center/structs/money_flow_records.h"
#include "platform/formulacore/calc_abi.h"
#include "platform/threading/thread_checker.h"

// The day records of the web series, in their delivered order and scale.
struct HSGTZBRecord { float first = 0, second = 0; };         // 200, 201
struct ForeignHoldRecord { int32_t value32 = 0; int64_t value64 = 0; };  // 510 (÷10000), 511
struct Int64PairRecord { int64_t first = 0, second = 0; };     // margin delta 520/521, shx 601..
struct WxppeRecord { int64_t values[6] = {}; };                // 541..546
struct CIRecord { int32_t security1 = 0, security2 = 0;        // the two reference securities
                  int64_t value1 = 0, value2 = 0; };           // cumulative strength, % × 10000
struct HSGTMoneyRecord { float first = 0, second = 0; };       // 210, 211

template <typename T>
using ZBDateMap = std::map<int32_t, T>;  // yyyymmdd -> that day's record
using MFlowDayRecord = data_center::structs::GetStockMFlow_ans;

// The first and second parameter of a money-flow indicator; 0 = not set.
struct ZBParam { int32_t first = 0, second = 0; };

class ZBMgr {
 public:
  static ZBMgr& GetInstance();

  // Opens the formula library from the running program's folder.
  bool Init();
  // Opens it from the given folder and plug-in (tests; null plug-in path: the default).
  bool Init(const fc::RootOptions& options);
  // Drops the root and every map (tests; requires no live kernel).
  void ResetForTesting();

  fc::IFormulaRoot* Root() const { return m_lpSelf; }
  // The program folder the library was opened from (UTF-8; empty before Init). The formulas'
  // icons are read from its "icon" folder.
  const std::string& GetFolder() const { return folder_; }
  // The record of a formula, or null with an ERROR line.
  const fc::FormulaRecord* GetZB(uint8_t group, const char* name);
  // The entry of an indicator name, created with both values 0 when absent.
  ZBParam& GetZBParam(const std::string& name);

  // An empty map removes the stock's entry.
  void SetMFlowDayData(int16_t market, const std::wstring& code, const ZBDateMap<MFlowDayRecord>& m);
  void SetMFlowDayExData(int16_t market, const std::wstring& code,
                         const ZBDateMap<MFlowDayRecord>& m);
  void SetHSGTZBData(int16_t market, const std::wstring& code, const ZBDateMap<HSGTZBRecord>& m);
  void SetForeignHoldData(int16_t market, const std::wstring& code,
                          const ZBDateMap<ForeignHoldRecord>& m);
  void SetMarginDeltaData(int16_t market, const std::wstring& code,
                          const ZBDateMap<Int64PairRecord>& m);
  void SetShxData(int16_t market, const std::wstring& code, const ZBDateMap<Int64PairRecord>& m);
  void SetVvtrData(int16_t market, const std::wstring& code, const ZBDateMap<int32_t>& m);
  void SetWxppeData(int16_t market, const std::wstring& code, const ZBDateMap<WxppeRecord>& m);
  void SetCIData(int16_t market, const std::wstring& code, const ZBDateMap<CIRecord>& m);
  // Market 1 (Shanghai) or 0 (Shenzhen); other markets change nothing.
  void SetHSGTMoneyData(int market, const ZBDateMap<HSGTMoneyRecord>& m);
  // For the security the K-line chart shows.
  void SetCirHolderChangeZbData(const ZBDateMap<int64_t>& m);

  // Created empty when absent.
  ZBDateMap<HSGTZBRecord>& GetHSGTZBData(int16_t market, const std::wstring& code);
  ZBDateMap<ForeignHoldRecord>& GetForeignHoldData(int16_t market, const std::wstring& code);
  ZBDateMap<Int64PairRecord>& GetMarginDeltaData(int16_t market, const std::wstring& code);
  // Market 1 or 0; any other market gets a shared empty map.
  const ZBDateMap<HSGTMoneyRecord>& GetHSGTMoneyData(int market) const;
  // Whether the stock has a daily money-flow entry (an empty answer removes it).
  bool HasMFlowDayEntry(int16_t market, const std::wstring& code) const;

  // The host of the kernels' data requests: the count written, or -1.
  static int32_t DataIOCallback(const fc::DataRequest* request);

 private:
  ZBMgr() = default;
  ~ZBMgr() = default;
  ZBMgr(const ZBMgr&) = delete;
  ZBMgr& operator=(const ZBMgr&) = delete;

  int32_t Answer(const fc::DataRequest& r);
  bool OpenRoot(fc::IFormulaRoot* root, const std::string& folder);

  template <typename T>
  using StockMap = std::map<uint32_t, ZBDateMap<T>>;

  fc::IFormulaRoot* m_lpSelf = nullptr;
  std::string folder_;
  std::map<std::string, ZBParam> m_mapZBParam;
  StockMap<MFlowDayRecord> m_mapMFlowDay;
  StockMap<MFlowDayRecord> m_mapMFlowDayEx;
  StockMap<HSGTZBRecord> m_mapHSGTZB;
  StockMap<ForeignHoldRecord> m_mapForeignHold;
  StockMap<Int64PairRecord> m_mapMarginDelta;
  StockMap<Int64PairRecord> m_mapShx;
  StockMap<int32_t> m_mapVvtr;
  StockMap<WxppeRecord> m_mapWxppe;
  StockMap<CIRecord> m_mapCI;
  ZBDateMap<HSGTMoneyRecord> m_mapHSGTMoneySH;
  ZBDateMap<HSGTMoneyRecord> m_mapHSGTMoneySZ;
  ZBDateMap<int64_t> m_mapCirHolderChange;
  platform::ThreadChecker thread_checker_;
};
