// The GDI object table, stock objects and object creation, selection and deletion.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi.h"
#include "platform/win32/gdi/gdi_internal.h"

namespace platform::gdi::internal {
namespace {

// Never-reused ids so stale handles are detected. Ids start high so a handle never looks like
// a small integer.
struct Table {
  // Guards the three fields below, not the contents of the objects, apart from the selection
  // counts and pending deletes that are changed under it.
  std::mutex mu;
  std::unordered_map<uint32_t, Object*> objects;
  uint32_t next_id = 0x10000;
  // Registered objects that are not stock, including those waiting for a deferred delete.
  int live = 0;
};

Table& table() {
  // Allocated once and never freed, so handles can still be looked up while static destructors run
  // at exit.
  static Table* t = new Table;
  return *t;
}

// 0 (never an id) for values that do not fit an id, so they cannot alias a live object.
uint32_t IdOf(const void* handle) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  return v > 0xFFFFFFFFu ? 0 : static_cast<uint32_t>(v);
}

}  // namespace

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
}

// The stock flag must be set before this call: it decides here whether the object is counted, and
// again in Destroy whether the count drops.
uint32_t Register(Object* obj) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  uint32_t id = t.next_id++;
  t.objects[id] = obj;
  if (!obj->stock) ++t.live;
  return id;
}

void* HandleOf(uint32_t id) { return reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }

// The lock covers the search only. The returned pointer is good until the object is destroyed, so
// callers look the handle up again for each call instead of keeping the pointer.
Object* Lookup(const void* handle) {
  if (!handle) return nullptr;
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  // Cutting the value to 32 bits would let 0x100010000 match the object with id 0x10000.
  if (v > 0xFFFFFFFFu) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.objects.find(static_cast<uint32_t>(v));
  return it == t.objects.end() ? nullptr : it->second;
}

// Removes the object whatever its selection count, unlike DeleteOrDefer. A second call with the
// same handle finds nothing and returns.
void Destroy(const void* handle) {
  Object* obj = nullptr;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.objects.find(IdOf(handle));
    if (it == t.objects.end()) return;
    obj = it->second;
    t.objects.erase(it);
    if (!obj->stock) --t.live;
  }
  // The entry is already gone, so no other thread can find the object, and the destructor runs
  // without holding up the table.
  delete obj;
}

// Stock objects are shared by every thread's DCs and never deleted, so they keep no counts.
// Counts and pending deletes change under the table lock: a font or brush may be selected into
// DCs of several threads, and the last deselection must destroy it exactly once.
void AddSelection(const void* handle) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.objects.find(IdOf(handle));
  // Unknown handles and stock objects are ignored, so callers need not tell them apart.
  if (it != t.objects.end() && !it->second->stock) ++it->second->select_count;
}

void RemoveSelection(const void* handle) {
  Object* doomed = nullptr;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.objects.find(IdOf(handle));
    if (it == t.objects.end() || it->second->stock) return;
    Object* o = it->second;
    // The guard keeps an unmatched release from taking the count below zero.
    if (o->select_count > 0) --o->select_count;
    // SelectObject reads this flag to refuse a bitmap that another DC holds; it clears when the
    // last selection goes.
    if (o->kind == Kind::kBitmap) static_cast<Bitmap*>(o)->selected = o->select_count > 0;
    // Erasing under the lock means just one thread gets to delete the object.
    if (o->select_count == 0 && o->delete_pending) {
      doomed = o;
      t.objects.erase(it);
      --t.live;
    }
  }
  delete doomed;
}

// DeleteObject: destroys an unselected object, or marks a selected one for destruction on its
// last deselection. False for unknown handles and DCs.
bool DeleteOrDefer(const void* handle) {
  Object* doomed = nullptr;
  {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mu);
    auto it = t.objects.find(IdOf(handle));
    // DCs and icons have their own destroy calls.
    if (it == t.objects.end() || it->second->kind == Kind::kDC || it->second->kind == Kind::kIcon) return false;
    Object* o = it->second;
    // Deleting a stock object reports success and changes nothing.
    if (o->stock) return true;
    // A pen selected into two DCs has count 2: it is only marked here, the first deselection
    // leaves 1, and the second reaches 0 and destroys it. Until then its handle still resolves, so
    // both DCs can go on drawing with it.
    if (o->select_count > 0) {
      o->delete_pending = true;
      return true;
    }
    doomed = o;
    t.objects.erase(it);
    --t.live;
  }
  delete doomed;
  return true;
}

