// The markup text renderer: tokenises {tag} / <tag> markup, lays the runs out in lines
// (wrapping when the style is not single-line), then draws them and reports link rectangles.
#include <algorithm>
#include <cwchar>
#include <map>
#include <tuple>
#include <vector>

#include "ui_manager.h"
#include "ui_render.h"

namespace DuiLib {

namespace {

// The formatting in force at one point of the markup. The link field indexes linkTexts, with -1
// for no link.
struct Style {
  int font = -1;
  bool bold = false;
  bool underline = false;
  DWORD color = 0;
  int link = -1;
};

// One laid-out piece: text or an image on a line.
struct Piece {
  // An index into the list of lines. The x below counts from the start of that line, before
  // alignment is applied.
  int line = 0;
  int x = 0;
  int width = 0;
  std::wstring text;
  Style style;
  // Borrowed from the manager or from FontSet, so a piece must not be drawn after its FontSet is
  // gone.
  HFONT font = nullptr;
  const TImageInfo* image = nullptr;
  int frames = 1, frame = 0;
};

// Height and ascent are the largest among the line's pieces, which lets mixed fonts and images
// share one baseline. Height 0 means that nothing has been placed on the line.
struct Line {
  int width = 0;
  int height = 0;
  int ascent = 0;
};

// Fonts of one call: the manager's fonts, with bold/underline variants made on demand.
class FontSet {
 public:
  explicit FontSet(CPaintManagerUI* pm) : pm_(pm) {}
  ~FontSet() {
    // Only the variants made here are deleted; the manager's own fonts are never put in this map.
    for (auto& kv : made_) DeleteObject(kv.second);
  }
  // Returns the manager's font if its weight and underline already match, else a variant created
  // once per font, bold and underline combination. Markup can add bold or underline but not remove
  // what the base font has.
  HFONT Get(const Style& s, TEXTMETRICW* tm) {
    TFontInfo* fi = pm_->GetFontInfo(s.font);
    bool bold = fi->bBold || s.bold, under = fi->bUnderline || s.underline;
    HFONT f = fi->hFont;
    if (bold != fi->bBold || under != fi->bUnderline) {
      auto key = std::make_tuple(s.font, bold, under);
      auto it = made_.find(key);
      if (it == made_.end()) {
        LOGFONTW lf{};
        GetObjectW(fi->hFont, sizeof(lf), &lf);
        lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
        lf.lfUnderline = under ? 1 : 0;
        it = made_.emplace(key, CreateFontIndirectW(&lf)).first;
      }
      f = it->second;
    }
    *tm = fi->tm;
    return f;
  }

