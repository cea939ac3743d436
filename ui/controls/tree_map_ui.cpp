#include "ui/controls/tree_map_ui.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <deque>
#include <string>
#include <unordered_map>

#include "gdiplus.h"
#include "ui/controls/chart_text.h"

using DuiLib::CRenderEngine;

namespace charts {
namespace {

struct TreeMapStrip {
  float width = 0, height = 0, x = 0, y = 0;
  int orientation = 0;  // 1: items side by side, 0: stacked
  std::vector<float> values;
  float total = 0;
  TreeMapStrip* next = nullptr;
};

// A share between the smallest normal float and 1. Zero values at the end of a level leave a
// total of 0, and 0 / 0 must not turn the rest of the layout into NaN.
float Clamp(float q) {
  if (q > 1) return 1;
  if (!(q >= FLT_MIN)) return FLT_MIN;
  return q;
}

// The strip's extent for a share r of its rectangle, along its longer side.
void Extent(const TreeMapStrip& s, float r, float* sw, float* sh) {
  if (s.width > s.height) {
    *sw = s.width * r;
    *sh = s.height;
  } else {
    *sw = s.width;
    *sh = s.height * r;
  }
}

float Sum(const std::vector<float>& v) {
  float sum = 0;
  for (float x : v) sum += x;
  return sum;
}

// The strips live in one arena for the whole layout, so a long chain is freed without recursion.
class Layout {
 public:
  TreeMapStrip* NewStrip() { return &arena_.emplace_back(); }

  // The rest of |s|'s rectangle once the share r is taken by it.
  TreeMapStrip* Rest(const TreeMapStrip& s, float sw, float sh, float total) {
    TreeMapStrip* n = NewStrip();
    if (sw != s.width) {
      n->width = s.width - sw;
      n->height = s.height;
      n->x = s.x + sw;
      n->y = s.y;
    } else {
      n->width = s.width;
      n->height = s.height - sh;
      n->x = s.x;
      n->y = s.y + sh;
    }
    n->total = total;
    return n;
  }

  TreeMapStrip* AddValue(TreeMapStrip* s, float v) {
    if (s->values.empty()) {
      s->values.push_back(v);
      float sw, sh;
      Extent(*s, Clamp(v / s->total), &sw, &sh);
      s->orientation = sh <= sw ? 1 : 0;
      if ((sh <= sw) == (s->height <= s->width) && s->total > v) {
        s->next = Rest(*s, sw, sh, s->total - v);
        return s->next;
      }
      return s;
    }
    const float sum = Sum(s->values);
    const float last = s->values.back();
    auto aspect = [&](float with) {
      float sw, sh;
      Extent(*s, Clamp(with / s->total), &sw, &sh);
      const float q = Clamp(last / with);
      const float iw = s->orientation == 1 ? sw * q : sw;
      const float ih = s->orientation == 1 ? sh : sh * q;
      return std::max(iw, ih) / std::min(iw, ih);
    };
    const float with_v = aspect(sum + v);
    const float without_v = aspect(sum);
    if (without_v > with_v) {
      s->values.push_back(v);
      return s;
    }
    float sw, sh;
    Extent(*s, Clamp(sum / s->total), &sw, &sh);
    TreeMapStrip* n = Rest(*s, sw, sh, s->total - sum);
    float nw, nh;
    Extent(*n, Clamp(v / n->total), &nw, &nh);
    n->orientation = nw >= nh ? 1 : 0;
    n->values.push_back(v);
    s->next = n;
    return n;
  }

 private:
  std::deque<TreeMapStrip> arena_;
};

void StripToRects(const TreeMapStrip& s, std::vector<TreeMapRect>* out) {
  const float sum = Sum(s.values);
  float sw, sh;
  Extent(s, Clamp(sum / s.total), &sw, &sh);
  float px = s.x, py = s.y, remaining = sum;
  for (float v : s.values) {
    const float q = Clamp(v / remaining);
    const float iw = s.orientation == 1 ? q * sw : sw;
    const float ih = s.orientation == 1 ? sh : sh * q;
    out->push_back(TreeMapRect{iw, ih, px, py});
    if (iw == sw) {
      sh -= ih;
      py += ih;
    } else {
      sw -= iw;
      px += iw;
    }
    remaining -= v;
  }
}

}  // namespace

std::vector<TreeMapRect> Squarify(const std::vector<float>& values, float w, float h, float x, float y) {
  std::vector<TreeMapRect> out;
  Layout layout;
  TreeMapStrip* first = layout.NewStrip();
  first->width = w;
  first->height = h;
  first->x = x;
  first->y = y;
  first->total = Sum(values);
  TreeMapStrip* open = first;
  for (float v : values) open = layout.AddValue(open, v);
  for (const TreeMapStrip* s = first; s; s = s->next) StripToRects(*s, &out);
  return out;
}

}  // namespace charts

