// GDI+ stand-in: the subset the program draws with, rendered by cairo. Angles are degrees,
// clockwise from +x; antialiasing follows the smoothing mode. Objects are plain C++ objects
// used by one thread at a time, as with GDI+.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

namespace Gdiplus {

// Declares the drawing types and how they fit together: colours and geometry feed brushes, pens,
// fonts, formats and paths, and Graphics takes those as read-only arguments to draw on a DC or an
// image. Setters store a value and report Ok, while getters with an output pointer refuse null
// with InvalidParameter. Constructors cannot return a Status, so an Image or a Graphics keeps one
// for GetLastStatus. Many overloads only convert their arguments and forward to one main version,
// which is where behaviour belongs.
typedef float REAL;
typedef DWORD ARGB;

// Ok is zero, so a Status used as a condition is true on failure.
enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  ObjectBusy = 4,
  InsufficientBuffer = 5,
  NotImplemented = 6,
  Win32Error = 7,
  WrongState = 8,
  Aborted = 9,
  FileNotFound = 10,
  ValueOverflow = 11,
  AccessDenied = 12,
  UnknownImageFormat = 13,
  FontFamilyNotFound = 14,
  FontStyleNotFound = 15,
  NotTrueTypeFont = 16,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};
typedef Status GpStatus;

// Font::PixelSize converts points and inches at 96 dpi and takes a size in the other units as
// pixels.
enum Unit { UnitWorld = 0, UnitDisplay = 1, UnitPixel = 2, UnitPoint = 3, UnitInch = 4 };
enum SmoothingMode {
  SmoothingModeInvalid = -1,
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
};
enum TextRenderingHint {
  TextRenderingHintSystemDefault = 0,
  TextRenderingHintSingleBitPerPixelGridFit = 1,
  TextRenderingHintSingleBitPerPixel = 2,
  TextRenderingHintAntiAliasGridFit = 3,
  TextRenderingHintAntiAlias = 4,
  TextRenderingHintClearTypeGridFit = 5,
};
enum InterpolationMode {
  InterpolationModeDefault = 0,
  InterpolationModeLowQuality = 1,
  InterpolationModeHighQuality = 2,
  InterpolationModeBilinear = 3,
  InterpolationModeBicubic = 4,
  InterpolationModeNearestNeighbor = 5,
  InterpolationModeHighQualityBilinear = 6,
  InterpolationModeHighQualityBicubic = 7,
};
enum PixelOffsetMode { PixelOffsetModeDefault = 0, PixelOffsetModeHighSpeed = 1, PixelOffsetModeHighQuality = 2, PixelOffsetModeNone = 3, PixelOffsetModeHalf = 4 };
// How SetClip joins a new shape with the current clip. Replace is its default, so narrowing an
// existing clip needs Intersect or IntersectClip.
enum CombineMode { CombineModeReplace = 0, CombineModeIntersect = 1, CombineModeUnion = 2, CombineModeXor = 3, CombineModeExclude = 4 };
// Pen::DashLengths turns the fixed styles into on and off lengths. The custom style reads the
// pattern stored in the pen, and SetDashPattern selects that style by itself.
enum DashStyle { DashStyleSolid = 0, DashStyleDash = 1, DashStyleDot = 2, DashStyleDashDot = 3, DashStyleDashDotDot = 4, DashStyleCustom = 5 };
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2 };
enum LineJoin { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2 };
enum FillMode { FillModeAlternate = 0, FillModeWinding = 1 };
// Bit flags: bold 1 and italic 2 combine to BoldItalic 3, and adding underline gives 7. Test
// single bits, as Font::ToLogFont does, and do not compare whole values.
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleBoldItalic = 3, FontStyleUnderline = 4, FontStyleStrikeout = 8 };
enum StringAlignment { StringAlignmentNear = 0, StringAlignmentCenter = 1, StringAlignmentFar = 2 };
enum StringTrimming { StringTrimmingNone = 0, StringTrimmingCharacter = 1, StringTrimmingWord = 2, StringTrimmingEllipsisCharacter = 3, StringTrimmingEllipsisWord = 4, StringTrimmingEllipsisPath = 5 };
// Bit flags joined with |; GenericTypographic uses LineLimit and NoClip, which together are
// 0x6000.
enum StringFormatFlags {
  StringFormatFlagsMeasureTrailingSpaces = 0x00000800,
  StringFormatFlagsNoWrap = 0x00001000,
  StringFormatFlagsLineLimit = 0x00002000,
  StringFormatFlagsNoClip = 0x00004000,
};
enum LinearGradientMode { LinearGradientModeHorizontal = 0, LinearGradientModeVertical = 1, LinearGradientModeForwardDiagonal = 2, LinearGradientModeBackwardDiagonal = 3 };
typedef INT PixelFormat;
#define PixelFormat32bppARGB 0x0026200A
#define PixelFormat32bppPARGB 0x000E200B
#define PixelFormat32bppRGB 0x00022009
#define PixelFormat24bppRGB 0x00021808