 private:
  CPaintManagerUI* pm_;
  std::map<std::tuple<int, bool, bool>, HFONT> made_;
};

// Succeeds only if the whole string is a number: "12" passes, while "12px" and an empty string
// fail and leave the output untouched.
bool ReadInt(const std::wstring& s, int* out) {
  if (s.empty()) return false;
  wchar_t* end = nullptr;
  long v = wcstol(s.c_str(), &end, 10);
  if (*end != 0) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

// Works in two passes, because alignment needs a line's final width and the baseline its tallest
// piece: markup first becomes pieces on lines, then the pieces are painted. nLinkRects comes in as
// the capacity of pLinks and goes out as the number filled; sLinks, if given, needs the same
// capacity. With DT_CALCRECT only rc is resized and no links are reported.
void CRenderEngine::DrawHtmlText(HDC hDC, CPaintManagerUI* pm, RECT& rc, const wchar_t* pstrText,
                                 DWORD dwTextColor, RECT* pLinks, CDuiString* sLinks, int& nLinkRects,
                                 UINT uStyle) {
  int maxLinks = (pLinks && nLinkRects > 0) ? nLinkRects : 0;
  nLinkRects = 0;
  if (!pm || !pstrText) return;
  const bool calc = (uStyle & DT_CALCRECT) != 0;
  // Governs automatic wrapping only; explicit line breaks start a new line in either mode.
  const bool wrap = (uStyle & DT_SINGLELINE) == 0 && (uStyle & DT_WORDBREAK) != 0;
  const int width = rc.right - rc.left;
  FontSet fonts(pm);
  std::vector<Style> stack;
  Style cur;
  cur.color = dwTextColor;
  std::vector<Piece> pieces;
  std::vector<Line> lines(1);
  std::vector<std::wstring> linkTexts;
  int x = 0;

  auto newLine = [&]() {
    lines.push_back(Line());
    x = 0;
  };
  auto fitLine = [&](int h, int asc) {
    Line& l = lines.back();
    l.height = std::max(l.height, h);
    l.ascent = std::max(l.ascent, asc);
  };
  // Places text from x onwards and splits where the room ends, between characters rather than at
  // spaces. When wrapping at width 100 with x at 70 and 10-pixel characters, "abcde" leaves "abc"
  // here and puts "de" on the next line.
  auto addText = [&](const std::wstring& text) {
    TEXTMETRICW tm{};
    HFONT f = fonts.Get(cur, &tm);
    HGDIOBJ old = SelectObject(hDC, f);
    size_t pos = 0;
    while (pos < text.size()) {
      std::wstring rest = text.substr(pos);
      int fit = 0;
      SIZE sz{};
      int room = wrap ? std::max(0, width - x) : 1 << 28;
      GetTextExtentExPointW(hDC, rest.c_str(), static_cast<int>(rest.size()), room, &fit, nullptr, &sz);
      if (fit >= static_cast<int>(rest.size())) fit = static_cast<int>(rest.size());
      if (fit == 0 && x == 0) fit = 1;  // a glyph wider than the line still goes somewhere
      // Nothing fits behind the earlier content, so the same text is tried again on a fresh line,
      // where at least one character is taken and the loop moves on.
      if (fit == 0) {
        newLine();
        continue;
      }
      std::wstring part = rest.substr(0, static_cast<size_t>(fit));
      GetTextExtentPoint32W(hDC, part.c_str(), fit, &sz);
      Piece p;
      p.line = static_cast<int>(lines.size()) - 1;
      p.x = x;
      p.width = sz.cx;
      p.text = part;
      p.style = cur;
      p.font = f;
      pieces.push_back(p);
      fitLine(tm.tmHeight, tm.tmAscent);
      x += sz.cx;
      lines.back().width = x;
      pos += static_cast<size_t>(fit);
      if (pos < text.size()) newLine();
    }
    SelectObject(hDC, old);
  };

  std::wstring text;
  // Places the text collected so far. It must run before the style, x or line changes, or the
  // waiting text would take on the new state.
  auto flush = [&]() {
    if (!text.empty()) addText(text);
    text.clear();
  };
  const wchar_t* p = pstrText;
  while (*p) {
    wchar_t open = *p;
    if (open != L'{' && open != L'<') {
      if (*p == L'\n') {
        flush();
        newLine();
        ++p;
        continue;
      }
      text += *p++;
      continue;
    }
    wchar_t close = open == L'{' ? L'}' : L'>';
    if (p[1] == open) {  // doubled: a literal
      text += open;
      p += 2;
      continue;
    }
    const wchar_t* end = wcschr(p + 1, close);
    if (!end) {
      text += *p++;
      continue;
    }
    std::wstring tag(p + 1, end);
    std::wstring name = tag, arg;
    size_t sp = tag.find(L' ');
    if (sp != std::wstring::npos) {
      name = tag.substr(0, sp);
      arg = tag.substr(sp + 1);
      while (!arg.empty() && arg[0] == L' ') arg.erase(0, 1);
    }
    bool known = true;
    int n = 0;
    if (name == L"b" || name == L"u" || name == L"f" || name == L"c" || name == L"a") {
      // Changes go into a copy that is adopted only if the argument parses. Otherwise nothing is
      // pushed and the tag is printed as text.
      Style next = cur;
      if (name == L"b") next.bold = true;
      else if (name == L"u") next.underline = true;
      else if (name == L"f") known = ReadInt(arg, &next.font);
      else if (name == L"c") {
        DWORD c = 0;
        known = ParseColor(arg.c_str(), &c);
        next.color = c;
      } else {
        // Holds an index rather than the text, so the pieces of a link broken over several lines
        // all refer to one entry.
        next.link = static_cast<int>(linkTexts.size());
        linkTexts.push_back(arg);
        next.color = pm->GetDefaultLinkFontColor();
      }
      if (known) {
        flush();
        stack.push_back(cur);
        cur = next;
      }
    } else if (name == L"/b" || name == L"/u" || name == L"/f" || name == L"/c" || name == L"/a") {
      flush();
      // The closing name is not compared: each closer undoes the latest opening, so in {b}{u}x{/b}
      // the underline ends and bold stays. A surplus closer is ignored.
      if (!stack.empty()) {
        cur = stack.back();
        stack.pop_back();
      }
    } else if (name == L"n" && arg.empty()) {
      flush();
      newLine();
    } else if (name == L"x" && ReadInt(arg, &n)) {
      flush();
      x += n;
    } else if (name == L"i") {
      // {i file frames idx}: frame idx of an image strip with `frames` frames.
      std::vector<std::wstring> parts;
      size_t s = 0;
      while (s <= arg.size()) {
        size_t e = arg.find(L' ', s);
        if (e == std::wstring::npos) e = arg.size();
        if (e > s) parts.push_back(arg.substr(s, e - s));
        s = e + 1;
      }
      const TImageInfo* img = parts.empty() ? nullptr : pm->GetImageEx(parts[0].c_str());
      flush();
      if (img) {
        Piece pc;
        pc.image = img;
        if (parts.size() > 1) ReadInt(parts[1], &pc.frames);
        if (parts.size() > 2) ReadInt(parts[2], &pc.frame);
        if (pc.frames < 1) pc.frames = 1;
        // The count is at least 1 by now, so the division below cannot be by zero. With 4 frames,
        // index 9 becomes 3, and a strip 64 pixels wide gives a piece of 16.
        pc.frame = std::max(0, std::min(pc.frame, pc.frames - 1));
        pc.width = img->nX / pc.frames;
        // An image cannot be split, so it moves whole to the next line, unless it already starts
        // one.
        if (wrap && x > 0 && x + pc.width > width) newLine();
        pc.line = static_cast<int>(lines.size()) - 1;
        pc.x = x;
        pc.style = cur;
        pieces.push_back(pc);
        // The height is passed as the ascent too, which stands the image on the baseline.
        fitLine(img->nY, img->nY);
        x += pc.width;
        lines.back().width = x;
      }
    } else {
      known = false;
    }
    if (!known) {
      text.append(p, end + 1);  // unknown tags print as they stand
    }
    p = end + 1;
  }
  flush();

  // Empty lines take the current font's height.
  TEXTMETRICW tm{};
  fonts.Get(cur, &tm);
  int total = 0, widest = 0;
  for (auto& l : lines) {
    if (l.height == 0) {
      l.height = tm.tmHeight;
      l.ascent = tm.tmAscent;
    }
    total += l.height;
    widest = std::max(widest, l.width);
  }
  if (calc) {
    rc.right = rc.left + widest;
    rc.bottom = rc.top + total;
    return;
  }
  int y0 = rc.top;
  if ((uStyle & DT_SINGLELINE) != 0) {
    // Vertical alignment applies to the single-line style alone; other text starts at the top of
    // rc.
    if ((uStyle & DT_VCENTER) != 0) y0 = rc.top + (rc.bottom - rc.top - total) / 2;
    else if ((uStyle & DT_BOTTOM) != 0) y0 = rc.bottom - total;
  }
  std::vector<int> lineTop(lines.size());
  for (size_t i = 0, y = static_cast<size_t>(y0); i < lines.size(); ++i) {
    lineTop[i] = static_cast<int>(y);
    y += static_cast<size_t>(lines[i].height);
  }
  int saved = SaveDC(hDC);
  IntersectClipRect(hDC, rc.left, rc.top, rc.right, rc.bottom);
  SetBkMode(hDC, TRANSPARENT);
  for (const Piece& pc : pieces) {
    const Line& l = lines[static_cast<size_t>(pc.line)];
    int dx = 0;
    // Computed from each line's own width, so short and long lines are aligned separately.
    if ((uStyle & DT_CENTER) != 0) dx = (width - l.width) / 2;
    else if ((uStyle & DT_RIGHT) != 0) dx = width - l.width;
    int left = rc.left + dx + pc.x;
    int top = lineTop[static_cast<size_t>(pc.line)];
    RECT box{left, top, left + pc.width, top + l.height};
    if (pc.image) {
      int fw = pc.width;
      RECT src{fw * pc.frame, 0, fw * (pc.frame + 1), pc.image->nY};
      RECT dst{left, top + l.ascent - pc.image->nY, left + fw, top + l.ascent};
      DrawImage(hDC, pc.image->hBitmap, dst, rc, src, RECT{}, true);
    } else {
      HGDIOBJ old = SelectObject(hDC, pc.font);
      SetTextColor(hDC, ToColorRef(pc.style.color));
      // Layout used the base font's metrics, and a bold variant may have another ascent, so the
      // font in use is measured to put it on the baseline.
      TEXTMETRICW ptm{};
      GetTextMetricsW(hDC, &ptm);
      TextOutW(hDC, left, top + l.ascent - ptm.tmAscent, pc.text.c_str(), static_cast<int>(pc.text.size()));
      SelectObject(hDC, old);
    }
    // Each visible piece of a link yields its own rectangle, cut to rc; those beyond the caller's
    // capacity are dropped.
    if (pc.style.link >= 0 && nLinkRects < maxLinks) {
      RECT clipped;
      if (IntersectRect(&clipped, &box, &rc)) {
        pLinks[nLinkRects] = clipped;
        if (sLinks) sLinks[nLinkRects] = linkTexts[static_cast<size_t>(pc.style.link)];
        ++nLinkRects;
      }
    }
  }
  // Undoes the clipping, background mode and text colour set above, so the caller's DC comes back
  // as it was.
  RestoreDC(hDC, saved);
}

}  // namespace DuiLib
