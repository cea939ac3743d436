/*
 * Shows the compound filter's stock list on a small page of its own, with the real header, row
 * layout and fills. Once created, the page builds the header, follows the quotes and asks for the
 * list; the reply with the matching id replaces the records and rows and sorts them. Later quote
 * updates refill only the quote cells. As sorting moves rows but not records, a row is led back to
 * its record by its id attribute and not by its position.
 */
#include "panels/market/longhubang/compound/tests/compound_test_host.h"

#include <cwchar>

#include "data_center/store/ptdb_engine.h"
#include "panels/market/common/sort_header_item.h"
#include "ui/controls/list_controls_ui.h"
#include "webapi/data_web.h"

namespace longhubang_test {
namespace {

// The nineteen columns, then the star grade and the next-day figure, as wide as the row's cells.
constexpr const wchar_t kLayout[] =
    L"<VerticalLayout bkcolor=\"#FF14171C\">"
    L"<List name=\"list_zxsb_stock\" itemselectedbkcolor=\"#FF2A3140\" itemhotbkcolor=\"#FF1E232C\" vscrollbar=\"true\">"
    L"<ListHeader name=\"zsxb_header\" height=\"28\" bkcolor=\"#FF20242C\">"
    L"<SortHeaderItem name=\"num_header\" text=\"序号\" width=\"40\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"70\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"80\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"70\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"70\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"110\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"150\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"70\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"90\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"70\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"60\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"60\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"70\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"150\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem name=\"gnfl_header\" width=\"200\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"80\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"80\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem width=\"80\" textcolor=\"#FF9AA3AE\"/><SortHeaderItem width=\"200\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem name=\"star_header\" text=\"星级\" width=\"50\" textcolor=\"#FF9AA3AE\"/>"
    L"<SortHeaderItem name=\"next_day_header\" text=\"次日主力净买\" tag=\"212\" width=\"90\" textcolor=\"#FF9AA3AE\"/>"
    L"</ListHeader></List></VerticalLayout>";

}  // namespace

DUI_BEGIN_MESSAGE_MAP(CompoundTestHost, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_HEADERCLICK, CompoundTestHost::OnHeaderClick)
DUI_END_MESSAGE_MAP()

CompoundTestHost::CompoundTestHost(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      replies_(ui_data::web_answers::GetLhbLastestOnListStock{},
               [this](bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& r) { OnStockList(ok, r); }) {
  // The layout uses SortHeaderItem elements, which are not among DuiLib's own controls, so they
  // must be registered before the layout is built.
  RegisterSortHeaderItem();
  controller_.SetHandler(this);
}

// The callbacks given to Follow reach the page only through this pointer, so clearing it turns a
// late call into nothing instead of a use of a destroyed page.
CompoundTestHost::~CompoundTestHost() { alive_->host = nullptr; }

std::vector<page_kit::RoleBinding> CompoundTestHost::Roles() {
  return {page_kit::Role("list", L"list_zxsb_stock", &list_)};
}

bool CompoundTestHost::OnCreated() {
  longhubang::BuildListHeader(list_->GetHeader());
  // Set before Follow, whose callbacks do nothing while the pointer is null.
  alive_->host = this;
  Follow(
      [alive = alive_.get()] {
        if (alive->host) alive->host->controller_.StartGetData();
      },
      [alive = alive_.get()] {
        if (alive->host) alive->host->controller_.StopGetData();
      },
      alive_);
  // The id is kept because OnStockList drops any reply that carries another one.
  request_ = DataWeb::GetInstance()->GetLhbLastestOnListStock(0);
  replies_.Expect(request_);
  return true;
}

CListContainerElementExUI* CompoundTestHost::Row(int i) const {
  return list_ ? AsListRowEx(list_->GetItemAt(i)) : nullptr;
}

// Turns a row position into an index in stocks_. After a sort, row 0 may have id "2" and gives 2;
// with five stocks an id of "7" gives -1, as does a row without an id. The id must be numeric,
// since wcstol reads other text as 0.
int CompoundTestHost::RecordOf(int i) const {
  CListContainerElementExUI* row = Row(i);
  const wchar_t* id = row ? row->GetCustomAttribute(L"id") : nullptr;
  if (!id) return -1;
  const long at = std::wcstol(id, nullptr, 10);
  return at >= 0 && static_cast<size_t>(at) < stocks_.size() ? static_cast<int>(at) : -1;
}

void CompoundTestHost::OnStockList(bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& reply) {
  if (!ok || reply.id != request_ || !list_) return;
  // The copy outlives the reply, as each quote update reads the records again.
  stocks_ = reply.stocks;
  next_day_available_ = reply.nextDayAvailable;
  list_->RemoveAll();
  for (size_t i = 0; i < stocks_.size(); ++i) {
    const data_web_signal::LhbOnListStock& stock = stocks_[i];
    DuiLib::CControlUI* made = nullptr;
    // The layout text is parsed for the first row only; the later rows are made from the markup
    // this builder already holds.
    if (!builder_) {
      builder_ = std::make_unique<DuiLib::CDialogBuilder>();
      made = builder_->Create(longhubang::kStockRowLayout, nullptr, nullptr, GetManager(), nullptr);
    } else {
      made = builder_->Create(nullptr, GetManager(), nullptr);
    }
    CListContainerElementExUI* row = AsListRowEx(made);
    if (!row) {
      // The list has not taken the control yet, so it has to be deleted here.
      delete made;
      return;
    }
    list_->Add(row);
    longhubang::FillRow(row, static_cast<int16_t>(stock.market), stock, static_cast<int>(i), false, stock.code, relation_);
  }
  // Sorting once after the last row puts the new rows in the order already chosen in the header.
  sort_.Resort(list_);
}

void CompoundTestHost::OnQuotesUpdated() {
  ++quote_refreshes_;
  if (!list_) return;
  // i is the row's place on screen and at its record; after a sort the two differ, so the stock
  // must be taken by at.
  for (int i = 0; i < list_->GetCount(); ++i) {
    CListContainerElementExUI* row = Row(i);
    const int at = RecordOf(i);
    if (!row || at < 0) continue;
    const data_web_signal::LhbOnListStock& stock = stocks_[static_cast<size_t>(at)];
    longhubang::FillRow(row, static_cast<int16_t>(stock.market), stock, i, true, stock.code, relation_);
  }
}

double CompoundTestHost::GetQuoteValue(int16_t market, const std::string& code) {
  data_center::structs::HStockHq quote;
  data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote);
  // The answer is the flow total of the stored quote, not a price.
  return quote.mfFlow.dFlowTotal;
}

void CompoundTestHost::OnHeaderClick(DuiLib::TNotifyUI& msg) { sort_.OnHeaderClick(msg); }

}  // namespace longhubang_test
