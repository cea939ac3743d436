// TradeDetailColumns: the side-by-side columns of a trade-details page. The page is a header
// row and a list row; the list row is a CHorizontalLayoutExUI without a template of its own,
// which counts how many columns its width holds and raises an event when the count or its
// height changes. This class answers those events: it builds or removes one header (from
// kHeaderXml) and one column (from kColumnXml, a horizontal layout whose first child is the
// column's list) per change of the count, hooks each column list's wheel, and tells its owner
// to refill the page. What goes into the columns is the owner's: ticks, transactions.
//
// The single-stock panel uses one per quote level; the block panel one for its index's ticks.
// The list row ends with one fixed child (the scroll bar); new columns go in before it.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "platform/threading/thread_checker.h"

class CHorizontalLayoutExUI;

namespace trade_lists {

class TradeDetailColumns {
 public:
  static constexpr const wchar_t* kHeaderXml = L"panel_layout\\TradeDetailsListHead.xml";
  static constexpr const wchar_t* kColumnXml = L"panel_layout\\TradeDetailsList.xml";

  struct Hooks {
    // A header just built (before it is inserted); the level-2 page splits it for restoration.
    std::function<void(DuiLib::CControlUI* header)> headerBuilt;
    // The count changed: the page is to be refilled showing its last page.
    std::function<void()> refill;
    // The list row's height changed to |height|.
    std::function<void(int height)> heightChanged;
    // A wheel turn over a column: true towards the newest records.
    std::function<void(bool forward)> wheel;
  };

  // |owner| is the class name the log lines begin with ("SingleStockPanel").
  TradeDetailColumns(std::wstring owner, int rowHeight, Hooks hooks);
  ~TradeDetailColumns();
  TradeDetailColumns(const TradeDetailColumns&) = delete;
  TradeDetailColumns& operator=(const TradeDetailColumns&) = delete;

  // Listens to |list|'s three events; |header| may be null (no headers are built then). Safe
  // to call again with the same controls. The count starts from the list row's own, so a
  // page attached after it was laid out is not rebuilt.
  void Attach(DuiLib::CContainerUI* header, CHorizontalLayoutExUI* list);
  // The layout each header is built from (kHeaderXml unless set), before Attach.
  void SetHeaderXml(std::wstring xml) { headerXml_ = std::move(xml); }
  void Detach();

  int Columns() const { return columns_; }
  int Height() const { return height_; }
  int RowHeight() const { return rowHeight_; }
  int RowsPerColumn() const { return rowHeight_ > 0 ? height_ / rowHeight_ : 0; }
  // The height left over under the rows, spread one pixel a row over the last rows.
  int SpareHeight() const { return rowHeight_ > 0 ? height_ % rowHeight_ : 0; }
  DuiLib::CContainerUI* HeaderRow() const { return header_; }
  DuiLib::CContainerUI* ListRow() const;
  // The list of column |index|: a horizontal layout whose first child is a list; else null.
  DuiLib::CListUI* ColumnList(int index) const;
  // Every header built, in the header row's order.
  std::vector<DuiLib::CControlUI*> Headers() const;

  // The list row's events, also callable directly.
  void OnColumnsAdded(int previous, int count);
  void OnColumnsRemoved(int previous, int count);
  void OnHeightChanged(int height);

 private:
  DuiLib::CControlUI* Build(const wchar_t* xml) const;
  void AddHeader(bool first);
  void AddColumn(bool first);
  bool OnColumnNotify(void* param);

  std::wstring owner_;
  std::wstring headerXml_ = kHeaderXml;
  int rowHeight_;
  Hooks hooks_;
  DuiLib::CContainerUI* header_ = nullptr;
  CHorizontalLayoutExUI* list_ = nullptr;
  int columns_ = 0;
  int height_ = 0;
  platform::ThreadChecker threadChecker_;
};

// A row at |index| of a column of |rows| takes one pixel more when its distance to the
// column's end is below |spare|, so the spare pixels fill the last rows.
inline int SpreadRowHeight(int rows, int index, int spare, int rowHeight) {
  return rows - index < spare ? rowHeight + 1 : rowHeight;
}

// The first record a page of |columns| x |rows| shows after one wheel step: a column's worth
// further (|forward|) while the page does not reach the end, or back, not below 0. |first|
// unchanged when there is nowhere to go.
int ScrollColumnsFirst(int first, int rows, int columns, int count, bool forward);
// The first record after a page step: a whole page further, or the last page when the next
// would run past the end; a page back; never below 0.
int PageColumnsFirst(int first, int rows, int columns, int count, bool forward);

}  // namespace trade_lists
