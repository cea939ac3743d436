// The text engine: box fonts for tests and pangocairo with a shaped-layout cache otherwise;
// TextOutW, ExtTextOutW, extents and metrics.
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <list>
#include <memory>
#include <unordered_map>

#include "platform/utf8.h"
#include "platform/gdi.h"
#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi {
namespace {
std::atomic<bool> g_box_mode{false};
}  // namespace

void SetBoxFontMode(bool on) { g_box_mode = on; }
bool BoxFontMode() { return g_box_mode; }

namespace internal {
namespace {

int CeilDiv2(int v) { return (v + 1) / 2; }

bool HalfWidth(uint32_t c) {
  return c < 0x1100 || (c >= 0xFF61 && c <= 0xFFDC) || (c >= 0xFFE8 && c <= 0xFFEE);
}

int BoxAdvance(const Font& f, wchar_t c) {
  return HalfWidth(static_cast<uint32_t>(c)) ? CeilDiv2(f.em) : f.em;
}

FontMetrics BoxMetrics(const Font& f) {
  FontMetrics m;
  m.ascent = static_cast<int>(std::ceil(0.88 * f.em - 1e-9));
  m.descent = static_cast<int>(std::ceil(0.24 * f.em - 1e-9));
  m.ave_width = CeilDiv2(f.em);
  m.max_width = f.em;
  m.internal_leading = std::max(0, m.ascent + m.descent - f.em);
  return m;
}

std::string ToUtf8(const std::wstring& w) { return platform::kernel_text::ToUtf8(w); }

// Per-thread pango state: pango objects are not thread safe, so each drawing thread has its own
// context and its own LRU of shaped layouts keyed by (font, text).
//
// Layouts are found by the font's key and then the UTF-16 text itself, so a hit builds no key
// string and converts nothing to UTF-8; the pixel width and baseline are kept beside each layout.
// The capacity holds every visible cell of the largest grid several times over: a grid repaints
// its cells in the same order every time, and once that cycle is longer than an LRU, every text
// misses and is shaped again.
struct CachedLayout {
  PangoLayout* layout = nullptr;
  int width = 0;
  int baseline = 0;  // pixels from the layout's top
};

class PangoCache {
 public:
  static constexpr size_t kCapacity = 16384;

  PangoCache() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    ctx_ = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(ctx_, 96.0);
    cairo_font_options_t* opts = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(ctx_, opts);
    cairo_font_options_destroy(opts);
  }
  ~PangoCache() {
    for (auto& e : lru_) g_object_unref(e.entry.layout);
    for (auto& d : descs_) pango_font_description_free(d.second);
    g_object_unref(ctx_);
  }

