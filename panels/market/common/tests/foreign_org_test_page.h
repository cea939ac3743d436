// A test page that owns one statistics-file gate over the foreign-capital organisation files:
// the way the statistics pages hold theirs. It checks the first period when it is made and each
// period chosen later, keeps the rows of every period it has read, lists the organisations of
// the period shown (name, stock count, average return), shows "加载中" while a check runs and
// "加载失败" with a retry button when one failed.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"

namespace stat_gate_test {

class ForeignOrgTestPage : public page_kit::KitPageWith<> {
 public:
  // A private-fund page's row, not built yet.
  static constexpr uint16_t kType = 66;

  explicit ForeignOrgTestPage(const PageCreateContext& context);
  ~ForeignOrgTestPage() override;

  static constexpr int kPeriods = 4;

  // Shows period 0 to 3: checks its files.
  void SelectPeriod(int period);

  market_common::StatFileGate* gate() const { return gate_.get(); }
  DuiLib::CListUI* list() const { return list_; }
  int parses() const { return parses_; }
  int shows() const { return shows_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void ShowRows(int period);
  void ShowStatus(const wchar_t* text, bool retry);

  DuiLib::CLabelUI* title_ = nullptr;
  DuiLib::CLabelUI* status_ = nullptr;
  DuiLib::CButtonUI* retry_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  std::vector<std::vector<CirHolderHeroInfo>> rows_ = std::vector<std::vector<CirHolderHeroInfo>>(kPeriods);
  int parses_ = 0;
  int shows_ = 0;
  std::unique_ptr<market_common::StatFileGate> gate_;  // last: its replies stop first
};

}  // namespace stat_gate_test