namespace charts {

// Fills and outlines the tiles of one paint. Thousands of tiles share a handful of colours, so
// brushes are made once per colour and the outline pen once per paint; a tile keeps the pixels
// the aliased float rectangle would cover, rounded to whole pixels.
class TilePainter {
 public:
  explicit TilePainter(HDC dc) : dc_(dc) {}
  ~TilePainter() {
    for (auto& [color, brush] : brushes_) DeleteObject(brush);
  }
  TilePainter(const TilePainter&) = delete;
  TilePainter& operator=(const TilePainter&) = delete;

  void Tile(const RECT& rc, DWORD argb) {
    if ((argb >> 24) == 0xFF) FillRect(dc_, &rc, Brush(argb));
    else CRenderEngine::DrawColor(dc_, rc, argb);  // translucent colours are blended
    FrameRect(dc_, &rc, Brush(0xFF000000));
  }
  void Mark(const RECT& rc) {
    RECT inner{rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1};
    FrameRect(dc_, &inner, Brush(0xFFFFF001));
  }

 private:
  HBRUSH Brush(DWORD argb) {
    HBRUSH& brush = brushes_[argb];
    if (!brush) brush = CreateSolidBrush(CRenderEngine::ToColorRef(argb));
    return brush;
  }

  HDC dc_;
  std::unordered_map<DWORD, HBRUSH> brushes_;
};

}  // namespace charts

namespace {

// Rounded to the nearest integer, halves away from zero.
LONG Near(float v) { return std::isfinite(v) ? static_cast<LONG>(std::lround(v)) : 0; }

SIZE TextExtent(HDC dc, const DuiLib::CDuiString& text) {
  SIZE size{};
  if (!text.IsEmpty()) GetTextExtentPoint32W(dc, text.GetData(), text.GetLength(), &size);
  return size;
}

}  // namespace

CTreeMapUI::~CTreeMapUI() {
  if (GetManager()) GetManager()->KillTimer(this, kClickTimer);
}

void CTreeMapUI::SetNodes(const std::vector<charts::TreeMapNode>& nodes) {
  hovered_ = nullptr;  // it pointed into the nodes being replaced
  roots_ = nodes;
}

void CTreeMapUI::ResetHover() {
  hovered_ = nullptr;
  hoverFound_ = false;
  mouse_ = POINT{0, 0};
  drawnLeaves_.clear();
}

void CTreeMapUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  CContainerUI::SetAttribute(pstrName, pstrValue);
  if (wcscmp(pstrName, L"titlefont") == 0) titleFont_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
  else if (wcscmp(pstrName, L"contentfont") == 0) contentFont_ = static_cast<int>(wcstol(pstrValue, nullptr, 10));
}

void CTreeMapUI::DoPaint(HDC hDC, const RECT& rcPaint) {
  RECT dirty{};
  if (!IntersectRect(&dirty, &rcPaint, &m_rcItem)) return;
  CRenderEngine::DrawColor(hDC, m_rcItem, 0xFF090910);
  hovered_ = nullptr;
  drawnLeaves_.clear();
  hoverFound_ = false;
  charts::TilePainter painter(hDC);
  DrawNodes(hDC, painter, roots_, m_rcItem);
  UpdateHover();
}

