/*
 * Lays out text tags with an icon button each, left to right, in as many rows as the width needs.
 * SetItems and UpdateItem change the list, mark the rows stale and call SetPos, which rebuilds the
 * child controls and then lets the vertical layout place them. A button's click comes back through
 * OnButtonNotify and goes on to the paint manager with the item's name. Building needs a paint
 * window, because the text is measured on its device context.
 */
#include "ui/controls/selfadapt_tile_layout_ui.h"

#include <cwchar>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

CSelfadaptTileLayoutUI::~CSelfadaptTileLayoutUI() = default;

const wchar_t* CSelfadaptTileLayoutUI::GetClass() const { return L"HSelfadaptTileLayoutUI"; }

void CSelfadaptTileLayoutUI::DoEvent(DuiLib::TEventUI& event) { CVerticalLayoutUI::DoEvent(event); }

void CSelfadaptTileLayoutUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CControlUI::SetAttribute(pstrName, pstrValue);
  const std::wstring name = pstrName;
  auto number = [&] { return static_cast<int>(wcstol(pstrValue, nullptr, 10)); };
  // These values are only read while rows are built, so a change shows after the next rebuild.
  if (name == L"rowtoppadding") rowTopPadding_ = number();
  else if (name == L"itemheight") itemHeight_ = number();
  else if (name == L"itemcontenttextpadding") textPadding_ = number();
  else if (name == L"itemrightpadding") itemRightPadding_ = number();
  else if (name == L"itemfont") itemFont_ = number();
  else if (name == L"itemiconwidth") iconWidth_ = number();
  else if (name == L"itemiconheight") iconHeight_ = number();
  else if (name == L"itemtextcolor") itemTextColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"itembkcolor") itemBkColor_ = charts::ParseArgb(pstrValue);
  else if (name == L"iconnormalimage") iconNormalImage_ = pstrValue;
  else if (name == L"iconpushedimage") iconPushedImage_ = pstrValue;
  else if (name == L"itemcontentborderround") {
    wchar_t* p = nullptr;
    itemRound_.cx = wcstol(pstrValue, &p, 10);
    itemRound_.cy = *p ? wcstol(p + 1, nullptr, 10) : 0;
  }
}

void CSelfadaptTileLayoutUI::SetItems(const std::vector<Item>& items) {
  items_ = items;
  rowsStale_ = true;
  SetPos(m_rcItem, true);
}

void CSelfadaptTileLayoutUI::UpdateItem(const std::wstring& name, const std::wstring& text, bool add) {
  auto it = items_.begin();
  while (it != items_.end() && it->name != name) ++it;
  // Adding a name already listed keeps its old text, and removing an unknown one leaves the list
  // as it is. push_back may invalidate the iterator, which the next line does not read when add is
  // set.
  if (add && it == items_.end()) items_.push_back(Item{name, text});
  if (!add && it != items_.end()) items_.erase(it);
  rowsStale_ = true;
  SetPos(m_rcItem, true);
}

void CSelfadaptTileLayoutUI::SetPos(RECT rc, bool bNeedInvalidate) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  HWND hwnd = pm ? pm->GetPaintWindow() : nullptr;
  HDC dc = hwnd ? GetDC(hwnd) : nullptr;
  // Without a window nothing is placed and rowsStale_ keeps its value, so pending rows are built
  // by the first call that has one.
  if (!dc) return;
  // Adding the new rows asks the window for another layout pass, which comes back here: rows
  // are rebuilt only for new items or a new width, or the passes would never end.
  const int width = rc.right - rc.left;
  if (rowsStale_ || width != builtWidth_) {
    Rebuild(dc, width);
    rowsStale_ = false;
    builtWidth_ = width;
  }
  ReleaseDC(hwnd, dc);
  CVerticalLayoutUI::SetPos(rc, bNeedInvalidate);
}

void CSelfadaptTileLayoutUI::Rebuild(HDC dc, int width) {
  RemoveAll();
  auto new_row = [this] {
    auto* row = new DuiLib::CHorizontalLayoutUI();
    row->SetFixedHeight(itemHeight_);
    row->SetPadding(RECT{0, rowTopPadding_, 0, 0});
    Add(row);
    return row;
  };
  DuiLib::CHorizontalLayoutUI* row = new_row();
  const Gdiplus::Font font = charts::MakeGdipFont(dc, GetManager(), itemFont_);
  Gdiplus::Graphics g(dc);
  int used = 0;
  for (const Item& item : items_) {
    Gdiplus::RectF bounds;
    g.MeasureString(item.text.c_str(), -1, &font, Gdiplus::PointF(0, 0), Gdiplus::StringFormat::GenericTypographic(), &bounds);
    const int label_width = 2 * textPadding_ + static_cast<int>(bounds.Width);
    // Half the icon overlaps the label: padding 8, text 40 and icon 16 make a label of 56 and a
    // tag of 64, and a right padding of 10 makes an advance of 74.
    const int tag_width = iconWidth_ / 2 + label_width;
    const int advance = itemRightPadding_ + tag_width;

    auto* tag = new DuiLib::CHorizontalLayoutUI();
    tag->SetFixedHeight(itemHeight_);
    tag->SetFixedWidth(tag_width);
    tag->SetPadding(RECT{0, 0, itemRightPadding_, 0});
    auto* label = new DuiLib::CLabelUI();
    label->SetPadding(RECT{0, iconHeight_ / 2, 0, 0});
    label->SetTextPadding(RECT{textPadding_, 0, textPadding_, 0});
    label->SetText(item.text.c_str());
    label->SetBkColor(itemBkColor_);
    label->SetTextColor(itemTextColor_);
    label->SetFont(itemFont_);
    label->SetFixedWidth(label_width);
    label->SetTextStyle(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    label->SetBorderRound(itemRound_);
    auto* button = new DuiLib::CButtonUI();
    // The negative padding pulls the button back over the label, and the label's top padding
    // lowers it by half an icon, so the icon straddles the label's upper right corner.
    button->SetPadding(RECT{-iconWidth_ / 2, 0, 0, 0});
    button->SetFixedWidth(iconWidth_);
    button->SetFixedHeight(iconHeight_);
    button->SetNormalImage(iconNormalImage_);
    button->SetPushedImage(iconPushedImage_);
    button->SetName(L"icon_btn");
    button->SetUserData(item.name.c_str());
    button->OnNotify.Add(this, [this](void* param) { return OnButtonNotify(param); });
    tag->Add(label);
    tag->Add(button);

    used += advance;
    // With an advance of 74 and a width of 200 the third tag would reach 222, so it opens a new
    // row and the count restarts at 74.
    if (width < used) {
      row = new_row();
      used = advance;
    }
    row->Add(tag);
  }
}

bool CSelfadaptTileLayoutUI::OnButtonNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (msg && msg->sType == L"click" && msg->pSender && msg->pSender->GetName() == L"icon_btn" && GetManager()) {
    // The message carries the name by address, so it points into reportedNames_ rather than at a
    // local or at the button, which a rebuild destroys; a repeated name reuses its entry.
    const std::wstring& name = *reportedNames_.insert(msg->pSender->GetUserData().str()).first;
    GetManager()->SendNotify(this, L"icon_btn_click", reinterpret_cast<WPARAM>(&name), 0, true);
  }
  return true;
}