// Builds text such as "Noto Sans CJK SC 12px bold". InitFont also stores it as the font's cache
// key, so fonts that give the same text share one key.
std::string Font::Describe() const {
  std::string s = family + " " + std::to_string(em) + "px";
  if (bold) s += " bold";
  if (lf.lfItalic) s += " italic";
  if (lf.lfUnderline) s += " underline";
  if (lf.lfStrikeOut) s += " strike";
  return s;
}

namespace {

HGDIOBJ MakeStock(Object* o) {
  // Set before Register, which would otherwise count the object as live.
  o->stock = true;
  return HandleOf(Register(o));
}

// The font has no handle yet; the caller registers it as a stock or an ordinary object.
Font* NewFont(const LOGFONTW& lf) {
  auto* f = new Font;
  InitFont(f, lf);
  return f;
}

}  // namespace

void InitFont(Font* f, const LOGFONTW& lf) {
  f->lf = lf;
  // The caller's face name may fill the whole array, and MappedFamily reads up to a terminator, so
  // one is forced in first.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  f->family = MappedFamily(f->lf.lfFaceName);
  // A negative height is the em size; a positive one is the cell height (ascent + descent).
  // Skin files set heights, so a hostile one can be anything: the em is capped where the
  // text layout's fixed-point sizes still fit an int.
  constexpr int64_t kMaxEm = 16384;
  // Widened to 64 bits because negating the smallest LONG would overflow; here it becomes
  // 2147483648 and is then capped.
  const int64_t height = lf.lfHeight;
  if (height < 0) {
    f->em = static_cast<int>(std::min<int64_t>(kMaxEm, -height));
  } else if (height > 0) {
    // The cell height is taken as 1.12 em: 16 gives 1600 / 112 = 14. A height of 1 divides to 0
    // and is raised to 1.
    f->em = static_cast<int>(std::clamp<int64_t>(height * 100 / 112, 1, kMaxEm));
  } else {
    f->em = 12;
  }
  f->bold = lf.lfWeight >= FW_SEMIBOLD;
  // Must come last, since the key is built from the family, em and bold set above.
  f->key = f->Describe();
}

namespace {

struct Stock {
  // Indexed by the Win32 stock constants. Slots that the constructor does not fill stay null, and
  // GetStockObject returns them as null.
  HGDIOBJ objs[21] = {};  // slot 20: the default bitmap
  // Runs inside the first call of stock(), so nothing in here may call stock() again, for example
  // through DefaultFont or NewDC: re-entering the initialisation of a local static is undefined.
  Stock() {
    auto brush = [](COLORREF c, bool null_brush = false, bool dc = false) {
      auto* b = new Brush;
      b->color = c;
      b->null_brush = null_brush;
      b->dc_brush = dc;
      return MakeStock(b);
    };
    auto pen = [](COLORREF c, int style, bool dc = false) {
      auto* p = new Pen;
      p->color = c;
      p->style = style;
      p->dc_pen = dc;
      return MakeStock(p);
    };
    objs[WHITE_BRUSH] = brush(0xFFFFFF);
    objs[LTGRAY_BRUSH] = brush(0xC0C0C0);
    objs[GRAY_BRUSH] = brush(0x808080);
    objs[DKGRAY_BRUSH] = brush(0x404040);
    objs[BLACK_BRUSH] = brush(0);
    objs[NULL_BRUSH] = brush(0, true);
    objs[WHITE_PEN] = pen(0xFFFFFF, PS_SOLID);
    objs[BLACK_PEN] = pen(0, PS_SOLID);
    objs[NULL_PEN] = pen(0, PS_NULL);
    // For the DC brush and DC pen the colour given here is not used by BrushColor and PenColor,
    // which take the one set on the DC.
    objs[DC_BRUSH] = brush(0xFFFFFF, false, true);
    objs[DC_PEN] = pen(0, PS_SOLID, true);
    LOGFONTW lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    wcscpy(lf.lfFaceName, L"Microsoft YaHei");
    objs[SYSTEM_FONT] = MakeStock(NewFont(lf));
    // A second font with equal settings, so the two stock indices have different handles.
    objs[DEFAULT_GUI_FONT] = MakeStock(NewFont(lf));
    auto* bm = new Bitmap;  // the 1x1 bitmap every new memory DC starts with
    bm->width = bm->height = 1;
    bm->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    bm->tag = "default";
    // Lies outside the range that GetStockObject accepts, so it is reached through DefaultBitmap.
    objs[20] = MakeStock(bm);
  }
};

Stock& stock() {
  static Stock* s = new Stock;
  return *s;
}

}  // namespace