// GdiplusStartup requires a non-null pointer to this but reads none of the fields.
struct GdiplusStartupInput {
  uint32_t GdiplusVersion = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};
struct GdiplusStartupOutput {
  void* NotificationHook = nullptr;
  void* NotificationUnhook = nullptr;
};
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// An ARGB colour (alpha in the top byte).
class Color {
 public:
  // Opaque black, not transparent. A Pen made from a null brush ends up with this colour.
  Color() : argb_(0xFF000000u) {}
  Color(BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(255, r, g, b)) {}
  Color(BYTE a, BYTE r, BYTE g, BYTE b) : argb_(MakeARGB(a, r, g, b)) {}
  // Being implicit, this lets the named constants below and raw ARGB numbers be passed wherever a
  // Color is expected. The number carries its own alpha, so 0x00FF0000 is fully transparent red.
  Color(ARGB argb) : argb_(argb) {}  // NOLINT: implicit as in GDI+
  // The shift brings the wanted byte to the bottom and the cast drops the rest: 0x80FF4000 gives
  // alpha 0x80, red 0xFF, green 0x40 and blue 0.
  BYTE GetA() const { return static_cast<BYTE>(argb_ >> 24); }
  BYTE GetR() const { return static_cast<BYTE>(argb_ >> 16); }
  BYTE GetG() const { return static_cast<BYTE>(argb_ >> 8); }
  BYTE GetB() const { return static_cast<BYTE>(argb_); }
  BYTE GetAlpha() const { return GetA(); }
  BYTE GetRed() const { return GetR(); }
  BYTE GetGreen() const { return GetG(); }
  BYTE GetBlue() const { return GetB(); }
  ARGB GetValue() const { return argb_; }
  void SetValue(ARGB argb) { argb_ = argb; }
  // A COLORREF keeps red in its low byte and has no alpha, so the bytes are reordered and alpha
  // becomes 255: 0x000000FF turns into 0xFFFF0000.
  void SetFromCOLORREF(COLORREF c) { argb_ = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
  // Alpha is lost here, so a round trip through COLORREF only preserves opaque colours.
  COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
  static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
    // Each byte is widened to ARGB before the shift. Left as a BYTE it would be promoted to int,
    // and an alpha of 128 or more shifted by 24 would not fit in that type.
    return (static_cast<ARGB>(a) << 24) | (static_cast<ARGB>(r) << 16) | (static_cast<ARGB>(g) << 8) | b;
  }
  // Green is the half-bright 0x80 shade, not full green, and Transparent is white with alpha 0.
  // The ARGB base type holds values above the range of a signed int.
  enum : ARGB {
    Black = 0xFF000000u,
    White = 0xFFFFFFFFu,
    Red = 0xFFFF0000u,
    Green = 0xFF008000u,
    Blue = 0xFF0000FFu,
    Gray = 0xFF808080u,
    Transparent = 0x00FFFFFFu,
  };

 private:
  ARGB argb_;
};

