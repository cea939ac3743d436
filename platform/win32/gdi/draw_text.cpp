// DrawTextW: line splitting, word breaks, tabs, & prefixes, ellipses, alignment and CALCRECT.
#include <algorithm>
#include <cstring>

#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi::internal {
namespace {

const std::wstring kEllipsis = L"...";

bool IsCjk(wchar_t c) { return static_cast<uint32_t>(c) >= 0x1100; }

struct Line {
  std::wstring text;
  int underline = -1;  // index of the & prefixed character in `text`
  int width = -1;      // MeasureText of `text` once known
};

// Removes & prefixes; returns the index of the underlined character or -1.
int StripPrefixes(std::wstring* s) {
  std::wstring out;
  int underline = -1;
  for (size_t i = 0; i < s->size(); ++i) {
    wchar_t c = (*s)[i];
    if (c == L'&') {
      if (i + 1 < s->size() && (*s)[i + 1] == L'&') {
        out += L'&';
        ++i;
      } else if (i + 1 < s->size()) {
        underline = static_cast<int>(out.size());
      }
      continue;
    }
    out += c;
  }
  *s = out;
  return underline;
}

std::wstring ExpandTabs(const Font& font, const std::wstring& s, int tab_px) {
  if (s.find(L'\t') == std::wstring::npos || tab_px <= 0) return s;
  std::wstring out;
  int space = std::max(1, MeasureText(font, L" "));
  for (wchar_t c : s) {
    if (c != L'\t') {
      out += c;
      continue;
    }
    int x = MeasureText(font, out);
    int next = (x / tab_px + 1) * tab_px;
    do {
      out += L' ';
    } while (MeasureText(font, out) < next && (next - x) / space > 0 && out.size() < 100000);
  }
  return out;
}

// Positions after which a line may wrap: after a run of spaces, and around CJK characters.
bool BreakAfter(const std::wstring& s, size_t i) {
  if (i + 1 >= s.size()) return true;
  if (s[i] == L' ' && s[i + 1] != L' ') return true;
  return IsCjk(s[i]) || IsCjk(s[i + 1]);
}

// Greedy word wrap of one paragraph into lines no wider than max_w (a single word may be wider
// unless `break_words`).
std::vector<std::wstring> Wrap(const Font& font, const std::wstring& s, int max_w, bool break_words) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  while (start < s.size()) {
    size_t best = std::wstring::npos;  // end (exclusive) of the longest fitting prefix at a break
    for (size_t i = start; i < s.size(); ++i) {
      if (!BreakAfter(s, i)) continue;
      std::wstring cand = s.substr(start, i + 1 - start);
      while (!cand.empty() && cand.back() == L' ') cand.pop_back();
      if (MeasureText(font, cand) <= max_w) best = i + 1;
      else break;
    }
    if (best == std::wstring::npos) {
      // The first word does not fit.
      size_t word_end = start;
      while (word_end < s.size() && !BreakAfter(s, word_end)) ++word_end;
      word_end = std::min(s.size(), word_end + 1);
      if (break_words) {
        size_t n = 1;
        while (start + n < word_end && MeasureText(font, s.substr(start, n + 1)) <= max_w) ++n;
        best = start + n;
      } else {
        best = word_end;
      }
    }
    std::wstring line = s.substr(start, best - start);
    while (!line.empty() && line.back() == L' ') line.pop_back();
    lines.push_back(line);
    start = best;
    while (start < s.size() && s[start] == L' ') ++start;  // spaces at a wrap are dropped
  }
  if (lines.empty()) lines.push_back(L"");
  return lines;
}

std::wstring EndEllipsis(const Font& font, const std::wstring& s, int max_w) {
  std::wstring t = s;
  while (!t.empty() && MeasureText(font, t + kEllipsis) > max_w) t.pop_back();
  return t + kEllipsis;
}

std::wstring WordEllipsis(const Font& font, const std::wstring& s, int max_w) {
  for (size_t end = s.size(); end > 0; --end) {
    if (!BreakAfter(s, end - 1) && end != s.size()) continue;
    std::wstring t = s.substr(0, end);
    while (!t.empty() && t.back() == L' ') t.pop_back();
    if (!t.empty() && MeasureText(font, t + kEllipsis) <= max_w) return t + kEllipsis;
  }
  return EndEllipsis(font, s, max_w);
}

