/*
 * Turns a holder reply into a combo of report dates and, for the date chosen, two ratio labels and
 * one row per holder. A reply is copied into records_ and the combo gets one item per record in
 * the same order, so the combo's index is also the index into records_; keep the two in step.
 * LookupControls has to run first: without the combo a reply is dropped, while a missing list or
 * label only loses its own part.
 */
#include "panels/stock/analysis/stock_holder_list.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "base/text/number_unit.h"
#include "win32/format.h"

namespace stock_holder_list_local {

constexpr DWORD kIncreaseColour = 0xFFEA2827;
constexpr DWORD kDecreaseColour = 0xFF31ED24;

// Up to three codes share one label and background; unused slots are null.
struct HolderType {
  const wchar_t* codes[3];
  const wchar_t* text;
  DWORD background;
};
// First match wins.
constexpr HolderType kHolderTypes[] = {
    {{L"007", L"703", nullptr}, L"公募", 0xFF052B6A},
    {{L"026", L"701", L"702"}, L"社保", 0xFF6A0508},
    {{L"003", L"714", nullptr}, L"保险", 0xFF6A3E05},
};

struct ChangeColour {
  const wchar_t* text;
  DWORD colour;
};
// Compared with the whole text, so a change worded otherwise keeps the colour of the row template.
constexpr ChangeColour kChangeColours[] = {
    {L"增持", 0xFFFF1B10},
    {L"减持", 0xFF10BA10},
    {L"新进", 0xFFFF3FFD},
};

// The null test comes first because a std::wstring must not be compared with a null pointer.
// L"701" is found in the second entry; an unlisted code gives null, and the caller then leaves the
// type cell as the template has it. The pointer leads into the constant table and is not to be
// freed.
const HolderType* HolderTypeOf(const std::wstring& code) {
  for (const HolderType& type : kHolderTypes) {
    for (const wchar_t* c : type.codes) {
      if (c && code == c) return &type;
    }
  }
  return nullptr;
}

// Text colour belongs to labels, so null or a control of another class is passed over.
void SetHolderTextColour(DuiLib::CControlUI* control, DWORD colour) {
  if (auto* label = dynamic_cast<DuiLib::CLabelUI*>(control)) label->SetTextColor(colour);
}

// The row template is read once; each row is built again from the markup held.
DuiLib::CControlUI* BuildHolderRow(DuiLib::CPaintManagerUI* manager) {
  static DuiLib::CDialogBuilder builder;
  static bool loaded = false;
  if (loaded) return builder.Create(nullptr, manager, nullptr);
  DuiLib::CControlUI* row = builder.Create(StockHolderList::kRowLayout, nullptr, nullptr, manager, nullptr);
  // Stays false after a failed build, so the next row tries to read the template again.
  loaded = row != nullptr;
  return row;
}

}  // namespace stock_holder_list_local

using namespace stock_holder_list_local;

void StockHolderList::LookupControls(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root) {
  manager_ = manager;
  if (!manager || !root) return;
  dates_ = dynamic_cast<DuiLib::CComboUI*>(manager->FindSubControlByName(root, L"com_holder_date"));
  list_ = dynamic_cast<DuiLib::CListUI*>(manager->FindSubControlByName(root, L"list_holder"));
  ratio_ = manager->FindSubControlByName(root, L"level1_holder_ratio");
  change_ = manager->FindSubControlByName(root, L"level1_holder_change");
}

void StockHolderList::OnStockHolderListRsp(int, const data_web_signal::GetStockHolderListRsp& reply) {
  if (reply.requestOwner != requestOwner_ || reply.requestSerial != requestSerial_ || !dates_) return;
  dates_->RemoveAll();
  // The rows go as well, so a reply without dates does not leave the former holders on show.
  if (list_) list_->RemoveAll();
  records_ = reply.list;
  for (const data_web_signal::StockHolderDateItem& record : records_) {
    auto* item = new DuiLib::CListLabelElementUI();
    item->SetText(record.date.c_str());
    item->SetFixedHeight(30);
    item->SetPadding(RECT{8, 0, 2, 0});
    dates_->Add(item);
  }
  // Comes after records_ is filled, since selecting an item can lead to OnHolderDateSelected,
  // which reads it.
  if (dates_->GetCount() > 0) dates_->SelectItem(0, false);
}

void StockHolderList::SelectFirstDateIfNone() {
  if (dates_ && dates_->GetCurSel() < 0 && dates_->GetCount() > 0) dates_->SelectItem(0, false);
}

void StockHolderList::OnHolderDateSelected() {
  if (!dates_) return;
  const int index = dates_->GetCurSel();
  if (index < 0 || index >= static_cast<int>(records_.size())) return;
  const data_web_signal::StockHolderDateItem& record = records_[static_cast<size_t>(index)];
  if (ratio_) ratio_->SetText(platform::FormatW(L"%.2f%%", record.ratio).c_str());
  if (change_) {
    // The sign moves into the word and the number is printed without it: -1.5 gives 减少1.50%, and
    // zero counts as an increase, 增加0.00%.
    const bool decrease = record.ratioChange < 0;
    change_->SetText(platform::FormatW(decrease ? L"减少%.2f%%" : L"增加%.2f%%", std::fabs(record.ratioChange)).c_str());
    SetHolderTextColour(change_, decrease ? kDecreaseColour : kIncreaseColour);
  }
  if (!list_) return;
  list_->RemoveAll();
  int position = 0;
  for (const data_web_signal::StockHolderItem& holder : record.holders) {
    DuiLib::CControlUI* row = BuildHolderRow(manager_);
    // A row that can't be built uses up no position, so the ranks shown have no gaps.
    if (!row) continue;
    FillStockHolderItem(row, holder, position++, manager_);
    list_->Add(row);
  }
}

void StockHolderList::FillStockHolderItem(DuiLib::CControlUI* row, const data_web_signal::StockHolderItem& holder,
                                          int position, DuiLib::CPaintManagerUI* manager) {
  if (!row || !manager) return;
  const auto find = [&](const wchar_t* name) { return manager->FindSubControlByName(row, name); };
  if (DuiLib::CControlUI* index = find(L"index")) index->SetText(std::to_wstring(position + 1).c_str());
  if (DuiLib::CControlUI* type = find(L"type")) {
    if (const HolderType* known = HolderTypeOf(holder.type)) {
      type->SetText(known->text);
      type->SetBkColor(known->background);
    }
  }
  if (DuiLib::CControlUI* name = find(L"name")) {
    name->SetText(holder.name.c_str());
    name->SetToolTip(holder.name.c_str());
  }
  if (DuiLib::CControlUI* change = find(L"change")) {
    change->SetText(holder.change.c_str());
    for (const ChangeColour& c : kChangeColours) {
      if (holder.change == c.text) SetHolderTextColour(change, c.colour);
    }
  }
  if (DuiLib::CControlUI* volume = find(L"volume")) volume->SetText(FormatInt64WithUnit(holder.volume).c_str());
}
