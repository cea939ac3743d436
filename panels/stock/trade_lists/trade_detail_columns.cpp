/*
 * Keeps the headers and list columns of a page in step with the count its list row reports. Attach
 * subscribes to the row's three events and replays a count or height already present through the
 * same handlers. The handlers store the new value first and call the owner's hooks last, so a hook
 * reads current values. Headers and columns go in and out at matching positions, which keeps the
 * two rows aligned.
 */
#include "panels/stock/trade_lists/trade_detail_columns.h"

#include <algorithm>
#include <utility>

#include "src/logmgr/fw_log.h"
#include "ui/controls/horizontal_layout_ex_ui.h"

namespace trade_lists {

namespace {

bool IsColumn(DuiLib::CControlUI* child) {
  auto* layout = child && child->GetInterface(L"HorizontalLayout") ? dynamic_cast<DuiLib::CContainerUI*>(child) : nullptr;
  return layout && layout->GetCount() > 0 && layout->GetItemAt(0)->GetInterface(L"List");
}

}  // namespace

TradeDetailColumns::TradeDetailColumns(std::wstring owner, int rowHeight, Hooks hooks)
    : owner_(std::move(owner)), rowHeight_(rowHeight), hooks_(std::move(hooks)) {}

TradeDetailColumns::~TradeDetailColumns() { Detach(); }

DuiLib::CContainerUI* TradeDetailColumns::ListRow() const { return list_; }

void TradeDetailColumns::Attach(DuiLib::CContainerUI* header, CHorizontalLayoutExUI* list) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (list == list_ && header == header_) return;
  // The handlers are keyed by this object, so those on the former row are removed before new ones
  // are added. The early return above spares a repeated call a second build of the columns.
  Detach();
  header_ = header;
  list_ = list;
  if (!list_) return;
  list_->OnTemplatesAdded.Add(this, [this](void*) {
    OnColumnsAdded(list_->GetPrevTemplateCount(), list_->GetTemplateCount());
    return true;
  });
  list_->OnTemplatesRemoved.Add(this, [this](void*) {
    OnColumnsRemoved(list_->GetPrevTemplateCount(), list_->GetTemplateCount());
    return true;
  });
  list_->OnHeightChanged.Add(this, [this](void*) {
    OnHeightChanged(list_->GetHeight());
    return true;
  });
  // A row laid out before it was attached has counted its columns without anyone building them.
  if (list_->GetTemplateCount() > 0) OnColumnsAdded(0, list_->GetTemplateCount());
  if (list_->GetHeight() > 0) OnHeightChanged(list_->GetHeight());
}

// Controls already built stay in their rows and the height is kept; the subscriptions, the
// pointers and the count go.
void TradeDetailColumns::Detach() {
  if (list_) {
    list_->OnTemplatesAdded.Remove(this);
    list_->OnTemplatesRemoved.Remove(this);
    list_->OnHeightChanged.Remove(this);
  }
  list_ = nullptr;
  header_ = nullptr;
  columns_ = 0;
}

DuiLib::CControlUI* TradeDetailColumns::Build(const wchar_t* xml) const {
  DuiLib::CPaintManagerUI* manager = list_ ? list_->GetManager() : nullptr;
  if (!manager) return nullptr;
  DuiLib::CDialogBuilder builder;
  return builder.Create(xml, nullptr, nullptr, manager, nullptr);
}

void TradeDetailColumns::AddHeader(bool first) {
  if (!header_) return;
  DuiLib::CControlUI* header = Build(headerXml_.c_str());
  if (!header) return;
  if (hooks_.headerBuilt) hooks_.headerBuilt(header);
  // Taken before insertion: with 3 headers the new one goes to 1, before the last two; with one or
  // none it goes to 0. AddColumn picks the same place among the columns.
  const int count = header_->GetCount();
  if (first) header_->Add(header);
  else header_->AddAt(header, count >= 2 ? count - 2 : count - 1 < 0 ? 0 : count - 1);
}