struct PointF {
  PointF() : X(0), Y(0) {}
  PointF(REAL x, REAL y) : X(x), Y(y) {}
  REAL X, Y;
};
struct Point {
  Point() : X(0), Y(0) {}
  Point(INT x, INT y) : X(x), Y(y) {}
  INT X, Y;
};
struct SizeF {
  SizeF() : Width(0), Height(0) {}
  SizeF(REAL w, REAL h) : Width(w), Height(h) {}
  REAL Width, Height;
};
// Stored as a corner and a size, so moving X also moves the right edge. Code that has two edges
// must pass their difference as the width.
struct RectF {
  RectF() : X(0), Y(0), Width(0), Height(0) {}
  RectF(REAL x, REAL y, REAL w, REAL h) : X(x), Y(y), Width(w), Height(h) {}
  REAL GetLeft() const { return X; }
  REAL GetTop() const { return Y; }
  REAL GetRight() const { return X + Width; }
  REAL GetBottom() const { return Y + Height; }
  // A negative size counts as empty, as does zero in just one direction.
  BOOL IsEmptyArea() const { return Width <= 0 || Height <= 0; }
  REAL X, Y, Width, Height;
};
// The right edge is X + Width, not the last column inside: X 10 and Width 5 give 15. Overloads
// taking a Rect often convert it to RectF and forward.
struct Rect {
  Rect() : X(0), Y(0), Width(0), Height(0) {}
  Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
  INT GetLeft() const { return X; }
  INT GetTop() const { return Y; }
  INT GetRight() const { return X + Width; }
  INT GetBottom() const { return Y + Height; }
  INT X, Y, Width, Height;
};

// Base of the fill styles; a brush is read, never changed, by the drawing calls.
class Brush {
 public:
  // The virtual destructor lets a brush be deleted through a Brush pointer. It also makes the type
  // polymorphic, without which the dynamic_cast in the Pen constructor would not compile.
  virtual ~Brush() = default;
  Status GetLastStatus() const { return Ok; }

 protected:
  // Protected, so only a derived fill style can be created.
  Brush() = default;
};

// Fills with one colour, alpha included.
class SolidBrush : public Brush {
 public:
  explicit SolidBrush(const Color& c) : color_(c) {}
  Status GetColor(Color* c) const {
    if (!c) return InvalidParameter;
    *c = color_;
    return Ok;
  }
  Status SetColor(const Color& c) {
    color_ = c;
    return Ok;
  }

 private:
  Color color_;
};

// Fills with a two-colour gradient along a line, padded beyond its ends.
class LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& c1, const Color& c2)
      : p1_(p1), p2_(p2), c1_(c1), c2_(c2) {}
  // Whole-number end points are widened to float; beyond about 16.7 million a float can no longer
  // hold every integer.
  LinearGradientBrush(const Point& p1, const Point& p2, const Color& c1, const Color& c2)
      : p1_(static_cast<REAL>(p1.X), static_cast<REAL>(p1.Y)), p2_(static_cast<REAL>(p2.X), static_cast<REAL>(p2.Y)), c1_(c1), c2_(c2) {}
  // Derives the gradient line from the rectangle's corners; the rectangle itself is not kept.
  LinearGradientBrush(const RectF& r, const Color& c1, const Color& c2, LinearGradientMode mode);
  LinearGradientBrush(const Rect& r, const Color& c1, const Color& c2, LinearGradientMode mode)
      : LinearGradientBrush(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width), static_cast<REAL>(r.Height)), c1, c2, mode) {}
  // The array must have room for two colours. The start colour comes first, and Pen relies on that
  // order when it takes element 0.
  Status GetLinearColors(Color* colors) const {
    if (!colors) return InvalidParameter;
    colors[0] = c1_;
    colors[1] = c2_;
    return Ok;
  }
  PointF start() const { return p1_; }
  PointF end() const { return p2_; }

 private:
  // p1_ belongs with c1_ and p2_ with c2_; swapping one pair alone reverses the gradient.
  PointF p1_, p2_;
  Color c1_, c2_;
};

