// A test page that hosts one pool's statistics files as a pool page does: a tab of the rows in
// a grid / loading / no data / load failed (with its retry button) that follows the files, the
// increase pool's grid model fed with their rows, the follow menu on a row's right click, and
// the menu's answers recorded as they reach the page.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/tools/exec/exec_stat_files.h"
#include "ui/grid/controls/menu_hq.h"

class CGridCtrlUI;
class GridModelExecAddStock;

namespace exec_test {

class ExecTestPage : public page_kit::KitPageWith<> {
 public:
  // Hosted by the executives' container in the place of the increase pool.
  static constexpr int kSubPageType = 1;

  explicit ExecTestPage(const PageCreateContext& context);
  ~ExecTestPage() override;

  exec_pages::ExecStatFiles& files() { return *files_; }
  DuiLib::CTabLayoutUI* tab() const { return tab_; }
  CGridCtrlUI* grid() const { return grid_; }
  GridModelExecAddStock* model() const { return model_; }

  // What "gridlist_menu" brought, with the wParam it came with.
  struct Answer {
    GridMenuCommand command;
    WPARAM wparam;
  };
  const std::vector<Answer>& answers() const { return answers_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void OnNotify(DuiLib::TNotifyUI& msg);
  bool OnGridNotify(void* param);
  void ShowFiles();

  DuiLib::CTabLayoutUI* tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CButtonUI* retry_ = nullptr;
  GridModelExecAddStock* model_ = nullptr;  // the grid's
  std::vector<Answer> answers_;
  int period_ = 2;
  std::unique_ptr<exec_pages::ExecStatFiles> files_;  // last: its replies stop first

  DUI_DECLARE_MESSAGE_MAP()
};

}  // namespace exec_test
