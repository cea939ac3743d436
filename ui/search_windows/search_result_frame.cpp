/*
 * Turns a typed text into a page of selectable rows. A search or the stored records give
 * SearchResultItem values, each becomes a control built from a layout resource, and the first row
 * is selected. From then on the controls are the data: clicks, the selection query and the
 * watch-list buttons read the security back from attributes and the tag of a row's button. page_
 * decides which list the selection methods act on, so it has to change together with the tab.
 */
#include "ui/search_windows/search_result_frame.h"

#include <cwchar>

#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/keyboard_search/search_record_db.h"
#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/blocks/block_file_data.h"
#include "data_center/store/ptdb_engine.h"
#include "platform/respack/string_bundle.h"
#include "ui/grid/controls/grid_services.h"

namespace {

// MakeRow writes the custom attributes under these keys and RowOf reads them, so both must use the
// same three. The market travels separately, in the control's tag.
constexpr const wchar_t* kRowSetcode = L"keyboard_result_item_data_setcode";
constexpr const wchar_t* kRowCode = L"keyboard_result_item_data_code";
constexpr const wchar_t* kRowName = L"keyboard_result_item_data_name";

// Indexed by type rank, so the order matters: rank 4 is the block label that DoKeyboardSearch
// tests for, and rank 0 is the label for which MakeRow hides the buttons. The ten entries make 0
// to 9 the valid ranks.
constexpr const wchar_t* kTypeKeys[] = {
    L"IDR_TEXT_BIZ_NAME_FUN",     L"IDR_TEXT_BIZ_NAME_HU_A",   L"IDR_TEXT_BIZ_NAME_SHEN_A",
    L"IDR_TEXT_BIZ_NAME_ZHISHU",  L"IDR_TEXT_BIZ_NAME_BANKUAI", L"IDR_TEXT_BIZ_NAME_BEIJING",
    L"IDR_TEXT_BIZ_NAME_HU_B",    L"IDR_TEXT_BIZ_NAME_SHEN_B", L"IDR_TEXT_BIZ_NAME_QITA",
    L"IDR_TEXT_BIZ_NAME_OLD",
};

void SetLabel(DuiLib::CPaintManagerUI& pm, DuiLib::CControlUI* row, const wchar_t* name, const std::wstring& text) {
  if (DuiLib::CControlUI* c = pm.FindSubControlByName(row, name)) c->SetText(text.c_str());
}

}  // namespace

std::wstring TypeTextOfRank(int type_rank) {
  // The check is made on the signed value before it indexes the table: -1 and 10 both give an
  // empty text, 9 the last label.
  if (type_rank < 0 || type_rank >= static_cast<int>(std::size(kTypeKeys))) return std::wstring();
  return StringBundle::GetText(kTypeKeys[type_rank]);
}

// Rows are appended without clearing the vector, so the caller passes an empty one. True means
// that the search ran, not that it found something, which is why Search also tests rows.empty().
bool DoKeyboardSearch(const std::wstring& text, std::vector<SearchResultItem>& rows) {
  KeyBoardSearchMgr* mgr = KeyBoardSearchMgr::GetInstance();
  if (!mgr) return false;
  std::vector<KeyboardSearchHit> hits;
  mgr->Search(text, hits, GetSearchRecordDBPath(), UserDataMgr::GetInstance().GetUserName());
  for (const KeyboardSearchHit& hit : hits) {
    SearchResultItem row;
    row.typeText = TypeTextOfRank(hit.typeRank);
    row.market = hit.market();
    row.code = hit.code;
    row.name = hit.name;
    row.hitFlag = hit.formerName ? 1 : 0;
    row.recentFlag = hit.fromHistory ? 1 : 0;
    if (hit.typeRank == 4)
      row.blockKind = BlockKindText(data_center::CPTDBEngine::GetInstance()->Blocks().GetBlockType(WideToAnsi(hit.code)));
    rows.push_back(std::move(row));
  }
  return true;
}

SearchResultFrame::SearchResultFrame(IKeyboardSearchResultHandler* handler) : handler_(handler) {}

void SearchResultFrame::InitWindow() {
  tab_ = dynamic_cast<DuiLib::CTabLayoutUI*>(m_PaintManager.FindControl(L"search_content_tab"));
  result_list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"result_list"));
  record_list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"record_result_list"));
}

// The two message pages and the initial -1 have no list, so moving or reading the selection does
// nothing there, even while result_list_ still holds rows of an earlier search.
DuiLib::CListUI* SearchResultFrame::CurrentList() const {
  if (page_ == kMatches) return result_list_;
  if (page_ == kHistory) return record_list_;
  return nullptr;
}