// Outline style: colour, width, dash pattern (in widths), caps and joins.
class Pen {
 public:
  Pen(const Color& c, REAL width = 1.0f) : color_(c), width_(width) {}
  // Copies a colour out of the brush and keeps no pointer, so the brush may be changed or
  // destroyed afterwards without affecting the pen.
  Pen(const Brush* brush, REAL width = 1.0f);
  // Leaves the stored pattern alone, so going from custom to dash and back to custom brings the
  // earlier pattern back.
  Status SetDashStyle(DashStyle s) {
    dash_ = s;
    return Ok;
  }
  DashStyle GetDashStyle() const { return dash_; }
  // Takes 1 to 64 lengths, all above zero, copies them and switches the pen to the custom style.
  Status SetDashPattern(const REAL* pattern, INT count);
  Status SetColor(const Color& c) {
    color_ = c;
    return Ok;
  }
  Status GetColor(Color* c) const {
    if (!c) return InvalidParameter;
    *c = color_;
    return Ok;
  }
  Status SetWidth(REAL w) {
    width_ = w;
    return Ok;
  }
  REAL GetWidth() const { return width_; }
  Status SetLineCap(LineCap start, LineCap end, INT) {
    cap_ = start;
    (void)end;
    return Ok;
  }
  Status SetStartCap(LineCap c) {
    cap_ = c;
    return Ok;
  }
  Status SetEndCap(LineCap c) {
    cap_ = c;
    return Ok;
  }
  Status SetLineJoin(LineJoin j) {
    join_ = j;
    return Ok;
  }
  Status GetLastStatus() const { return Ok; }

  // Dash lengths in multiples of the width; empty for solid.
  std::vector<REAL> DashLengths() const;
  LineCap cap() const { return cap_; }
  LineJoin join() const { return join_; }

 private:
  Color color_;
  REAL width_;
  DashStyle dash_ = DashStyleSolid;
  // Read only while dash_ is DashStyleCustom.
  std::vector<REAL> pattern_;
  LineCap cap_ = LineCapFlat;
  LineJoin join_ = LineJoinMiter;
};

// A face name; every family maps to the CJK fonts the GDI layer uses.
class FontFamily {
 public:
  // Gets the name from the member initialiser below, whereas passing a null name to the other
  // constructor leaves the name empty.
  FontFamily() = default;
  explicit FontFamily(const WCHAR* name, void* collection = nullptr);
  Status GetFamilyName(WCHAR name[LF_FACESIZE], LANGID language = 0) const;
  BOOL IsAvailable() const { return TRUE; }
  Status GetLastStatus() const { return Ok; }
  // Returns one shared instance on each call; the caller does not own it.
  static const FontFamily* GenericSansSerif();
  static const FontFamily* GenericSerif();
  const std::wstring& name() const { return name_; }

 private:
  std::wstring name_ = L"Microsoft YaHei";
};

// A face, size, unit and style; text is laid out by the GDI text engine (box fonts in tests).
class Font {
 public:
  // Takes the font currently selected into the DC, so select it before constructing. Later
  // selections do not change this object.
  explicit Font(HDC dc);
  Font(HDC dc, const LOGFONTW* lf);
  Font(HDC dc, HFONT font);
  // The size is in points unless a unit is given: 9 means 12 px, while 9 with UnitPixel stays 9
  // px.
  Font(const WCHAR* family, REAL em_size, INT style = FontStyleRegular, Unit unit = UnitPoint, void* collection = nullptr);
  Font(const FontFamily* family, REAL em_size, INT style = FontStyleRegular, Unit unit = UnitPoint);
  REAL GetSize() const { return size_; }
  Unit GetUnit() const { return unit_; }
  INT GetStyle() const { return style_; }
  Status GetFamily(FontFamily* family) const;
  REAL GetHeight(REAL dpi) const;
  Status GetLogFontW(void* graphics, LOGFONTW* lf) const;
  BOOL IsAvailable() const { return TRUE; }
  Status GetLastStatus() const { return Ok; }