std::wstring PathEllipsis(const Font& font, const std::wstring& s, int max_w) {
  size_t slash = s.find_last_of(L"\\/");
  if (slash == std::wstring::npos || slash == 0) return EndEllipsis(font, s, max_w);
  std::wstring head = s.substr(0, slash);
  std::wstring tail = s.substr(slash);
  while (!head.empty() && MeasureText(font, head + kEllipsis + tail) > max_w) head.pop_back();
  std::wstring t = head + kEllipsis + tail;
  if (MeasureText(font, t) <= max_w) return t;
  return EndEllipsis(font, kEllipsis + tail, max_w);
}

}  // namespace

std::wstring FitWithEllipsis(const Font& font, const std::wstring& text, int max_w, UINT rule) {
  if (MeasureText(font, text) <= max_w) return text;
  if (rule & DT_PATH_ELLIPSIS) return PathEllipsis(font, text, max_w);
  if (rule & DT_WORD_ELLIPSIS) return WordEllipsis(font, text, max_w);
  return EndEllipsis(font, text, max_w);
}

std::vector<std::wstring> WrapText(const Font& font, const std::wstring& paragraph, int max_w,
                                   bool break_words) {
  return Wrap(font, paragraph, max_w, break_words);
}

}  // namespace platform::gdi::internal

using namespace platform::gdi::internal;
using platform::gdi::DrawOp;