  PangoFontDescription* Desc(const Font& f) {
    auto it = descs_.find(f.key);
    if (it != descs_.end()) return it->second;
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, f.family.c_str());
    pango_font_description_set_absolute_size(d, f.em * PANGO_SCALE);
    pango_font_description_set_weight(d, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(d, f.lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    descs_[f.key] = d;
    return d;
  }

  FontMetrics Metrics(const Font& f) {
    auto it = metrics_.find(f.key);
    if (it != metrics_.end()) return it->second;
    PangoFontMetrics* pm = pango_context_get_metrics(ctx_, Desc(f), nullptr);
    FontMetrics m;
    m.ascent = static_cast<int>(std::ceil(pango_font_metrics_get_ascent(pm) / double(PANGO_SCALE)));
    m.descent = static_cast<int>(std::ceil(pango_font_metrics_get_descent(pm) / double(PANGO_SCALE)));
    m.ave_width = static_cast<int>(
        std::lround(pango_font_metrics_get_approximate_char_width(pm) / double(PANGO_SCALE)));
    m.max_width = f.em;
    m.internal_leading = std::max(0, m.ascent + m.descent - f.em);
    pango_font_metrics_unref(pm);
    metrics_[f.key] = m;
    return m;
  }

  // The entry stays valid until the next Layout call on this thread (which may evict it).
  const CachedLayout& Layout(const Font& f, const std::wstring& text) {
    FontLayouts& font = LayoutsOf(f);
    auto it = font.index.find(text);
    if (it != font.index.end()) {
      lru_.splice(lru_.begin(), lru_, it->second);
      return it->second->entry;
    }
    PangoLayout* layout = pango_layout_new(ctx_);
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    pango_layout_set_font_description(layout, Desc(f));
    const std::string utf8 = ToUtf8(text);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    if (f.lf.lfUnderline || f.lf.lfStrikeOut) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (f.lf.lfUnderline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (f.lf.lfStrikeOut) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
    CachedLayout entry;
    entry.layout = layout;
    int h = 0;
    pango_layout_get_pixel_size(layout, &entry.width, &h);
    entry.baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
    lru_.push_front(Node{&font, text, entry});
    font.index.emplace(lru_.front().text, lru_.begin());
    if (lru_.size() > kCapacity) {
      Node& last = lru_.back();
      last.font->index.erase(last.text);
      g_object_unref(last.entry.layout);
      lru_.pop_back();
    }
    return lru_.front().entry;
  }

  // A glyph's advance when nothing follows it: a text's last glyph has it in its layout.
  static int NaturalAdvance(PangoFont* font, PangoGlyph glyph) {
    PangoRectangle logical{};
    pango_font_get_glyph_extents(font, glyph, nullptr, &logical);
    return logical.width;
  }

  // Fills (*widths)[i] with the pixel width the first i + 1 characters of `text` have when laid
  // out alone, read off the glyph clusters of the whole text's layout in one pass; -1 where
  // only a layout of their own can say (a character ending inside a ligature, a glyph kerned
  // against the next). False when the layout's runs cannot be read left to right this way.
  bool PrefixWidths(const Font& f, const std::wstring& text, std::vector<int>* widths) {
    PangoLayout* layout = Layout(f, text).layout;
    if (pango_layout_get_line_count(layout) != 1) return false;
    const char* utf8 = pango_layout_get_text(layout);
    const size_t bytes = std::strlen(utf8);
    // Characters before each byte offset that starts one; -1 inside a character. Pango replaces
    // what is not valid UTF-8, which would shift the offsets: such texts are not read here.
    std::vector<int> chars_before(bytes + 1, -1);
    int n = 0;
    for (const char* c = utf8;; c = g_utf8_next_char(c), ++n) {
      chars_before[static_cast<size_t>(c - utf8)] = n;
      if (static_cast<size_t>(c - utf8) >= bytes) break;
    }
    if (static_cast<size_t>(n) != text.size()) return false;
    widths->assign(text.size(), -1);
    PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
    int64_t x = 0;
    for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
      const auto* run = static_cast<const PangoGlyphItem*>(l->data);
      const PangoItem* item = run->item;
      const PangoGlyphString* glyphs = run->glyphs;
      if (item->analysis.level % 2 != 0) return false;
      for (int i = 0; i < glyphs->num_glyphs;) {
        const int cluster = glyphs->log_clusters[i];
        if (i > 0 && cluster < glyphs->log_clusters[i - 1]) return false;
        int j = i;
        // A glyph kerned against the one after it (or a mark placed on its base) has another
        // advance than when it ends a text: the prefix that ends here is then measured alone.
        bool as_alone = true;
        for (; j < glyphs->num_glyphs && glyphs->log_clusters[j] == cluster; ++j) {
          const PangoGlyphInfo& g = glyphs->glyphs[j];
          x += g.geometry.width;
          as_alone = as_alone && g.geometry.width == NaturalAdvance(item->analysis.font, g.glyph);
        }
        const int end = item->offset + (j < glyphs->num_glyphs ? glyphs->log_clusters[j] : item->length);
        if (end < 0 || static_cast<size_t>(end) > bytes || chars_before[static_cast<size_t>(end)] <= 0) return false;
        // Pixel sizes round the logical extent outwards, as pango_layout_get_pixel_size does.
        if (as_alone) {
          (*widths)[static_cast<size_t>(chars_before[static_cast<size_t>(end)] - 1)] =
              static_cast<int>((x + PANGO_SCALE - 1) / PANGO_SCALE);
        }
        i = j;
      }
    }
    return true;
  }

 private:
  struct FontLayouts;
  struct Node {
    FontLayouts* font;
    std::wstring text;
    CachedLayout entry;
  };
  using NodeIt = std::list<Node>::iterator;
  struct FontLayouts {
    std::unordered_map<std::wstring, NodeIt> index;
  };

  // Texts are drawn in runs of one font, so the last font found is checked first.
  FontLayouts& LayoutsOf(const Font& f) {
    if (last_font_ && *last_key_ == f.key) return *last_font_;
    auto it = fonts_.find(f.key);
    if (it == fonts_.end()) it = fonts_.emplace(f.key, std::make_unique<FontLayouts>()).first;
    last_key_ = &it->first;
    last_font_ = it->second.get();
    return *last_font_;
  }

  PangoContext* ctx_ = nullptr;
  std::list<Node> lru_;
  // Per font key; entries are never removed, so the pointers above stay valid.
  std::unordered_map<std::string, std::unique_ptr<FontLayouts>> fonts_;
  const std::string* last_key_ = nullptr;
  FontLayouts* last_font_ = nullptr;
  std::unordered_map<std::string, PangoFontDescription*> descs_;
  std::unordered_map<std::string, FontMetrics> metrics_;
};

PangoCache& Cache() {
  thread_local PangoCache cache;
  return cache;
}

}  // namespace

FontMetrics MetricsOf(const Font& font) {
  return BoxFontMode() ? BoxMetrics(font) : Cache().Metrics(font);
}

int MeasureText(const Font& font, const std::wstring& text) {
  if (text.empty()) return 0;
  if (BoxFontMode()) {
    int w = 0;
    for (wchar_t c : text) w += BoxAdvance(font, c);
    return w;
  }
  return Cache().Layout(font, text).width;
}

void MeasurePrefixes(const Font& font, const std::wstring& text, std::vector<int>* widths) {
  widths->assign(text.size(), -1);
  if (BoxFontMode()) {
    int w = 0;
    for (size_t i = 0; i < text.size(); ++i) (*widths)[i] = w += BoxAdvance(font, text[i]);
    return;
  }
  if (!Cache().PrefixWidths(font, text, widths)) widths->assign(text.size(), -1);
  // Characters that end inside a glyph cluster, or a text the layout could not be read for.
  for (size_t i = 0; i < text.size(); ++i) {
    if ((*widths)[i] < 0) (*widths)[i] = MeasureText(font, text.substr(0, i + 1));
  }
}

void PaintText(Canvas& c, const Font& font, int x, int y, const std::wstring& text,
               COLORREF color, int underline_index, bool draw_glyphs) {
  FontMetrics m = MetricsOf(font);
  if (BoxFontMode()) {
    uint32_t argb = ToArgb(color);
    BeginPixels(c);
    int pen_x = x;
    int baseline = y + m.ascent;
    for (size_t i = 0; i < text.size(); ++i) {
      int adv = BoxAdvance(font, text[i]);
      if (draw_glyphs && !iswspace(static_cast<wint_t>(text[i]))) {
        FillBox(c, {pen_x, y + 1, pen_x + std::max(1, adv - 1), baseline}, argb);
      }
      if (static_cast<int>(i) == underline_index) {
        FillBox(c, {pen_x, baseline + 1, pen_x + adv, baseline + 2}, argb);
      }
      pen_x += adv;
    }
    if (font.lf.lfUnderline) FillBox(c, {x, baseline + 1, pen_x, baseline + 2}, argb);
    if (font.lf.lfStrikeOut) {
      int sy = y + m.ascent / 2;
      FillBox(c, {x, sy, pen_x, sy + 1}, argb);
    }
    EndPixels(c);
    return;
  }
  // Copied out: the MeasureText calls below may evict the entry.
  const CachedLayout layout = Cache().Layout(font, text);
  cairo_t* cr = TextCairo(c);
  if (font.lf.lfQuality == 3 /* NONANTIALIASED_QUALITY */) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  }
  cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                       GetBValue(color) / 255.0);
  if (draw_glyphs) {
    cairo_move_to(cr, x, y + m.ascent - layout.baseline);
    pango_cairo_show_layout(cr, layout.layout);
  }
  if (underline_index >= 0 && underline_index < static_cast<int>(text.size())) {
    int ux = x + MeasureText(font, text.substr(0, underline_index));
    int uw = MeasureText(font, text.substr(underline_index, 1));
    cairo_rectangle(cr, ux, y + m.ascent + 1, uw, 1);
    cairo_fill(cr);
  }
  cairo_new_path(cr);
}

}  // namespace internal
}  // namespace platform::gdi