  // The em size in pixels and the LOGFONT used for text layout.
  REAL PixelSize() const;
  // Rounds the em to a whole pixel and reduces the weight to normal or bold, so a semibold LOGFONT
  // comes back as bold.
  LOGFONTW ToLogFont() const;

 private:
  std::wstring family_;
  // Meaningful only together with unit_. Use PixelSize for layout and not this value: 12 here may
  // be 12 px or, in points, 16 px.
  REAL size_ = 12;
  INT style_ = FontStyleRegular;
  Unit unit_ = UnitPoint;
};

// Alignment, wrapping, clipping and trimming of DrawString and MeasureString.
class StringFormat {
 public:
  // Not explicit, so a bare flags value converts to a format. Alignment starts at near on both
  // axes and trimming at character.
  StringFormat(INT flags = 0, LANGID language = 0) : flags_(flags) { (void)language; }
  Status SetAlignment(StringAlignment a) {
    align_ = a;
    return Ok;
  }
  Status SetLineAlignment(StringAlignment a) {
    line_align_ = a;
    return Ok;
  }
  Status SetFormatFlags(INT flags) {
    flags_ = flags;
    return Ok;
  }
  Status SetTrimming(StringTrimming t) {
    trimming_ = t;
    return Ok;
  }
  StringAlignment GetAlignment() const { return align_; }
  StringAlignment GetLineAlignment() const { return line_align_; }
  INT GetFormatFlags() const { return flags_; }
  StringTrimming GetTrimming() const { return trimming_; }
  // The caller owns the copy and must delete it. Cloning is the way to adjust a generic format, as
  // those are shared and returned as const.
  StringFormat* Clone() const { return new StringFormat(*this); }
  // Unlike GenericDefault, this one has no trimming and sets the line-limit and no-clip flags.
  static const StringFormat* GenericTypographic();
  static const StringFormat* GenericDefault();

 private:
  INT flags_ = 0;
  StringAlignment align_ = StringAlignmentNear;
  StringAlignment line_align_ = StringAlignmentNear;
  StringTrimming trimming_ = StringTrimmingCharacter;
};

