// GridListDataModel: the contract through which a windowless grid reads everything it shows and
// reports everything the user does, with the standard cell painter every model shares. The grid
// owns no data; it asks the model for columns, header, row-number and body cells and tells it
// about selection, keys, clicks, sorting, scrolling and visibility. UI thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DuiLib {
class CPaintManagerUI;
}
struct CellPictureOffer;

// The callback of grid and model events. Both values are pointer-sized: two events pass
// pointers (the paint hook's device context and the right click's point).
class IHandler {
 public:
  virtual ~IHandler() = default;
  virtual void Invoke(INT_PTR first, INT_PTR second) = 0;
  virtual void* BoundObject() const = 0;
  virtual bool HasFunction() const = 0;
};

// Binds one member function of T taking the two values; does nothing when either part is null.
template <typename T>
class MemHandler : public IHandler {
 public:
  using Function = void (T::*)(INT_PTR, INT_PTR);
  MemHandler(T* object, Function function) : object_(object), function_(function) {}
  void Invoke(INT_PTR first, INT_PTR second) override {
    if (object_ && function_) (object_->*function_)(first, second);
  }
  void* BoundObject() const override { return object_; }
  bool HasFunction() const override { return function_ != nullptr; }

 private:
  T* object_;
  Function function_;
};

// A security of a paging list: {market; code}.
struct StockCodeItem {
  uint16_t market = 0;
  std::wstring code;
};

// The row user data of the quote models (GetRowUserData): a row's security with its name.
struct HQRowIndex {
  short market = 0;
  std::wstring code;
  std::wstring name;
};

namespace grid_colors {
constexpr COLORREF kRiseFlash = 0x00080B39;  // RGB(57,11,8)
constexpr COLORREF kFallFlash = 0x00152D13;  // RGB(19,45,21)
constexpr COLORREF kMarkFill = 0x00050E20;   // filled like a flash, without its text colour
constexpr COLORREF kRowBack = 0x00211D1C;    // RGB(28,29,33)
constexpr COLORREF kSelectedBack = 0x00373332;  // RGB(50,51,55)
constexpr COLORREF kRiseFlashText = 0x000001FF;  // RGB(255,1,0)
constexpr COLORREF kFallFlashText = 0x0024ED31;  // RGB(49,237,36)
}  // namespace grid_colors

// One cell as the model describes it, after the painter's hover rule. The grid keeps what it
// drew per visible cell in this form to find the cells a data change touched.
struct GridCellContent {
  std::wstring text;
  COLORREF text_color = RGB(255, 0, 0);
  COLORREF background = 0;
  UINT format = DT_SINGLELINE;
  std::wstring image;
  bool rich = false;
  bool operator==(const GridCellContent& o) const {
    return text == o.text && text_color == o.text_color && background == o.background && format == o.format &&
           image == o.image && rich == o.rich;
  }
  bool operator!=(const GridCellContent& o) const { return !(*this == o); }
};

class GridListDataModel {
 public:
  GridListDataModel() = default;
  GridListDataModel(const GridListDataModel&) = delete;
  GridListDataModel& operator=(const GridListDataModel&) = delete;
  virtual ~GridListDataModel();

