// CSubjectStarPanelUI: a bubble chart of sectors or themes. Each item is a circle placed by a
// trading time or a rank horizontally and by a count or a rank vertically, sized by its change
// or its amount, coloured by its change and labelled with its name. Hover, click and double
// click are reported to the page. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"

struct SubjectStarItem {
  std::wstring id;    // decimal; its value is reported by clicks
  std::wstring name;  // drawn in the bubble
  int timeValue = 0;  // minutes on the trading-time axis (15 = 09:30, lunch not counted)
  int countValue = 0;
  int rank = 0;
  int change = 0;      // percentage change x 100
  int64_t amount = 0;  // size of size mode 1
  // Written by the layout.
  int x = 0, y = 0, radius = 0, border = 0;
  RECT textRect{};
  RECT boundRect{};
  DWORD color = 0;
};

class CSubjectStarPanelUI : public DuiLib::CVerticalLayoutUI {
 public:
  ~CSubjectStarPanelUI() override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;

  void SetStarItems(const std::vector<SubjectStarItem>& items);
  // x: 0 trading time, 2 rank; y: 1 count, 2 rank; size: 0 change, 1 amount.
  void SetAxisModes(int x_mode, int y_mode, int size_mode);
  void Refresh();

  // The colour of a change (percentage x 100), alpha 0xB2.
  static DWORD ChangeColor(int change);

  const std::vector<SubjectStarItem>& items() const { return items_; }
  const std::vector<std::wstring>& rowLabels() const { return rowLabels_; }
  const std::vector<std::wstring>& columnLabels() const { return columnLabels_; }
  const RECT& plotRect() const { return plot_; }
  int selectedIndex() const { return selected_; }
  int hoveredIndex() const { return hovered_; }

 private:
  void SetupAxes();
  void LayoutItems();
  void Notify(const wchar_t* type, WPARAM wparam, POINT pt, bool async);

  int xMode_ = 0;
  int yMode_ = 1;
  int sizeMode_ = 1;
  int hovered_ = -1;   // index into items_, -1 for none
  int selected_ = -1;
  RECT plot_{};
  int rowCount_ = 10;
  int columnCount_ = 10;
  int rowStep_ = 0;
  int columnStep_ = 0;
  float verticalScale_ = 1.0f;
  float horizontalScale_ = 1.0f;
  int highestRank_ = 1;
  int lowestRank_ = 10000;
  int highestTime_ = 0;
  std::vector<std::wstring> rowLabels_;
  std::vector<std::wstring> columnLabels_;
  std::vector<SubjectStarItem> items_;
};