// A path as a list of figures of line and cubic segments, in float coordinates.
class GraphicsPath {
 public:
  explicit GraphicsPath(FillMode mode = FillModeAlternate) : fill_mode_(mode) {}
  // Continues an open figure: after a line ending at (5, 5), adding (9, 9) to (12, 9) also draws
  // the join from (5, 5) to (9, 9). Call StartFigure first to avoid the join.
  Status AddLine(REAL x1, REAL y1, REAL x2, REAL y2);
  Status AddLine(const PointF& a, const PointF& b) { return AddLine(a.X, a.Y, b.X, b.Y); }
  Status AddLines(const PointF* pts, INT count);
  Status AddRectangle(const RectF& r);
  Status AddRectangle(const Rect& r) { return AddRectangle(RectF(static_cast<REAL>(r.X), static_cast<REAL>(r.Y), static_cast<REAL>(r.Width), static_cast<REAL>(r.Height))); }
  Status AddEllipse(REAL x, REAL y, REAL w, REAL h);
  Status AddEllipse(const RectF& r) { return AddEllipse(r.X, r.Y, r.Width, r.Height); }
  // The angles apply to the ellipse inscribed in the box. Sweeps are limited to one turn either
  // way, and a zero or negative box size is refused.
  Status AddArc(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status AddPie(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status AddPolygon(const PointF* pts, INT count);
  Status AddBezier(const PointF& p1, const PointF& c1, const PointF& c2, const PointF& p2);
  // Passes through all the points, of which there must be at least two. A higher tension value
  // moves the control points further out and makes rounder bends.
  Status AddCurve(const PointF* pts, INT count, REAL tension = 0.5f);
  // Lays the text out from the origin with no width or height limit.
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL em_size,
                   const PointF& origin, const StringFormat* format);
  Status AddString(const WCHAR* text, INT length, const FontFamily* family, INT style, REAL em_size,
                   const RectF& layout, const StringFormat* format);
  // Adds no operation; it only makes the next point begin a new figure, leaving the previous one
  // open.
  Status StartFigure();
  Status CloseFigure();
  Status Reset();
  // The box covers the path's own extents, widened on each side by half the pen width when a pen
  // is given. An empty path gives an all-zero rectangle.
  Status GetBounds(RectF* bounds, const void* matrix = nullptr, const Pen* pen = nullptr) const;
  FillMode GetFillMode() const { return fill_mode_; }
  Status SetFillMode(FillMode m) {
    fill_mode_ = m;
    return Ok;
  }
  INT GetPointCount() const;
  Status GetLastStatus() const { return Ok; }

  // The kind fixes how many entries of Op::p are in use: one for a move or a line, three for a
  // curve (two controls, then the end), none for a close.
  enum class OpKind { kMove, kLine, kCurve, kClose };
  // Unused points are zero, thanks to the default constructor of PointF, and must not be read as
  // coordinates.
  struct Op {
    OpKind kind;
    PointF p[3];
  };
  // Refers to the live list, so adding to the path or resetting it invalidates iterators held by
  // the caller.
  const std::vector<Op>& ops() const { return ops_; }
  // Appends a cubic segment from the current point.
  void CurveTo(const PointF& c1, const PointF& c2, const PointF& end);

 private:
  // Records a move when no figure is open and a line otherwise. Adders use it for their first
  // point, which keeps drawing operations from coming before a move.
  void LineTo(const PointF& p);
  std::vector<Op> ops_;
  // True from the first point of a figure until StartFigure, CloseFigure or Reset. It starts
  // false, so the first point of a new path is a move.
  bool figure_open_ = false;
  // Reset clears the operations but keeps this mode.
  FillMode fill_mode_;
};

// Pixels decoded from a file or memory (premultiplied ARGB32); Status tells why a load failed.
class Image {
 public:
  explicit Image(const WCHAR* file, BOOL use_icm = FALSE);
  // Virtual, so that a Bitmap can be deleted through an Image pointer.
  virtual ~Image();
  // The pixels sit behind a raw pointer, so a member-wise copy would leave two images sharing one
  // surface.
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;
  static Image* FromFile(const WCHAR* file, BOOL use_icm = FALSE);
  UINT GetWidth() const { return static_cast<UINT>(width_); }
  UINT GetHeight() const { return static_cast<UINT>(height_); }
  // A fixed answer: a different format passed to the Bitmap constructor does not show here.
  PixelFormat GetPixelFormat() const { return PixelFormat32bppARGB; }
  Status GetLastStatus() const { return status_; }
  const std::string& tag() const { return tag_; }
  void set_tag(const std::string& tag) { tag_ = tag; }

  // Internal: the cairo image surface holding the pixels (premultiplied ARGB32), or null.
  void* surface() const { return surface_; }

 protected:
  // For derived classes, which start with no surface, a size of 0 by 0 and status Ok, and then
  // fill the members in themselves.
  Image() = default;
  bool Allocate(int width, int height);
  bool LoadBytes(const uint8_t* data, size_t size);
  // Typed as void so that users of this header need no cairo include; cast it back to a cairo
  // surface before use.
  void* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  Status status_ = Ok;
  std::string tag_;
};

// An image that can also be created empty, from an HBITMAP, and read or written per pixel.
class Bitmap : public Image {
 public:
  Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
  explicit Bitmap(const WCHAR* file, BOOL use_icm = FALSE);
  Bitmap(HBITMAP bitmap, HPALETTE palette);
  // Hides Image::FromFile, so Bitmap::FromFile yields a Bitmap pointer without a cast.
  static Bitmap* FromFile(const WCHAR* file, BOOL use_icm = FALSE);
  static Bitmap* FromMemory(const void* data, size_t size, const std::string& tag = "memory");
  static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
  Status GetPixel(INT x, INT y, Color* color) const;
  Status SetPixel(INT x, INT y, const Color& color);
  Status GetHBITMAP(const Color& background, HBITMAP* out) const;