using namespace platform::gdi::internal;
using platform::gdi::DrawOp;

namespace {

// Draws a single line of text at a reference point interpreted through the DC's text align.
BOOL TextLine(HDC h, int x, int y, UINT options, const RECT* rc, const std::wstring& text) {
  DC* dc = DcOf(h);
  if (!dc) return FALSE;
  Font* font = FontOf(dc);
  FontMetrics m = MetricsOf(*font);
  int width = MeasureText(*font, text);
  UINT align = dc->st.text_align;
  if (align & TA_UPDATECP) x = dc->st.pos.x, y = dc->st.pos.y;
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) top = y - m.ascent;
  else if (align & TA_BOTTOM) top = y - m.ascent - m.descent;
  if (align & TA_UPDATECP) {
    if ((align & TA_CENTER) != TA_CENTER) dc->st.pos.x = (align & TA_RIGHT) ? left : left + width;
  }
  RECT box{left, top, left + width, top + m.ascent + m.descent};
  if (platform::gdi::internal::Recording()) {
    DrawOp op = MakeOp(dc, "text");
    op.rect = ToDevice(dc, box);
    op.text = text;
    op.font = font->Describe();
    op.text_color = dc->st.text_color;
    op.pen = op.brush = platform::gdi::kNoColor;
    op.flags = options;
    Record(std::move(op));
  }
  Canvas c;
  if (!MakeCanvas(dc, &c)) return TRUE;
  auto to_surface = [&](const RECT& r) {
    return RECT{r.left + c.offset.x, r.top + c.offset.y, r.right + c.offset.x, r.bottom + c.offset.y};
  };
  if (rc && (options & ETO_CLIPPED)) c.clip = IntersectRects(c.clip, to_surface(*rc));
  BeginPixels(c);
  if (rc && (options & ETO_OPAQUE)) FillBox(c, to_surface(*rc), ToArgb(dc->st.bk_color));
  else if (dc->st.bk_mode == OPAQUE) FillBox(c, to_surface(box), ToArgb(dc->st.bk_color));
  EndPixels(c);
  PaintText(c, *font, left + c.offset.x, top + c.offset.y, text, dc->st.text_color, -1);
  return TRUE;
}

