// CKLineChartPanelUI: the event marks on the day bars: where each kind's items of a painted bar
// go (the candle pass places them) and how they are drawn (the dynamic layer), in full mode at
// the day period.
#include <windows.h>

#include <map>
#include <memory>
#include <string>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "gdiplus.h"

namespace {

// Mark pictures of the skin, loaded once; null when the skin lacks one. Kept for the process
// (never destroyed: no picture outlives the drawing layer at exit).
Gdiplus::Image* MarkImage(const std::wstring& file) {
  // Looked up by file name on each paint, so a picture is decoded only once.
  static auto* const cache = new std::map<std::wstring, std::unique_ptr<Gdiplus::Image>>();
  auto& images = *cache;
  auto it = images.find(file);
  if (it == images.end()) {
    const std::wstring name = L"kline/images/" + file;
    std::string bytes;
    std::unique_ptr<Gdiplus::Image> image;
    if (DuiLib::CPaintManagerUI::LoadSkinFile(name.c_str(), &bytes)) {
      image.reset(Gdiplus::Bitmap::FromMemory(bytes.data(), bytes.size(), WideToUtf8(name)));
    }
    // A failed load is stored as null too, so a picture the skin lacks is not looked for again on
    // each paint.
    it = images.emplace(file, std::move(image)).first;
  }
  return it->second.get();
}

// An item whose bar is not on screen has an empty box, and the draw helpers skip it.
bool Placed(const RECT& rc) { return rc.right > rc.left && rc.bottom > rc.top; }

void DrawMarkImage(HDC hdc, const RECT& box, const wchar_t* file) {
  if (!Placed(box)) return;
  Gdiplus::Image* image = MarkImage(file);
  if (!image) return;
  Gdiplus::Graphics g(hdc);
  // Only the box's top left corner is used; the picture keeps its own size, so the boxes in
  // PlaceBarMarks have to fit the pictures.
  g.DrawImage(image, static_cast<INT>(box.left), static_cast<INT>(box.top));
}

void DrawMarkText(HDC hdc, const RECT& box, const wchar_t* text, int colour) {
  if (!Placed(box)) return;
  // A copy, because the text call takes a rectangle it could change and the item's box is still
  // needed for clicks.
  RECT rc = box;
  DrawChartText(hdc, &rc, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, colour);
}

// Zero or less means no picture, and callers must test for null; each level above 2 gets the third
// picture.
const wchar_t* ByLevel(int level, const wchar_t* one, const wchar_t* two, const wchar_t* three) {
  return level <= 0 ? nullptr : level == 1 ? one : level == 2 ? two : three;
}

}  // namespace

// Gives the marks of one bar their boxes around its centre `cx`. Two edges keep them apart:
// `upper` moves down from the top of the plot and `lower` moves up from its bottom as kinds are
// placed. The order of the blocks below is therefore the stacking order, and a switched-off kind
// leaves no hole.
void CKLineChartPanelUI::PlaceBarMarks(int bar, int cx, int yLow, int yHigh) {
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay || !m_pZBRegionList) return;
  const tagTREGION* main = m_pZBRegionList->GetRegion(0);
  const KLineBar* shown = GetShowBar(bar);
  if (!main || !shown) return;
  const int32_t date = shown->iDate;
  const int top = main->plot.top, bottom = main->plot.bottom;
  int lower = bottom - 20, upper = top + 6;
  // Either switch reserves room for both label and star. With the plot's bottom at 400 the label
  // takes 365..380, the star 345..360, and `lower` becomes 345.
  if (m_bEventMarks[0] || m_bEventMarks[1]) {
    for (auto& item : m_vecLhbMarks) {
      if (item.date != date) continue;
      item.textBox = RECT{cx - 10, bottom - 35, cx + 10, bottom - 20};
      item.starBox = RECT{cx - 10, bottom - 55, cx + 10, bottom - 40};
      lower = bottom - 55;
    }
  }
  if (m_bEventMarks[6]) {
    for (auto& item : m_vecBlockMarks) {
      // Sits on `lower`: 325..345 in the example above, or 360..380 when the day has no top-trader
      // item.
      if (item.date == date) item.box = RECT{cx - 10, lower - 20, cx + 10, lower};
    }
  }
  if (m_bEventMarks[4]) {
    bool placed = false;
    for (auto& item : m_vecFundMarks) {
      if (item.date != date) continue;
      item.box = RECT{cx - 10, upper, cx + 10, upper + 18};
      placed = true;
    }
    // Moved once however many funds reported that day, since they share one box; 18 pixels of
    // height and 4 of gap.
    if (placed) upper += 22;
  }
  if (m_bEventMarks[5]) {
    // The executives' marks follow the candle, buys below it and sells above it, and take no part
    // in the stacking.
    for (auto& item : m_vecExecBuyMarks) {
      if (item.date == date) item.box = RECT{cx - 10, yLow + 20, cx + 10, yLow + 40};
    }
    for (auto& item : m_vecExecSellMarks) {
      if (item.date == date) item.box = RECT{cx - 10, yHigh - 40, cx + 10, yHigh - 20};
    }
  }
  if (m_bEventMarks[2] || m_bEventMarks[3]) {
    const auto it = m_mapSmMarks.find(date);
    // This returns from the whole method, so a new kind of mark has to be placed before this
    // block.
    if (it == m_mapSmMarks.end()) return;
    data_web_signal::SmChangeMark& mark = it->second;
    if (m_bEventMarks[2]) {
      // With `upper` at 16 and both bits set, the decrease mark takes 16..34, the add mark 38..56,
      // and a bull mark would start at 60.
      if (mark.flags & 2) {
        mark.decrRect = RECT{cx - 9, upper, cx + 9, upper + 18};
        upper += 22;
      }
      if (mark.flags & 1) {
        mark.addRect = RECT{cx - 9, upper, cx + 9, upper + 18};
        upper += 22;
      }
    }
    if (m_bEventMarks[3] && mark.bullFlag != 0) mark.bullRect = RECT{cx - 7, upper, cx + 7, upper + 11};
  }
}