// Stock objects are not removed by DeleteObject, which makes this a dependable fallback for
// FontOf.
Font* DefaultFont() { return LookupAs<Font>(stock().objs[SYSTEM_FONT], Kind::kFont); }

HBITMAP DefaultBitmap() { return static_cast<HBITMAP>(stock().objs[20]); }

// The DC keeps handles, not pointers, so these return null when the handle no longer names an
// object of that kind. FontOf alone substitutes a default.
Pen* PenOf(DC* dc) { return LookupAs<Pen>(dc->st.pen, Kind::kPen); }
Brush* BrushOf(DC* dc) { return LookupAs<Brush>(dc->st.brush, Kind::kBrush); }
Font* FontOf(DC* dc) {
  Font* f = LookupAs<Font>(dc->st.font, Kind::kFont);
  return f ? f : DefaultFont();
}
Bitmap* BitmapOf(DC* dc) { return LookupAs<Bitmap>(dc->st.bitmap, Kind::kBitmap); }
COLORREF PenColor(DC* dc, const Pen* pen) { return pen->dc_pen ? dc->st.dc_pen_color : pen->color; }
COLORREF BrushColor(DC* dc, const Brush* brush) {
  return brush->dc_brush ? dc->st.dc_brush_color : brush->color;
}

// Builds a DC with the usual defaults: black pen, white brush, system font.
HDC NewDC(Target target, HWND hwnd) {
  auto* dc = new DC;
  dc->target = target;
  dc->hwnd = hwnd;
  Stock& s = stock();
  dc->st.pen = static_cast<HPEN>(s.objs[BLACK_PEN]);
  dc->st.brush = static_cast<HBRUSH>(s.objs[WHITE_BRUSH]);
  dc->st.font = static_cast<HFONT>(s.objs[SYSTEM_FONT]);
  // Only memory DCs draw on a bitmap; a window DC has none, and SelectObject refuses to give it
  // one.
  if (target == Target::kMemory) dc->st.bitmap = DefaultBitmap();
  HDC h = static_cast<HDC>(HandleOf(Register(dc)));
  // These pair with the releases in FreeDC. The defaults are stock objects, for which both sides
  // do nothing.
  AddSelection(dc->st.pen);
  AddSelection(dc->st.brush);
  AddSelection(dc->st.font);
  if (dc->st.bitmap) AddSelection(dc->st.bitmap);
  return h;
}

void FreeDC(HDC h) {
  DC* dc = DcOf(h);
  if (!dc) return;
  // The handles are copied out because Destroy frees the DC and its saved states along with it.
  std::vector<HGDIOBJ> held = {dc->st.pen, dc->st.brush, dc->st.font, dc->st.bitmap};
  for (const DcState& s : dc->saved) {
    // Each saved state gives up its own selections, so a font held by the current state and one
    // saved state is released twice.
    held.insert(held.end(), {s.pen, s.brush, s.font, s.bitmap});
  }
  Destroy(h);
  // Released after the DC is gone; an object with a pending delete is destroyed here if this was
  // its last selection.
  for (HGDIOBJ o : held) {
    if (o) RemoveSelection(o);
  }
}

}  // namespace platform::gdi::internal

namespace platform::gdi {

using namespace internal;

int LiveObjects() {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  return t.live;
}

std::string MappedFamily(const std::wstring& face) {
  static const wchar_t* const kSerif[] = {L"宋体", L"SimSun", L"新宋体", L"NSimSun"};
  for (const wchar_t* s : kSerif) {
    // The whole name has to match, ignoring case: simsun gives the serif family, while a longer
    // name that merely contains it gives the sans one.
    if (wcscasecmp(face.c_str(), s) == 0) return "Noto Serif CJK SC";
  }
  return "Noto Sans CJK SC";
}

HBITMAP CreateTopDownBitmap32(HDC dc, int width, int height, void** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  // A negative height asks for a top-down bitmap, where the first row in memory is the top of the
  // image.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  return CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0);
}

void SetBitmapTag(HBITMAP bitmap, const std::string& tag) {
  if (Bitmap* b = LookupAs<Bitmap>(bitmap, Kind::kBitmap)) b->tag = tag;
}

std::string BitmapTag(HBITMAP bitmap) {
  // An unknown handle, or one of another kind, gives an empty tag.
  Bitmap* b = LookupAs<Bitmap>(bitmap, Kind::kBitmap);
  return b ? b->tag : std::string();
}

}  // namespace platform::gdi

