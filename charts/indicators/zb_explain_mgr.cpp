/*
 * Resolves a fixed table of bundle key numbers into two maps keyed by the indicator's bundle text:
 * one of explanation records, one of family names. The constructor walks the table twice, once for
 * each map, when GetInstance is first called. Lookups then depend on the caller passing the same
 * bundle text, since the key numbers are not kept in the maps.
 */
#include "charts/indicators/zb_explain_mgr.h"

#include <vector>

#include "platform/respack/string_bundle.h"

namespace {

struct FamilyRow {
  int32_t family;
  const wchar_t* family_name;
  std::vector<int> keys;  // IDR_TEXT_KLINE_ZBCOMM_<n>
};

// In the order of building. The two Stock Connect inflows apply to the market indexes only.
const std::vector<FamilyRow>& Families() {
  static const std::vector<FamilyRow> rows = {
      {1, L"Trelvost", {1, 2, 3, 18, 19, 22}},
      {2, L"Magnora", {4, 5, 6, 21}},
      {4, L"资金监控", {7, 8, 9, 36, 10, 20, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
      {3, L"辅助指标", {12, 13, 14, 15, 16, 17, 32, 33, 34, 35}},
  };
  return rows;
}

bool IndexOnly(int key) { return key == 23 || key == 24; }

}  // namespace

ZBExplainMgr& ZBExplainMgr::GetInstance() {
  static ZBExplainMgr instance;
  return instance;
}

ZBExplainMgr::ZBExplainMgr() {
  for (const FamilyRow& row : Families()) {
    for (int key : row.keys) {
      const std::wstring name = StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_" + std::to_wstring(key));
      ZBExplainInfo info;
      info.family = row.family;
      info.on = 1;
      info.mask = IndexOnly(key) ? kZBApplyIndex : kZBApplyStock;
      explain_[name] = info;
    }
  }
  ZBExplainInfo private_fund;
  private_fund.on = 1;
  private_fund.mask = kZBApplyStock;
  // This name is a literal, not a bundle text, and is not entered in families_; its record keeps
  // family 0.
  explain_[L"私募变动"] = private_fund;
  for (const FamilyRow& row : Families()) {
    for (int key : row.keys) {
      families_[StringBundle::GetText(L"IDR_TEXT_KLINE_ZBCOMM_" + std::to_wstring(key))] =
          row.family_name;
    }
  }
}

ZBExplainInfo ZBExplainMgr::GetExplainInfo(const std::wstring& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // operator[] inserts a default record for an unknown name, so this method cannot be const, and
  // that name later shows up in GetExplainMap with on 0 and mask 0.
  return explain_[name];
}

std::map<std::wstring, ZBExplainInfo> ZBExplainMgr::GetExplainMap() const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  return explain_;
}

std::wstring ZBExplainMgr::GetFamilyName(const std::wstring& name) const {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  auto it = families_.find(name);
  return it == families_.end() ? std::wstring() : it->second;
}

bool ZBExplainMgr::GetTrevanorSwitch(int option) const {
  // The range test must come before the read: option 3 reads element 2, while 0 or 4 gives false
  // without touching the array.
  return option >= 1 && option <= 3 && trevanor_switch_[option - 1];
}