 private:
  // Private, so an empty object can only be made from inside the class, for example by its static
  // factories.
  Bitmap() = default;
};

// Draws on a DC or an image. Each call resolves its target, so a Graphics on a window DC
// follows the window's surface. Every call is recorded when a recorder is alive.
class Graphics {
 public:
  explicit Graphics(HDC dc);
  explicit Graphics(Image* image);
  // Must be defined where State is complete, because destroying the unique_ptr needs the full
  // type.
  ~Graphics();
  // Copying is ruled out by the sole ownership of state_ as well; pass a Graphics by reference or
  // pointer.
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  // The caller owns the returned object and has to delete it.
  static Graphics* FromHDC(HDC dc) { return new Graphics(dc); }
  static Graphics* FromImage(Image* image) { return new Graphics(image); }
  Status GetLastStatus() const { return status_; }

  // The mode setters only record a value and do not touch the target.
  Status SetSmoothingMode(SmoothingMode m) {
    smoothing_ = m;
    return Ok;
  }
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status SetTextRenderingHint(TextRenderingHint h) {
    text_hint_ = h;
    return Ok;
  }
  Status SetInterpolationMode(InterpolationMode m) {
    interpolation_ = m;
    return Ok;
  }
  Status SetPixelOffsetMode(PixelOffsetMode m) {
    pixel_offset_ = m;
    return Ok;
  }
  Status SetPageUnit(Unit) { return Ok; }
  Status TranslateTransform(REAL dx, REAL dy);
  Status ScaleTransform(REAL sx, REAL sy);
  Status RotateTransform(REAL degrees);
  Status ResetTransform();

  Status SetClip(const RectF& r, CombineMode mode = CombineModeReplace);
  Status SetClip(const Rect& r, CombineMode mode = CombineModeReplace);
  Status SetClip(const GraphicsPath* path, CombineMode mode = CombineModeReplace);
  // Can only shrink the clip, whereas a plain SetClip discards the previous one.
  Status IntersectClip(const RectF& r) { return SetClip(r, CombineModeIntersect); }
  Status ResetClip();
  Status GetClipBounds(RectF* out) const;