// Boxes stay in the items from one placing to the next. Without this, an item whose bar was
// scrolled away would still be drawn, and clicked, at its old place. Items inside the range keep
// their boxes.
void CKLineChartPanelUI::ClearMarkBoxesOutside(int32_t firstDate, int32_t lastDate) {
  auto outside = [&](int32_t date) { return date < firstDate || date > lastDate; };
  for (auto& item : m_vecLhbMarks) {
    if (outside(item.date)) item.textBox = item.starBox = RECT{};
  }
  for (auto* list : {&m_vecExecBuyMarks, &m_vecExecSellMarks}) {
    for (auto& item : *list) {
      if (outside(item.date)) item.box = RECT{};
    }
  }
  for (auto& item : m_vecFundMarks) {
    if (outside(item.date)) item.box = RECT{};
  }
  for (auto& item : m_vecBlockMarks) {
    if (outside(item.date)) item.box = RECT{};
  }
  for (auto& entry : m_mapSmMarks) {
    if (outside(entry.first)) entry.second.addRect = entry.second.decrRect = entry.second.bullRect = RECT{};
  }
}

void CKLineChartPanelUI::PaintEventMarks(HDC hdc) {
  if (m_nShowMode != 0 || m_bars.Period() != kline::kPeriodDay || ShowBarCount() == 0) return;
  // The view can reach past either end of the bars, so both ends are clamped before they are used
  // as indexes.
  const KLineBar* first = GetShowBar(std::max(m_view.First(), 0));
  const KLineBar* last = GetShowBar(std::min(m_view.Last(), ShowBarCount() - 1));
  if (!first || !last) return;
  // Has to come before the drawing below, which goes through the items of all dates and relies on
  // empty boxes to skip those out of view.
  ClearMarkBoxesOutside(first->iDate, last->iDate);
  HFONT font = CreateChartFont(m_nFontHeight, FW_NORMAL, m_strFontFace.c_str());
  ScopedSelect guard(hdc, font, true);
  for (const auto& item : m_vecLhbMarks) {
    // Label and star are switched separately, though PlaceBarMarks places both when either is on.
    if (m_bEventMarks[0]) DrawMarkText(hdc, item.textBox, L"榜", 0xFF6C00);
    const wchar_t* star = ByLevel(item.level, L"star1.png", L"star2.png", L"star3.png");
    if (m_bEventMarks[1] && star) DrawMarkImage(hdc, item.starBox, star);
  }
  for (const auto& entry : m_mapSmMarks) {
    const data_web_signal::SmChangeMark& mark = entry.second;
    if (m_bEventMarks[2]) {
      if (mark.flags & 2) DrawMarkImage(hdc, mark.decrRect, L"sm_decr.png");
      if (mark.flags & 1) DrawMarkImage(hdc, mark.addRect, L"sm_add.png");
    }
    if (m_bEventMarks[3] && mark.bullFlag != 0) DrawMarkImage(hdc, mark.bullRect, L"bull.png");
  }
  if (m_bEventMarks[4]) {
    for (const auto& item : m_vecFundMarks) DrawMarkText(hdc, item.box, L"公", 0xF600FF);
  }
  if (m_bEventMarks[5]) {
    for (const auto& item : m_vecExecBuyMarks) DrawMarkImage(hdc, item.box, L"gao_buy.png");
    for (const auto& item : m_vecExecSellMarks) DrawMarkImage(hdc, item.box, L"gao_sell.png");
  }
  if (m_bEventMarks[6]) {
    for (const auto& item : m_vecBlockMarks) {
      // The kind picks the picture as a level does; a kind of zero or less draws nothing.
      if (const wchar_t* file = ByLevel(item.kind, L"yi.png", L"zhe.png", L"ping.png")) DrawMarkImage(hdc, item.box, file);
    }
  }
}