void CTreeMapUI::DrawNodes(HDC hDC, charts::TilePainter& painter, std::vector<charts::TreeMapNode>& nodes, const RECT& rc) {
  std::vector<float> values;
  values.reserve(nodes.size());
  float total = 0;
  for (const auto& node : nodes) {
    // A weight that is not a number takes no room.
    const float v = std::isfinite(node.weight) ? static_cast<float>(std::fabs(node.weight)) : 0.0f;
    values.push_back(std::isfinite(v) ? v : 0.0f);
    total += values.back();
  }
  // A level without weight has no shares to lay out.
  if (!(total > 0) || !std::isfinite(total)) return;
  const auto rects = charts::Squarify(values, static_cast<float>(rc.right - rc.left), static_cast<float>(rc.bottom - rc.top),
                                      static_cast<float>(rc.left), static_cast<float>(rc.top));
  if (rects.size() != nodes.size()) return;
  DuiLib::CPaintManagerUI* pm = GetManager();
  for (size_t i = 0; i < nodes.size(); ++i) {
    charts::TreeMapNode& node = nodes[i];
    charts::TreeMapRect r = rects[i];
    if (!node.children.empty()) {
      r.w -= 4;  // the gap right of every group
      const LONG left = Near(r.x), top = Near(r.y), right = left + Near(r.w);
      RECT inner{left, top, right, top + Near(r.h)};
      if (r.h >= 15) {
        if (TextExtent(hDC, node.name).cx < right - left) {
          RECT band{left, top, right, top + 15};
          CRenderEngine::DrawText(hDC, pm, band, node.name.GetData(), 0xFFBCBFC4, titleFont_,
                                  DT_SINGLELINE | DT_BOTTOM | DT_END_ELLIPSIS);
        }
        inner.top = top + 15;
      }
      DrawNodes(hDC, painter, node.children, inner);
      continue;
    }
    const LONG left = Near(r.x), top = Near(r.y);
    node.rect = RECT{left, top, left + Near(r.w), top + Near(r.h)};
    drawnLeaves_.push_back(TreeMapSelection{node.rect, node.id});
    painter.Tile(node.rect, node.color);
    if (PtInRect(&node.rect, mouse_)) {
      painter.Mark(node.rect);
      hovered_ = &node;
      hover_.rect = node.rect;
      hover_.id = node.id;
      hoverFound_ = true;
    }
    const LONG width = node.rect.right - node.rect.left, height = node.rect.bottom - node.rect.top;
    // Both lines must fit; a name that does not settles it without measuring the value.
    auto fits = [&](const SIZE& e) { return e.cx < width && 2 * e.cy < height; };
    if (width > 0 && height > 0 && fits(TextExtent(hDC, node.name)) && fits(TextExtent(hDC, node.valueText))) {
      RECT upper{node.rect.left, node.rect.top, node.rect.right, node.rect.top + Near(r.h * 0.5f)};
      RECT lower{node.rect.left, upper.bottom, node.rect.right, node.rect.bottom};
      CRenderEngine::DrawText(hDC, pm, upper, node.name.GetData(), 0xFFFFFFFF, contentFont_,
                              DT_SINGLELINE | DT_CENTER | DT_BOTTOM | DT_END_ELLIPSIS);
      CRenderEngine::DrawText(hDC, pm, lower, node.valueText.GetData(), 0xFFFFFFFF, contentFont_,
                              DT_SINGLELINE | DT_CENTER | DT_TOP | DT_END_ELLIPSIS);
    }
  }
}

void CTreeMapUI::Report() {
  lastReported_ = hover_;
  if (GetManager()) GetManager()->SendNotify(this, L"selectchanged", reinterpret_cast<WPARAM>(&hover_), 0, false);
}

void CTreeMapUI::UpdateHover() {
  if (!hoverFound_) hover_.id = 0;
  if (hover_.id == lastReported_.id && hover_.rect.right == lastReported_.rect.right) return;
  // Reported only when the tile changes: a new tile, or none after one.
  if (hover_.id != 0 || lastReported_.id != 0) Report();
  else lastReported_ = hover_;
}

void CTreeMapUI::DoEvent(DuiLib::TEventUI& event) {
  // The toolkit's own double-click notice would arrive beside ours with no node id.
  if (event.Type != DuiLib::UIEVENT_DBLCLICK) CContainerUI::DoEvent(event);
  mouse_ = event.ptMouse;
  DuiLib::CPaintManagerUI* pm = GetManager();
  switch (event.Type) {
    case DuiLib::UIEVENT_MOUSEMOVE: {
      const TreeMapSelection* hit = nullptr;
      for (const auto& leaf : drawnLeaves_)
        if (PtInRect(&leaf.rect, mouse_)) {
          hit = &leaf;
          break;
        }
      if (hit) {
        hover_.rect = hit->rect;
        hover_.id = hit->id;
        if (hover_.id != lastReported_.id || hover_.rect.right != lastReported_.rect.right) {
          if (hover_.id != 0 || lastReported_.id != 0) Report();
          else lastReported_ = hover_;
        }
      } else {
        hover_.id = 0;
        // Reported once when the mouse leaves the tiles, not again on every move over a band.
        if (lastReported_.id != 0) Report();
      }
      Invalidate();
      break;
    }
    case DuiLib::UIEVENT_MOUSELEAVE:
      hover_.id = 0;
      hovered_ = nullptr;
      Report();
      Invalidate();
      break;
    case DuiLib::UIEVENT_BUTTONUP:
      // The tile is taken now: new nodes before the timer (a quote push) drop the hovered node
      // until the next paint, and the click would be lost.
      clickedId_ = hovered_ ? hovered_->id : 0;
      if (pm) pm->SetTimer(this, kClickTimer, 150);
      break;
    case DuiLib::UIEVENT_DBLCLICK:
      if (pm) pm->KillTimer(this, kClickTimer);
      if (hovered_ && pm) pm->SendNotify(this, L"dbclick", static_cast<WPARAM>(hovered_->id), 0, false);
      break;
    case DuiLib::UIEVENT_TIMER:
      if (event.wParam != kClickTimer) break;
      if (pm) pm->KillTimer(this, kClickTimer);
      if (clickedId_ != 0 && pm) pm->SendNotify(this, L"click", static_cast<WPARAM>(clickedId_), 0, false);
      clickedId_ = 0;
      break;
    default:
      break;
  }
}