  Status Clear(const Color& c);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillRectangle(const Brush* brush, const RectF& r) { return FillRectangle(brush, r.X, r.Y, r.Width, r.Height); }
  Status FillRectangle(const Brush* brush, const Rect& r);
  // All-integer arguments land here and go through the Rect version. A mix of int and float, or
  // plain doubles, matches neither this nor the REAL overload better, so such a call does not
  // compile.
  Status FillRectangle(const Brush* brush, INT x, INT y, INT w, INT h) { return FillRectangle(brush, Rect(x, y, w, h)); }
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawRectangle(const Pen* pen, const RectF& r) { return DrawRectangle(pen, r.X, r.Y, r.Width, r.Height); }
  Status DrawRectangle(const Pen* pen, const Rect& r);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT w, INT h) { return DrawRectangle(pen, Rect(x, y, w, h)); }
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL w, REAL h);
  Status FillEllipse(const Brush* brush, const RectF& r) { return FillEllipse(brush, r.X, r.Y, r.Width, r.Height); }
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL w, REAL h);
  Status DrawEllipse(const Pen* pen, const RectF& r) { return DrawEllipse(pen, r.X, r.Y, r.Width, r.Height); }
  Status FillPie(const Brush* brush, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status FillPie(const Brush* brush, const RectF& r, REAL start, REAL sweep) { return FillPie(brush, r.X, r.Y, r.Width, r.Height, start, sweep); }
  Status DrawPie(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status DrawPie(const Pen* pen, const RectF& r, REAL start, REAL sweep) { return DrawPie(pen, r.X, r.Y, r.Width, r.Height, start, sweep); }
  Status DrawArc(const Pen* pen, REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep);
  Status DrawArc(const Pen* pen, const RectF& r, REAL start, REAL sweep) { return DrawArc(pen, r.X, r.Y, r.Width, r.Height, start, sweep); }
  // The default mode is alternate, which leaves areas covered an even number of times unfilled;
  // pass winding to fill the overlaps of a figure that turns one way.
  Status FillPolygon(const Brush* brush, const PointF* pts, INT count, FillMode mode = FillModeAlternate);
  Status FillPolygon(const Brush* brush, const Point* pts, INT count, FillMode mode = FillModeAlternate);
  Status DrawPolygon(const Pen* pen, const PointF* pts, INT count);
  Status DrawPolygon(const Pen* pen, const Point* pts, INT count);
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, const PointF& a, const PointF& b) { return DrawLine(pen, a.X, a.Y, b.X, b.Y); }
  // Widens to float and forwards, so integer and float lines share one implementation.
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) {
    return DrawLine(pen, static_cast<REAL>(x1), static_cast<REAL>(y1), static_cast<REAL>(x2), static_cast<REAL>(y2));
  }
  Status DrawLines(const Pen* pen, const PointF* pts, INT count);
  Status DrawLines(const Pen* pen, const Point* pts, INT count);
  Status DrawCurve(const Pen* pen, const PointF* pts, INT count, REAL tension = 0.5f);
  Status DrawCurve(const Pen* pen, const Point* pts, INT count, REAL tension = 0.5f);
  Status DrawBezier(const Pen* pen, const PointF& p1, const PointF& c1, const PointF& c2, const PointF& p2);
  Status FillPath(const Brush* brush, const GraphicsPath* path);
  Status DrawPath(const Pen* pen, const GraphicsPath* path);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, INT x, INT y) { return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y)); }
  Status DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h);
  Status DrawImage(Image* image, INT x, INT y, INT w, INT h) {
    return DrawImage(image, static_cast<REAL>(x), static_cast<REAL>(y), static_cast<REAL>(w), static_cast<REAL>(h));
  }
  Status DrawImage(Image* image, const RectF& dest) { return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height); }
  // The integer members select the INT overload above, which converts them to float.
  Status DrawImage(Image* image, const Rect& dest) { return DrawImage(image, dest.X, dest.Y, dest.Width, dest.Height); }
  // The destination comes first, then the source area as a corner and a size, not as two corners.
  Status DrawImage(Image* image, const RectF& dest, REAL sx, REAL sy, REAL sw, REAL sh, Unit unit,
                   const void* attributes = nullptr);
  Status DrawImage(Image* image, const Rect& dest, INT sx, INT sy, INT sw, INT sh, Unit unit,
                   const void* attributes = nullptr);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                    const StringFormat* format, const Brush* brush);
  // Beware of the argument order: this version has no format, and the next one puts the format
  // before the brush.
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                    const Brush* brush);
  Status DrawString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                    const StringFormat* format, const Brush* brush);
  // The two counts are optional and default to null for callers that only need the bounds.
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const RectF& layout,
                       const StringFormat* format, RectF* bounds, INT* chars_fitted = nullptr,
                       INT* lines_filled = nullptr) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* bounds) const;
  Status MeasureString(const WCHAR* text, INT length, const Font* font, const PointF& origin,
                       RectF* bounds) const;
  // Returns the stored DC itself, not a new one, so ReleaseHDC has nothing to undo.
  HDC GetHDC() { return dc_; }
  void ReleaseHDC(HDC) {}

  // Only declared here, so its contents can change without affecting code that includes this
  // header.
  struct State;  // internal

 private:
  HDC dc_ = nullptr;
  Image* image_ = nullptr;
  Status status_ = Ok;
  SmoothingMode smoothing_ = SmoothingModeDefault;
  TextRenderingHint text_hint_ = TextRenderingHintSystemDefault;
  InterpolationMode interpolation_ = InterpolationModeDefault;
  PixelOffsetMode pixel_offset_ = PixelOffsetModeDefault;
  std::unique_ptr<State> state_;
};

}  // namespace Gdiplus
