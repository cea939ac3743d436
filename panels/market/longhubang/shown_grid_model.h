// ShownGridModel: the grid of a top-trader page and whether its page is shown. A model started
// only while the page is shown (its quotes feed), replaced in one place, and the current row
// reported again when the page comes back, so that the views that follow the row catch up.
//
// Thread safety: UI thread only.
#pragma once

class CGridCtrlUI;
class GridListDataModel;

namespace longhubang {

class ShownGridModel {
 public:
  // |grid| may be null: then every call does nothing (a replaced model is deleted).
  void Bind(CGridCtrlUI* grid) { grid_ = grid; }
  // Gives the grid |model| in place of the one it has (which it deletes), started at once while
  // the page is shown, and redraws it. The first |frozen_columns| stay in place when the grid
  // scrolls sideways.
  void Replace(GridListDataModel* model, int frozen_columns = 1);
  // The page is shown: the model starts. Hidden: it stops.
  void Show();
  void Hide();
  // Focuses the grid and reports its current row again; nothing while hidden.
  void FocusCurrentRow();
  bool shown() const { return shown_; }

 private:
  CGridCtrlUI* grid_ = nullptr;
  bool shown_ = false;
};

}  // namespace longhubang