DuiLib::CControlUI* SearchResultFrame::MakeRow(const SearchResultItem& row) {
  DuiLib::CDialogBuilder builder;
  DuiLib::CControlUI* item = builder.Create(L"IDR_JPJL_SEARCH_RESULT_ITEM_LAYOUT_XML", nullptr, nullptr, &m_PaintManager);
  if (!item) return nullptr;
  SetLabel(m_PaintManager, item, L"setcode", row.typeText);
  SetLabel(m_PaintManager, item, L"code", row.code);
  SetLabel(m_PaintManager, item, L"name", row.name);
  SetLabel(m_PaintManager, item, L"bktype", row.blockKind);
  DuiLib::CControlUI* add = m_PaintManager.FindSubControlByName(item, L"add_btn");
  DuiLib::CControlUI* added = m_PaintManager.FindSubControlByName(item, L"added_prompt");
  // Either button can be the sender of a click, and OnWatchListButton reads the security from the
  // one clicked, so both carry it.
  for (DuiLib::CControlUI* button : {add, added}) {
    if (!button) continue;
    button->SetCustomAttribute(kRowSetcode, row.typeText.c_str());
    button->SetCustomAttribute(kRowCode, row.code.c_str());
    button->SetCustomAttribute(kRowName, row.name.c_str());
    // The cast through uint16_t keeps a negative market from being sign-extended into the wide
    // tag: -1 is stored as 65535, and RowOf's cast to int16_t makes it -1 again.
    button->SetTag(static_cast<UINT_PTR>(static_cast<uint16_t>(row.market)));
  }
  if (DuiLib::CControlUI* box = m_PaintManager.FindSubControlByName(item, L"add_container"))
    box->SetVisible(row.typeText != StringBundle::GetText(L"IDR_TEXT_BIZ_NAME_FUN"));
  // Without a watch-list the row offers neither adding nor the added mark.
  IGridWatchList* watch_list = GetGridWatchList();
  const bool held = watch_list && watch_list->IsInZxg(row.market, row.code, -1);
  if (add) add->SetVisible(watch_list && !held);
  if (added) added->SetVisible(watch_list && held);
  if (DuiLib::CControlUI* recent = m_PaintManager.FindSubControlByName(item, L"recently_used"))
    recent->SetVisible(row.recentFlag != 0);
  return item;
}

void SearchResultFrame::FillList(DuiLib::CListUI* list, const std::vector<SearchResultItem>& rows) {
  if (!list) return;
  list->RemoveAll();
  for (const SearchResultItem& row : rows)
    if (DuiLib::CControlUI* item = MakeRow(row)) list->Add(item);
  if (list->GetCount() > 0) list->SelectItem(0);
}

void SearchResultFrame::Search(const std::wstring& raw) {
  std::wstring text = raw;
  ToHalfWidth(text);
  std::vector<SearchResultItem> rows;
  DuiLib::CListUI* list = nullptr;
  int page;
  if (!text.empty()) {
    const bool found = DoKeyboardSearch(text, rows) && !rows.empty();
    page = found ? kMatches : kNoMatch;
    if (found) list = result_list_;
  } else {
    records_.GetRecords(rows);
    page = rows.empty() ? kNoHistory : kHistory;
    // Set even when there are no records, so that FillList removes the rows of an earlier history.
    list = record_list_;
  }
  // The page first: a row of a hidden page cannot be selected.
  if (tab_ && tab_->SelectItem(page)) page_ = page;
  FillList(list, rows);
}

// Restores only the label, code, name and market; the other fields of the row keep what they had.
// A control without the attributes still gives true with empty texts, hence the extra test for an
// empty code in OnWatchListButton.
bool SearchResultFrame::RowOf(DuiLib::CControlUI* add_btn, SearchResultItem& row) {
  if (!add_btn) return false;
  auto text = [&](const wchar_t* key) {
    const wchar_t* value = add_btn->GetCustomAttribute(key);
    return std::wstring(value ? value : L"");
  };
  row.typeText = text(kRowSetcode);
  row.code = text(kRowCode);
  row.name = text(kRowName);
  row.market = static_cast<int16_t>(add_btn->GetTag());
  return true;
}

bool SearchResultFrame::GetSelectResultItemData(SearchResultItem& row) const {
  DuiLib::CListUI* list = CurrentList();
  if (!list) return false;
  DuiLib::CControlUI* item = list->GetItemAt(list->GetCurSel());
  if (!item) return false;
  return RowOf(m_PaintManager.FindSubControlByName(item, L"add_btn"), row);
}

void SearchResultFrame::SelectNext() {
  DuiLib::CListUI* list = CurrentList();
  // Stops at the last row instead of wrapping. With nothing selected, index -1, the step leads to
  // row 0.
  if (list && list->GetCurSel() + 1 < list->GetCount()) list->SelectItem(list->GetCurSel() + 1);
}

void SearchResultFrame::SelectPrev() {
  DuiLib::CListUI* list = CurrentList();
  if (list && list->GetCurSel() > 0) list->SelectItem(list->GetCurSel() - 1);
}

void SearchResultFrame::OnItemClick(DuiLib::CControlUI* item) {
  SearchResultItem row;
  if (!RowOf(m_PaintManager.FindSubControlByName(item, L"add_btn"), row)) return;
  // The row is a copy of the control's texts, so it stays valid for both calls even if the handler
  // causes the list to be rebuilt.
  records_.AddRecord(row, true);
  if (handler_) handler_->OnItemSelected(row.market, row.code, row.name);
}

void SearchResultFrame::OnWatchListButton(DuiLib::CControlUI* button, bool add) {
  SearchResultItem row;
  IGridWatchList* watch_list = GetGridWatchList();
  if (!watch_list || !RowOf(button, row) || row.code.empty()) return;
  if (add) {
    watch_list->AddToZxg(row.market, row.code, -2);
  } else {
    watch_list->DelFromZxg(row.market, row.code, 0);
  }
  // Swaps the two buttons in place, which keeps the list's selection and scroll position. The
  // other one is looked up under the clicked button's parent, because the rows all use the same
  // control names.
  button->SetVisible(false);
  DuiLib::CControlUI* box = button->GetParent();
  if (DuiLib::CControlUI* other = m_PaintManager.FindSubControlByName(box, add ? L"added_prompt" : L"add_btn"))
    other->SetVisible(true);
}

void SearchResultFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_ITEMCLICK) {
    OnItemClick(msg.pSender);
    return;
  }
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    const std::wstring name = msg.pSender->GetName().GetData();
    if (name == L"add_btn" || name == L"added_prompt") {
      OnWatchListButton(msg.pSender, name == L"add_btn");
      return;
    }
  }
  FrameBase::Notify(msg);
}