void TradeDetailColumns::AddColumn(bool first) {
  DuiLib::CControlUI* column = Build(kColumnXml);
  if (!column) return;
  if (!IsColumn(column)) {
    fw::log::LogError(L"[%s] 成交明细列表布局的第一个子控件不是列表", owner_);
    // The column has no parent yet, so no container would free it.
    delete column;
    return;
  }
  auto* layout = static_cast<DuiLib::CContainerUI*>(column);
  layout->GetItemAt(0)->OnNotify.Add(this, [this](void* param) { return OnColumnNotify(param); });
  const int count = list_->GetCount();
  // The fixed last child shifts the sums by one against AddHeader: 3 columns and the fixed child
  // make 4, so the new column goes to 1. On the first build, count - 1 places each column just
  // before the fixed child.
  const int at = first ? count - 1 : count >= 3 ? count - 3 : count - 2;
  list_->AddAt(column, std::max(at, 0));
}

void TradeDetailColumns::OnColumnsAdded(int previous, int count) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!list_) return;
  columns_ = count;
  if (previous <= 0) {
    for (int i = 0; i < count; ++i) AddHeader(true);
    for (int i = 0; i < count; ++i) AddColumn(true);
  } else {
    fw::log::LogInfo(L"[%s] 成交明细增加列表%d列.", owner_, count - previous);
    for (int i = previous; i < count; ++i) AddHeader(false);
    for (int i = previous; i < count; ++i) AddColumn(false);
  }
  if (hooks_.refill) hooks_.refill();
}

void TradeDetailColumns::OnColumnsRemoved(int previous, int count) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!list_) return;
  columns_ = count;
  fw::log::LogInfo(L"[%s] 成交明细减少列表%d列.", owner_, previous - count);
  for (int i = count; i < previous; ++i) {
    if (header_ && header_->GetCount() > 0) {
      const int n = header_->GetCount();
      header_->RemoveAt(n >= 2 ? n - 2 : n - 1);
    }
    // The last child is the fixed one: only a column goes.
    const int n = list_->GetCount();
    // Same place as the insertion: 4 children lose the one at 1. With the fixed child alone, n is
    // 1 and at is 0, so the test below keeps it.
    const int at = std::max(n >= 3 ? n - 3 : n - 2, 0);
    if (at < n - 1 && IsColumn(list_->GetItemAt(at))) list_->RemoveAt(at);
  }
  if (hooks_.refill) hooks_.refill();
}

void TradeDetailColumns::OnHeightChanged(int height) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  height_ = height;
  if (hooks_.heightChanged) hooks_.heightChanged(height);
}

DuiLib::CListUI* TradeDetailColumns::ColumnList(int index) const {
  if (!list_ || index < 0 || index >= list_->GetCount()) return nullptr;
  DuiLib::CControlUI* column = list_->GetItemAt(index);
  if (!IsColumn(column)) return nullptr;
  return dynamic_cast<DuiLib::CListUI*>(static_cast<DuiLib::CContainerUI*>(column)->GetItemAt(0));
}

std::vector<DuiLib::CControlUI*> TradeDetailColumns::Headers() const {
  std::vector<DuiLib::CControlUI*> headers;
  for (int i = 0; header_ && i < header_->GetCount(); ++i) headers.push_back(header_->GetItemAt(i));
  return headers;
}

bool TradeDetailColumns::OnColumnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_MOUSEWHEEL) return true;
  // 0 is passed on as forward and 1 as back; other values scroll nothing, yet the list still takes
  // the focus.
  if (msg->wParam == 0 || msg->wParam == 1) {
    if (hooks_.wheel) hooks_.wheel(msg->wParam == 0);
  }
  DuiLib::CControlUI* list = msg->pSender;
  if (list && list->GetManager() && list->GetManager()->GetFocus() != list) list->SetFocus();
  return true;
}

// One step moves by |columns| records. With 10 rows, 3 columns and 45 records, 14 goes to 17
// because 30 + 14 is below 45, and 17 stays because 47 is not. Backwards, 2 becomes 0.
int ScrollColumnsFirst(int first, int rows, int columns, int count, bool forward) {
  if (forward) return rows * columns + first >= count ? first : first + columns;
  if (first == 0) return first;
  return std::max(first - columns, 0);
}

// With a page of 30 and 100 records, 30 goes to 60, but 60 goes to 70, since a full page after 60
// would end at 120. With 20 records the last page would begin at -10, which the final max turns
// into 0.
int PageColumnsFirst(int first, int rows, int columns, int count, bool forward) {
  const int page = rows * columns;
  int next = forward ? first + page : first - page;
  if (forward && first + 2 * page > count) next = count - page;
  return std::max(next, 0);
}

}  // namespace trade_lists
