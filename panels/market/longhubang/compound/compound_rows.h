// The rows of the compound-filter page of the top-trader list: the nineteen columns of its stock
// list, how one stock row shows one listed stock (texts, colours and the sort value each cell
// keeps under its column id), how one seat row shows one buying or selling seat, and the header
// sort over the rows' values.
//
// A stock row is built from kStockRowLayout; a cell the layout lacks is skipped. Quotes come
// from the market data store as it stands when the row is filled: the page refills the quote
// cells (FillRow with quotes_only) whenever the quote feed has merged a batch.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "webapi/web_records.h"

class CListContainerElementExUI;

namespace longhubang {

extern const wchar_t kStockRowLayout[];
extern const wchar_t kSeatRowLayout[];
// The seat-type icon strip: six icons side by side.
extern const wchar_t kSeatIconStrip[];

// The column ids, also the keys of the rows' sort values and the ids of the criteria that
// filter on a column.
namespace column {
inline constexpr int kNumber = -1;
inline constexpr int kCode = 0;
inline constexpr int kName = 1;
inline constexpr int kChange = 2;
inline constexpr int kPrice = 3;
inline constexpr int kAmount = 6;
inline constexpr int kMainNetBuy = 7;
inline constexpr int kTurnoverRate = 16;
inline constexpr int kBuy = 37;
inline constexpr int kSell = 38;
inline constexpr int kLimitUp = 55;
inline constexpr int kListingKind = 88;
inline constexpr int kBuyRate = 89;
inline constexpr int kBuySeat = 90;
inline constexpr int kIndustry = 92;
inline constexpr int kConcept = 93;
inline constexpr int kFollowedSeat = 204;
inline constexpr int kSeatNetBuy = 205;
inline constexpr int kWatched = 207;
inline constexpr int kNextDayMainNet = 212;
inline constexpr int kHighLow = 219;
}  // namespace column

// The page's relation of the shown list's day to the second-latest trading day.
enum class DateRelation : int32_t {
  kNoList = 0,   // no list has come yet
  kLater = 1,    // the list is of the latest trading day
  kSecondLatest = 2,  // today is the list's next day: the next-day figure is live
  kEarlier = 3,  // the reply's next-day values are history
};

struct ListColumn {
  std::wstring title;
  int id;
};
// The nineteen columns in display order, the number column first.
const std::vector<ListColumn>& CompoundColumns();

// The seat-type tables: weight 6 ("龙头席位") down to 1 ("普通席位") and icon 0 to 5; a type not
// listed weighs 0 and shows icon 0.
int SeatTypeWeight(const std::string& seat_type);
int SeatTypeIcon(const std::string& seat_type);

// Writes the column ids (as tags) and titles into the header's items 1..18; item 0 is the number
// column and items past the nineteenth are left as the layout has them. A header of fewer than
// two items is left alone.
void BuildListHeader(DuiLib::CListHeaderUI* header);

// Fills |row| with |stock| of |market|/|code| at |position| (0 for the first row); the row keeps
// the security id (decimal) as its user data, the listing kind as its tag and the record's index
// as its custom attribute "id". With
// |quotes_only| only the cells that follow the live quote are written and |stock| is not read.
// The next-day cell follows the quote only at DateRelation::kSecondLatest.
void FillRow(CListContainerElementExUI* row, int16_t market, const data_web_signal::LhbOnListStock& stock,
             int position, bool quotes_only, const std::string& code, DateRelation relation);

// Fills a seat row with seats[index]; nothing for an index outside the list.
void FillBranchItem(DuiLib::CControlUI* row, const std::vector<data_web_signal::LhbBranch>& seats, size_t index);

// The header sort of the stock list: a click on a column's header item sorts by the values the
// rows keep under the item's column id; a second click on it flips the direction, another
// column keeps the direction, which starts descending. The number and concept columns do not
// sort.
class CompoundListSort {
 public:
  static constexpr const wchar_t* kListName = L"list_zxsb_stock";
  static constexpr const wchar_t* kNumberHeader = L"num_header";
  static constexpr const wchar_t* kConceptHeader = L"gnfl_header";

  // A "headerclick" notification: sorts, shows the arrow, renumbers. False when the sender is
  // no sortable header item of the stock list.
  bool OnHeaderClick(const DuiLib::TNotifyUI& msg);
  // -1, 0 or 1: the order of two rows by the current column and direction (0 when either row
  // lacks a value there, the values' types differ, or floats lie within 1e-6).
  int CompareRows(DuiLib::CControlUI* a, DuiLib::CControlUI* b) const;
  // Sorts |list| again by the current column (after a refill); nothing before the first click.
  void Resort(DuiLib::CListUI* list) const;
  int column() const { return column_; }
  bool ascending() const { return ascending_; }

 private:
  int column_ = -2;  // none yet
  bool ascending_ = false;
};

// The list's item comparison (CListUI::SortItems) over the rows |first| and |second| with the
// list's sort as user data: 0 when any of the three is null, else CompareRows.
int CALLBACK CompareListRows(UINT_PTR first, UINT_PTR second, UINT_PTR sort);

// Shows the sort arrow in the header item whose tag is |id| and hides every other one's.
void UpdateSortImages(DuiLib::CListHeaderUI* header, int id, bool ascending);

}  // namespace longhubang