using namespace platform::gdi::internal;

HPEN CreatePen(int style, int width, COLORREF color) {
  auto* p = new Pen;
  p->style = style & PS_STYLE_MASK;
  // Style values beyond the known ones fall back to a solid line.
  if (p->style > PS_ALTERNATE) p->style = PS_SOLID;
  p->width = width < 1 ? 1 : width;
  // Windows draws styled pens wider than one pixel as solid.
  if (p->width > 1 && p->style != PS_NULL && p->style != PS_INSIDEFRAME) p->style = PS_SOLID;
  // Keeps the three colour bytes and drops the top byte, which in a COLORREF holds flags and not
  // colour.
  p->color = color & 0xFFFFFF;
  return static_cast<HPEN>(HandleOf(Register(p)));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD style_count,
                  const DWORD* style_entries) {
  if (!brush) return nullptr;
  int s = static_cast<int>(style & PS_STYLE_MASK);
  // A custom dash pattern needs 1 to 16 entries; checking before the allocation leaves nothing to
  // free on failure.
  if (s == PS_USERSTYLE && (style_count == 0 || style_count > 16 || !style_entries)) return nullptr;
  auto* p = new Pen;
  p->style = s;
  p->geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // The limit is applied while the value is still unsigned; a huge DWORD cast first could turn
  // negative.
  p->width = width < 1 ? 1 : static_cast<int>(std::min<DWORD>(width, 1000));
  p->endcap = static_cast<int>(style & 0xF00);
  p->color = brush->lbColor & 0xFFFFFF;
  if (brush->lbStyle == BS_NULL) p->style = PS_NULL;
  // Tests the requested style, not p->style, which a null brush has just replaced.
  if (s == PS_USERSTYLE) {
    for (DWORD i = 0; i < style_count; ++i) {
      p->user_dashes.push_back(static_cast<int>(std::min<DWORD>(style_entries[i], 10000)));
    }
  }
  if (p->width > 1 && p->style != PS_NULL) p->style = PS_SOLID;
  return static_cast<HPEN>(HandleOf(Register(p)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new Brush;
  b->color = color & 0xFFFFFF;
  return static_cast<HBRUSH>(HandleOf(Register(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  auto* b = new Brush;
  b->color = lb->lbColor & 0xFFFFFF;
  // Every style other than BS_NULL is treated as a solid brush of lbColor.
  b->null_brush = lb->lbStyle == BS_NULL;
  return static_cast<HBRUSH>(HandleOf(Register(b)));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
  if (!lf) return nullptr;
  return static_cast<HFONT>(HandleOf(Register(NewFont(*lf))));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strike_out, DWORD charset,
                  DWORD out_precision, DWORD clip_precision, DWORD quality,
                  DWORD pitch_and_family, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Reduced to 0 or 1 before it is stored in a byte; a plain cast would turn 0x100 into 0.
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfStrikeOut = strike_out ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  // Copies at most LF_FACESIZE - 1 characters into the zeroed struct, so the name stays
  // terminated.
  if (face) wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

HGDIOBJ GetStockObject(int index) {
  // The array has 21 slots, but the last is internal, so the limit is 20.
  if (index < 0 || index >= 20) return nullptr;
  return stock().objs[index];
}

BOOL DeleteObject(HGDIOBJ obj) { return DeleteOrDefer(obj) ? TRUE : FALSE; }

DWORD GetObjectType(HGDIOBJ obj) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  switch (o->kind) {
    // A pen is reported as extended only when it carries custom dashes.
    case Kind::kPen: return static_cast<Pen*>(o)->user_dashes.empty() ? OBJ_PEN : OBJ_EXTPEN;
    case Kind::kBrush: return OBJ_BRUSH;
    case Kind::kFont: return OBJ_FONT;
    case Kind::kBitmap: return OBJ_BITMAP;
    case Kind::kRegion: return OBJ_REGION;
    case Kind::kDC: return static_cast<DC*>(o)->target == Target::kMemory ? OBJ_MEMDC : OBJ_DC;
    case Kind::kIcon: return 0;
  }
  return 0;
}

int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
  Object* o = Lookup(obj);
  if (!o) return 0;
  switch (o->kind) {
    case Kind::kPen: {
      auto* p = static_cast<Pen*>(o);
      // As in the cases below, a null buffer asks for the size needed, and a buffer that is too
      // small gets 0 with nothing written.
      if (!out) return sizeof(LOGPEN);
      if (size < static_cast<int>(sizeof(LOGPEN))) return 0;
      LOGPEN lp{static_cast<UINT>(p->style), {p->width, 0}, p->color};
      memcpy(out, &lp, sizeof lp);
      return sizeof lp;
    }
    case Kind::kBrush: {
      auto* b = static_cast<Brush*>(o);
      if (!out) return sizeof(LOGBRUSH);
      if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
      LOGBRUSH lb{static_cast<UINT>(b->null_brush ? BS_NULL : BS_SOLID), b->color, 0};
      memcpy(out, &lb, sizeof lb);
      return sizeof lb;
    }
    case Kind::kFont: {
      auto* f = static_cast<Font*>(o);
      if (!out) return sizeof(LOGFONTW);
      if (size < static_cast<int>(sizeof(LOGFONTW))) return 0;
      // Returns the settings as requested, with the original height and face, not the mapped
      // family or em.
      memcpy(out, &f->lf, sizeof(LOGFONTW));
      return sizeof(LOGFONTW);
    }
    case Kind::kBitmap: {
      auto* b = static_cast<Bitmap*>(o);
      if (!out) return sizeof(BITMAP);
      if (size < static_cast<int>(sizeof(BITMAP))) return 0;
      BITMAP bm{};
      bm.bmWidth = b->width;
      bm.bmHeight = b->height;
      bm.bmWidthBytes = cairo_image_surface_get_stride(b->surface);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = 32;
      // Pixel memory is exposed for DIB sections only; other bitmaps report null.
      bm.bmBits = b->is_dib ? cairo_image_surface_get_data(b->surface) : nullptr;
      memcpy(out, &bm, sizeof bm);
      return sizeof bm;
    }
    default: return 0;
  }
}

HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC* dc = DcOf(h);
  Object* o = Lookup(obj);
  if (!dc || !o) return nullptr;
  // The object is due to vanish on its last deselection, so no new selection may start.
  if (o->delete_pending) return nullptr;
  HGDIOBJ old = nullptr;
  switch (o->kind) {
    case Kind::kPen: old = dc->st.pen; dc->st.pen = static_cast<HPEN>(obj); break;
    case Kind::kBrush: old = dc->st.brush; dc->st.brush = static_cast<HBRUSH>(obj); break;
    case Kind::kFont: old = dc->st.font; dc->st.font = static_cast<HFONT>(obj); break;
    case Kind::kBitmap: {
      auto* b = static_cast<Bitmap*>(o);
      if (dc->target != Target::kMemory) return nullptr;
      // Has to precede the next check, which would refuse the bitmap because this very DC has it
      // selected.
      if (obj == dc->st.bitmap) return obj;
      // The stock bitmap is exempt, because every new memory DC starts with it.
      if (b->selected && !b->stock) return nullptr;  // already selected into another DC
      old = dc->st.bitmap;
      dc->st.bitmap = static_cast<HBITMAP>(obj);
      dc->DropTextCairo();  // it holds the old bitmap's surface
      if (!b->stock) b->selected = true;
      break;
    }
    case Kind::kRegion: {
      // A region becomes the clip and takes no selection count; the result is the region type
      // code, not a previous handle.
      int r = SelectClipRgn(h, static_cast<HRGN>(obj));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(r));
    }
    default: return nullptr;
  }
  // Selecting the current object again leaves its count unchanged.
  if (old == obj) return old;
  AddSelection(obj);
  // This may destroy old if its delete was pending. The handle is still returned, but it no longer
  // resolves, and since ids are not reused it cannot name another object.
  if (old) RemoveSelection(old);
  return old;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  DC* dc = DcOf(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->st.pen;
    case OBJ_BRUSH: return dc->st.brush;
    case OBJ_FONT: return dc->st.font;
    case OBJ_BITMAP: return dc->st.bitmap;
    // Types without a slot in the DC state, such as regions, give null.
    default: return nullptr;
  }
}
