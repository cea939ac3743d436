// SearchResultFrame: the child window under the keyboard-search edit. Page 0 says there is no
// history, page 1 that nothing matched, page 2 lists the matches ("result_list") and page 3 the
// recent picks ("record_result_list"). Each row carries its security in its "add_btn" and a
// button to add it to the watch-list or take it out; a click on a row records the pick and
// tells the handler.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "shell/keyboard_search/search_record_model.h"
#include "shell/keyboard_search/search_result_item.h"

class IKeyboardSearchResultHandler {
 public:
  virtual void OnItemSelected(int16_t market, const std::wstring& code, const std::wstring& name) = 0;

 protected:
  ~IKeyboardSearchResultHandler() = default;
};

// The rows of the keyboard search for |text|, in hit order; false when the search manager
// cannot be made. Rows get their type label and, for blocks, their block kind.
bool DoKeyboardSearch(const std::wstring& text, std::vector<SearchResultItem>& rows);
// The label of a hit's type rank (IDR_TEXT_BIZ_NAME_*), empty past the table.
std::wstring TypeTextOfRank(int type_rank);

class SearchResultFrame : public duilib_base::FrameBase {
 public:
  enum Page { kNoHistory = 0, kNoMatch = 1, kMatches = 2, kHistory = 3 };

  explicit SearchResultFrame(IKeyboardSearchResultHandler* handler);

  // Fills and shows the page for |text|: matches, no match, history or no history.
  void Search(const std::wstring& text);
  // The selected row of the current list (matches or history); false when there is none.
  bool GetSelectResultItemData(SearchResultItem& row) const;
  void SelectNext();
  void SelectPrev();
  int page() const { return page_; }
  SearchRecordModel& records() { return records_; }
  // The list of the current page, or null.
  DuiLib::CListUI* CurrentList() const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_JPJL_SEARCH_RESULT_FRAME_LAYOUT_XML"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void FillList(DuiLib::CListUI* list, const std::vector<SearchResultItem>& rows);
  DuiLib::CControlUI* MakeRow(const SearchResultItem& row);
  static bool RowOf(DuiLib::CControlUI* add_btn, SearchResultItem& row);
  void OnItemClick(DuiLib::CControlUI* item);
  void OnWatchListButton(DuiLib::CControlUI* button, bool add);

  IKeyboardSearchResultHandler* handler_;
  SearchRecordModel records_;
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CListUI* result_list_ = nullptr;
  DuiLib::CListUI* record_list_ = nullptr;
  int page_ = -1;
};
