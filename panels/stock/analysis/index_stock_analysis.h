// IndexStockAnalysis: the analysis area below the index panel's chart. It folds to its tab bar
// (AnalysisFold) and has three pages: 0 money flow (its tab hidden), 1 the big-board news page
// `dapan_news`, the first page shown, and 2 the index's components. The news page is loaded on
// demand (the switch opening the area, the news tab, a rebind while it shows), never at
// creation; its "open.zx-info-list" command goes to the panel's controller.
//
// The area hears its own controls' notifications through their delegates.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>

#include "UIlib.h"
#include "panels/stock/analysis/analysis_fold.h"
#include "panels/stock/analysis/analysis_web.h"
#include "platform/threading/thread_checker.h"

class SingleDetailPanelBase;

class IndexStockAnalysis {
 public:
  enum Page { kMoneyFlow = 0, kNews = 1, kMembers = 2 };

  // |requestDayFlow| asks the panel's controller for the money-flow days; |newsListener| (the
  // controller) answers the news page's list command.
  IndexStockAnalysis(SingleDetailPanelBase* panel, std::function<void()> requestDayFlow,
                     cefrel::IOnjsDialogHandler* newsListener);
  ~IndexStockAnalysis();
  IndexStockAnalysis(const IndexStockAnalysis&) = delete;
  IndexStockAnalysis& operator=(const IndexStockAnalysis&) = delete;

  // False when the switch, the area or its tab layout is missing. Starts closed on the news.
  bool InitSimpleAnalysis();
  void OnAnalysisPanelSwitchClicked();
  // Closes the area when it is open, as the switch does, without its log line.
  void CollapseAnalysisPanel() { fold_.Fold(); }
  void OnCostFundTabClick();
  void OnNewsTabClick();
  void OnIndexStockTabClick();
  // The big-board news address for the bound index, loaded into `dapan_news`.
  void LoadBigBoardNews();
  // A rebind: the news page again while its tab shows in the open area.
  void OnRebind();
  // The quote link is back: the news page reloads while its tab is current.
  void NetStatusChanged(bool connected);

  // ---- read by tests
  AnalysisFold& Fold() { return fold_; }
  IAnalysisWeb* NewsWeb() const { return news_; }

 private:
  bool OnAreaNotify(void* param);
  void Close();

  SingleDetailPanelBase* panel_;
  std::function<void()> requestDayFlow_;
  cefrel::IOnjsDialogHandler* newsListener_;
  AnalysisFold fold_{L"IndexStockPanel"};
  IAnalysisWeb* news_ = nullptr;
  platform::ThreadChecker threadChecker_;
};