std::wstring Counted(LPCWSTR text, int count) {
  if (!text) return {};
  size_t n = count < 0 ? wcslen(text) : static_cast<size_t>(count);
  return std::wstring(text, n);
}

}  // namespace

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
  if (!text && count > 0) return FALSE;
  return TextLine(dc, x, y, 0, nullptr, Counted(text, count < 0 ? 0 : count));
}

BOOL ExtTextOutW(HDC h, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count,
                 const INT*) {
  if (!text && count > 0) return FALSE;
  return TextLine(h, x, y, options, rc, Counted(text, static_cast<int>(count)));
}

BOOL GetTextExtentPoint32W(HDC h, LPCWSTR text, int count, LPSIZE out) {
  DC* dc = DcOf(h);
  if (!dc || !out || count < 0 || (!text && count > 0)) return FALSE;
  Font* font = FontOf(dc);
  FontMetrics m = MetricsOf(*font);
  out->cx = MeasureText(*font, Counted(text, count));
  out->cy = m.ascent + m.descent;
  return TRUE;
}

BOOL GetTextExtentExPointW(HDC h, LPCWSTR text, int count, int max_extent, LPINT fit, LPINT dx,
                           LPSIZE out) {
  DC* dc = DcOf(h);
  if (!dc || !out || count < 0 || (!text && count > 0)) return FALSE;
  Font* font = FontOf(dc);
  FontMetrics m = MetricsOf(*font);
  std::wstring s = Counted(text, count);
  out->cx = MeasureText(*font, s);
  // The fit is the longest prefix within max_extent: the whole text when it fits, and then
  // no prefix needs measuring unless the caller asked for their extents.
  if (!dx && out->cx <= max_extent) {
    if (fit) *fit = count;
  } else if (fit || dx) {
    std::vector<int> widths;
    MeasurePrefixes(*font, s, &widths);
    int fitted = 0;
    for (int i = 1; i <= count; ++i) {
      if (dx) dx[i - 1] = widths[static_cast<size_t>(i - 1)];
      if (widths[static_cast<size_t>(i - 1)] <= max_extent) fitted = i;
    }
    if (fit) *fit = fitted;
  }
  out->cy = m.ascent + m.descent;
  return TRUE;
}

BOOL GetTextMetricsW(HDC h, LPTEXTMETRICW out) {
  DC* dc = DcOf(h);
  if (!dc || !out) return FALSE;
  Font* font = FontOf(dc);
  FontMetrics m = MetricsOf(*font);
  memset(out, 0, sizeof *out);
  out->tmHeight = m.ascent + m.descent;
  out->tmAscent = m.ascent;
  out->tmDescent = m.descent;
  out->tmInternalLeading = m.internal_leading;
  out->tmAveCharWidth = m.ave_width;
  out->tmMaxCharWidth = m.max_width;
  out->tmWeight = font->lf.lfWeight ? font->lf.lfWeight : FW_NORMAL;
  out->tmDigitizedAspectX = out->tmDigitizedAspectY = 96;
  out->tmFirstChar = 0x20;
  out->tmLastChar = 0xFFFF;
  out->tmDefaultChar = L'?';
  out->tmBreakChar = L' ';
  out->tmItalic = font->lf.lfItalic;
  out->tmUnderlined = font->lf.lfUnderline;
  out->tmStruckOut = font->lf.lfStrikeOut;
  out->tmCharSet = font->lf.lfCharSet;
  return TRUE;
}

int GetTextFaceW(HDC h, int count, LPWSTR out) {
  DC* dc = DcOf(h);
  if (!dc) return 0;
  Font* font = FontOf(dc);
  int n = static_cast<int>(wcslen(font->lf.lfFaceName));
  if (!out) return n + 1;
  if (count <= 0) return 0;
  int copy = std::min(n, count - 1);
  wmemcpy(out, font->lf.lfFaceName, copy);
  out[copy] = 0;
  return copy + 1;
}