  virtual int GetColumnCount() = 0;
  virtual int GetRowCount() = 0;
  virtual int GetColumnWidth(int column) = 0;
  virtual int GetHeaderData(int column, std::wstring& text, COLORREF& text_color, COLORREF& background,
                            UINT& format) = 0;
  virtual int GetRowNumberData(int row, bool selected, std::wstring& text, COLORREF& text_color,
                               COLORREF& background, UINT& format) = 0;
  virtual int GetCellData(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                          COLORREF& background, UINT& format, bool& rich) = 0;
  virtual int GetCellDataEx(int row, int column, bool selected, std::wstring& text, COLORREF& text_color,
                            COLORREF& background, UINT& format, std::wstring& image, bool& rich);
  virtual std::shared_ptr<void> GetRowUserData(int row);
  virtual void StartGetData() {}
  virtual void StopGetData() {}
  // The standard painter; `reserved` is always 0. Row -1 is the header, column -1 the
  // row-number column; sort state -1 ascending, 1 descending, 0 none.
  virtual int DrawCell(int row, int column, HDC dc, const RECT& rect, bool selected, int reserved, bool hover,
                       int sort_state, HBITMAP arrow, const RECT* arrow_source, DuiLib::CPaintManagerUI* pm);
  virtual int SetSortColumn(int column, bool ascending);
  // Moves `current_row` and the rows of `multi_selection` with their items.
  virtual int Sort(int column, bool ascending, int& current_row, std::vector<int>& multi_selection);
  virtual bool IsMultiSelect() { return false; }
  virtual void OnSelect(int /*row*/, int /*column*/) {}
  virtual void OnDBClick(int /*row*/, int /*column*/) {}
  virtual void OnVKReturn(int /*row*/) {}
  virtual void OnVKF10(int /*row*/) {}
  virtual void OnVKF5(int /*row*/) {}
  virtual void OnRightClick(int /*row*/, int /*displayed_column*/, int /*x*/, int /*y*/) {}
  // Target -2: dropped on the header.
  virtual void OnSwapRow(int /*from*/, int /*to*/) {}
  virtual void OnSwapColumn(int /*from*/, int /*to*/) {}
  virtual void Reserved1(int) {}
  virtual void Reserved2(int) {}
  virtual void OnClickTab(int /*id*/) {}
  virtual void SetVisible(bool /*visible*/) {}
  virtual void OnActive(bool /*active*/) {}
  virtual void SetPainting(bool /*painting*/) {}
  virtual bool DrawHoverCell(int, int, HDC, int, const RECT&, POINT, POINT) { return false; }
  virtual bool DrawLeaveCell(int, int, HDC, UINT /*keys*/, const RECT&, POINT, POINT) { return false; }
  virtual bool DrawStayCell(int, int, HDC, const RECT&, POINT, POINT) { return false; }
  virtual void ClearCache() {}
  virtual void GetRowCodes(std::vector<StockCodeItem>& /*out*/, int /*count*/) {}
  virtual void OnScroll() {}
  virtual void SetVisibleRows(int /*sort_column*/, int /*first_row*/, int /*row_count*/) {}
  virtual bool OnCellClick(int /*row*/, int /*column*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnSortChanged(int /*column*/) { return false; }
  virtual void ClearVisibleRows() {}
  // Calls every data-changed handler in the order they were added.
  virtual void FireDataChanged(int first, int second);

  // Takes ownership.
  void AddDataChangedHandler(IHandler* handler);
  size_t DataChangedHandlerCount() const { return handlers_.size(); }

  // Rows first..last (inclusive) changed their data, nothing else did: like a table model's
  // data-changed notice. Calls every rows-changed handler (first, last); a model nobody listens
  // to by rows tells its data-changed handlers instead (a whole change, 0).
  void FireRowsChanged(int first, int last);
  // Takes ownership.
  void AddRowsChangedHandler(IHandler* handler);
  // Whether rows first..last, changed, still sit in the order of |column| (a model column; -1
  // the first): each one's key neither before its upper neighbour's nor after its lower one's.
  // The grid sorts again only when this is false; the default, not knowing, says false.
  virtual bool RowsInSortOrder(int /*first*/, int /*last*/, int /*column*/, bool /*ascending*/) { return false; }

  // Steps 1-3 of the standard painter: the cell as the model describes it, the hover rule
  // applied. The grid compares it with what it drew last to find changed cells.
  GridCellContent QueryCell(int row, int column, bool selected, bool hover);
  // While set, the standard painter writes what it drew there and marks it valid; a model that
  // paints its cells itself leaves it invalid, so the grid redraws those cells on every pass.
  struct DrawnCell {
    bool valid = false;
    GridCellContent content;
  };
  void SetDrawnCellSink(DrawnCell* sink) { drawn_sink_ = sink; }
  // While set, the standard painter copies a body cell's kept picture in place of drawing it,
  // and keeps the picture of a cell it draws. The grid offers them on its full passes only,
  // where nothing lies in a body cell's rectangle before its painter runs but the row's fill
  // and its line: a model's DrawCell that draws into the cell and then calls this painter would
  // find its drawing replaced by the picture, so such a model draws the whole cell itself.
  void SetCellPictures(const CellPictureOffer* offer) { pictures_ = offer; }

 private:
  std::vector<std::unique_ptr<IHandler>> handlers_;
  std::vector<std::unique_ptr<IHandler>> rows_handlers_;
  // Step 4 of the standard painter: draws the cell as QueryCell described it.
  void PaintCell(const GridCellContent& cell, int row, int column, HDC dc, const RECT& rect, int sort_state,
                 HBITMAP arrow, const RECT* arrow_source, DuiLib::CPaintManagerUI* pm);

  DrawnCell* drawn_sink_ = nullptr;
  const CellPictureOffer* pictures_ = nullptr;
};
