// ZBExplainMgr: the process-wide store of the program's own indicators, by name (the text of
// the indicator's bundle key): an explanation record and the indicator's family. Built once, on
// first use, from the text bundle.
//
// Thread safety: UI thread only, checked in debug builds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/threading/thread_checker.h"

// Where an indicator applies (the detail pages read the mask).
enum ZBApplyMask : int32_t { kZBApplyStock = 0x1, kZBApplyIndex = 0x10, kZBApplyBlock = 0x100 };

struct ZBExplainInfo {
  int32_t family = 0;   // 1 Trelvost, 2 Magnora, 3 辅助指标, 4 资金监控; 0 none
  int32_t on = 0;       // the indicator is switched on (the strategy page reads it)
  int32_t reserved = 0;
  int32_t mask = 0;     // ZBApplyMask bits
  std::wstring text;    // the explanation; empty when built
};

class ZBExplainMgr {
 public:
  static ZBExplainMgr& GetInstance();

  // The record of a name; a name without one gets an empty record, which stays.
  ZBExplainInfo GetExplainInfo(const std::wstring& name);
  std::map<std::wstring, ZBExplainInfo> GetExplainMap() const;
  // The family name of an indicator; empty when none.
  std::wstring GetFamilyName(const std::wstring& name) const;
  // Trevanor's options 1 to 3 shown; all on from construction.
  bool GetTrevanorSwitch(int option) const;

 private:
  ZBExplainMgr();
  ZBExplainMgr(const ZBExplainMgr&) = delete;
  ZBExplainMgr& operator=(const ZBExplainMgr&) = delete;

  std::map<std::wstring, ZBExplainInfo> explain_;
  std::map<std::wstring, std::wstring> families_;
  bool trevanor_switch_[3] = {true, true, true};
  platform::ThreadChecker thread_checker_;
};
