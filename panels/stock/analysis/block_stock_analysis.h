// BlockStockAnalysis: the analysis area below the block panel's chart. It folds to its tab bar
// (AnalysisFold) and has three pages: 0 money flow (its tab hidden), 1 the block's members, the
// first page shown, and 2 the block's news, a web page whose address depends on the block's
// kind (industry, region or concept; another kind has no news page). The news browser is made
// at the first click of the news tab and kept in the area's control holder; the default page
// listener serves its commands.
//
// The panel owns the area and hands it the member list's preparation, which the area runs
// first of all. The area hears its own controls' notifications through their delegates.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "panels/stock/analysis/analysis_web.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/control_holder.h"
#include "web/js_dialog_handler_base.h"

class SingleDetailPanelBase;

class BlockStockAnalysis : public CJsDialogHandlerBase, public duilib_base::CtrlHolderHandler {
 public:
  enum Page { kMoneyFlow = 0, kMembers = 1, kNews = 2 };

  // |requestDayFlow| asks the panel's controller for the money-flow days.
  BlockStockAnalysis(SingleDetailPanelBase* panel, std::function<void()> requestDayFlow);
  ~BlockStockAnalysis() override;
  BlockStockAnalysis(const BlockStockAnalysis&) = delete;
  BlockStockAnalysis& operator=(const BlockStockAnalysis&) = delete;

  // Prepares the area after |initOwnerBlock| (the member list) succeeded; false when a control
  // it needs is missing or the member list could not be prepared. Starts folded on the members.
  bool InitSimpleAnalysis(const std::function<bool()>& initOwnerBlock);
  void OnAnalysisPanelSwitchClicked();
  // Folds the area when it is open, as the switch does, without its log line.
  void CollapseAnalysisPanel() { fold_.Fold(); }
  void OnCostFundTabClick();
  void OnBlockStockTabClick();
  void OnNewsTabClick();
  void OnSimpleAnalysisLayoutVisibleChanged(bool visible);

  DuiLib::CControlUI* CreateHeldControl() override;
  bool CreateWebPanelByName(DuiLib::CContainerUI* page);
  // A rebind: the news page again for the new block, once the news browser exists.
  void ReloadNewsPage();
  // The quote link's status: back (0) reloads the news page while its tab shows.
  void OnNetStatusChanged(int32_t status);

  // ---- read by tests
  AnalysisFold& Fold() { return fold_; }
  IAnalysisWeb* NewsWeb() const;

 private:
  bool OnAreaNotify(void* param);

  SingleDetailPanelBase* panel_;
  std::function<void()> requestDayFlow_;
  AnalysisFold fold_{L"BlockStockPanel"};
  std::unique_ptr<duilib_base::ControlHolder> webHolder_;
  platform::ThreadChecker threadChecker_;
};