int DrawTextW(HDC h, LPCWSTR text, int count, LPRECT rc, UINT format) {
  DC* dc = DcOf(h);
  if (!dc || !rc || (!text && count != 0)) return 0;
  // With DT_TABSTOP the second byte is the tab length in characters; none of its bits are flags
  // then (4 << 8 would otherwise read as DT_CALCRECT).
  const int tab_chars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
  if (format & DT_TABSTOP) format &= ~0xFF00u;
  size_t n = count < 0 ? (text ? wcslen(text) : 0) : static_cast<size_t>(count);
  std::wstring all(text ? text : L"", n);
  Font* font = FontOf(dc);
  FontMetrics m = MetricsOf(*font);
  const int line_h = m.ascent + m.descent;
  const int max_w = rc->right - rc->left;
  const bool single = format & DT_SINGLELINE;
  const bool calc = format & DT_CALCRECT;

  int tab_px = 0;
  if (format & DT_EXPANDTABS) {
    tab_px = std::max(1, tab_chars) * std::max(1, m.ave_width);
  }

  // Paragraphs, then lines.
  std::vector<std::wstring> paragraphs;
  if (single) {
    std::wstring s;
    for (wchar_t c : all) {
      if (c != L'\r' && c != L'\n') s += c;
    }
    paragraphs.push_back(s);
  } else {
    std::wstring cur;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == L'\r' || all[i] == L'\n') {
        paragraphs.push_back(cur);
        cur.clear();
        if (all[i] == L'\r' && i + 1 < all.size() && all[i + 1] == L'\n') ++i;
      } else {
        cur += all[i];
      }
    }
    paragraphs.push_back(cur);
  }

  const bool prefixes = !(format & DT_NOPREFIX);
  std::vector<Line> lines;
  for (std::wstring& p : paragraphs) {
    int underline = prefixes ? StripPrefixes(&p) : -1;
    if (tab_px) p = ExpandTabs(*font, p, tab_px);
    if ((format & DT_WORDBREAK) && !single) {
      size_t offset = 0;
      for (std::wstring& w : Wrap(*font, p, max_w, format & DT_EDITCONTROL)) {
        size_t at = p.find(w, offset);
        Line l{w, -1, -1};
        if (underline >= 0 && at != std::wstring::npos && static_cast<size_t>(underline) >= at &&
            static_cast<size_t>(underline) < at + w.size()) {
          l.underline = underline - static_cast<int>(at);
        }
        if (at != std::wstring::npos) offset = at + w.size();
        lines.push_back(l);
      }
    } else {
      lines.push_back({p, underline, -1});
    }
  }

  // Ellipses replace what does not fit; CALCRECT measures the text as it is.
  bool modified = false;
  const UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  if (ellipsis && !calc) {
    for (Line& l : lines) {
      const int w = MeasureText(*font, l.text);
      if (w <= max_w) {
        l.width = w;
        continue;
      }
      if (format & DT_PATH_ELLIPSIS) l.text = PathEllipsis(*font, l.text, max_w);
      else if (format & DT_WORD_ELLIPSIS) l.text = WordEllipsis(*font, l.text, max_w);
      else l.text = EndEllipsis(*font, l.text, max_w);
      if (l.underline >= static_cast<int>(l.text.size()) - 3) l.underline = -1;
      modified = true;
    }
  }

  // Each line is measured once; a grid cell costs one layout lookup here and one to paint.
  int widest = 0;
  for (Line& l : lines) {
    if (l.width < 0) l.width = MeasureText(*font, l.text);
    widest = std::max(widest, l.width);
  }
  const int total_h = line_h * static_cast<int>(lines.size());

  int y = rc->top;
  if (single && (format & DT_VCENTER)) y = (rc->top + rc->bottom - line_h) / 2;
  else if (single && (format & DT_BOTTOM)) y = rc->bottom - line_h;
  const int result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y - rc->top + total_h : total_h;

  const bool modify = modified && (format & DT_MODIFYSTRING) && text && count != 0;
  std::wstring shown;
  if (modify || (!calc && Recording())) {
    for (size_t i = 0; i < lines.size(); ++i) shown += (i ? L"\n" : L"") + lines[i].text;
  }

  if (modify) {
    // The caller's buffer is only known to hold the original characters (plus the terminator
    // when the count was -1), so the written-back text never grows past that. Every line goes
    // back, not just the first, so text after a line break is not lost.
    size_t copy = std::min(shown.size(), n);
    auto* buf = const_cast<wchar_t*>(text);
    wmemcpy(buf, shown.c_str(), copy);
    if (copy < n || count < 0) buf[copy] = 0;
  }

  if (calc) {
    rc->right = rc->left + ((format & DT_WORDBREAK) && !single ? std::max(widest, 0) : widest);
    rc->bottom = rc->top + total_h;
    return total_h;
  }

  if (Recording()) {
    DrawOp op = MakeOp(dc, "text");
    op.rect = ToDevice(dc, *rc);
    op.text = shown;
    op.font = font->Describe();
    op.text_color = dc->st.text_color;
    op.pen = op.brush = platform::gdi::kNoColor;
    op.flags = format;
    Record(std::move(op));
  }

  Canvas c;
  if (!MakeCanvas(dc, &c)) return result;
  if (!(format & DT_NOCLIP)) {
    c.clip = IntersectRects(c.clip, {rc->left + c.offset.x, rc->top + c.offset.y,
                                     rc->right + c.offset.x, rc->bottom + c.offset.y});
  }
  const bool glyphs = !(format & DT_PREFIXONLY);
  const bool show_prefix = !(format & DT_HIDEPREFIX);
  for (const Line& l : lines) {
    const int w = l.width;
    int x = rc->left;
    if (format & DT_CENTER) x = (rc->left + rc->right - w) / 2;
    else if (format & DT_RIGHT) x = rc->right - w;
    if (dc->st.bk_mode == OPAQUE && glyphs) {
      BeginPixels(c);
      FillBox(c, {x + c.offset.x, y + c.offset.y, x + w + c.offset.x, y + line_h + c.offset.y},
              ToArgb(dc->st.bk_color));
      EndPixels(c);
    }
    PaintText(c, *font, x + c.offset.x, y + c.offset.y, l.text, dc->st.text_color,
              show_prefix ? l.underline : -1, glyphs);
    y += line_h;
  }
  return result;
}

int DrawTextExW(HDC h, LPWSTR text, int count, LPRECT rc, UINT format, LPDRAWTEXTPARAMS params) {
  if (!rc) return 0;
  if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) return 0;
  if (!params) return DrawTextW(h, text, count, rc, format);
  // DT_TABSTOP takes its tab length from the parameters instead of the format's high byte.
  if ((format & DT_TABSTOP) && params->iTabLength > 0) {
    format = (format & ~0xFF00u) | (static_cast<UINT>(std::min(params->iTabLength, 255)) << 8);
  }
  RECT inner{rc->left + params->iLeftMargin, rc->top, rc->right - params->iRightMargin, rc->bottom};
  int r = DrawTextW(h, text, count, &inner, format);
  if (format & DT_CALCRECT) {
    rc->right = inner.right + params->iRightMargin;
    rc->bottom = inner.bottom;
  }
  params->uiLengthDrawn = static_cast<UINT>(count < 0 ? (text ? wcslen(text) : 0) : static_cast<size_t>(count));
  return r;
}
