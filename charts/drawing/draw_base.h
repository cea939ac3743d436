// CDrawBase: what every drawing object has: colour, pen width, up to 100 anchors, its tool id
// and whether it may be drawn with anchors off screen; and the operations the store calls. The
// drawing classes derive from it and override what their shape needs.
//
// Anchors are (bar key, price); they become pixels only through the store's owner
// (IRectMapData) at every use, so an object follows its chart's scrolling and zooming.
//
// Thread safety: UI thread only, like the store that owns the objects.
#pragma once

#include <cstdint>
#include <string>

#include "charts/drawing/time_price_point.h"
#include "win32/types.h"

class CDrawObjMgr;
class IDataKeep;

class CDrawBase {
 public:
  static constexpr int kMaxPoints = 100;
  // Record buffers of the drawing files, in characters with the terminating 0.
  static constexpr size_t kNameChars = 64;      // names and the object count
  static constexpr size_t kNumberChars = 1024;  // the other numbers
  static constexpr size_t kTextChars = 10240;   // the text of a text object

  CDrawBase();
  virtual ~CDrawBase();
  CDrawBase(const CDrawBase&) = delete;
  CDrawBase& operator=(const CDrawBase&) = delete;

  // Draws the object; `region` is the owner's main price region.
  virtual void Draw(HDC hdc, const RECT& region, CDrawObjMgr& store) = 0;
  // True when pt lies on the object; *anchor gets the anchor within 6 pixels of pt, or -1.
  virtual bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) = 0;
  // Called once by the store after the type has been set.
  virtual void OnTypeSet() {}
  // Moves every anchor by a pixel offset, all or nothing: refused when a moved anchor would
  // leave the region (strictly inside it) or the bars.
  virtual void MoveBy(const POINT& offset, CDrawObjMgr& store);
  // Sets anchor `index` from a pixel strictly inside the region and over a bar; else keeps it.
  virtual void SetPoint(const POINT& pt, int index, CDrawObjMgr& store);
  virtual int GetPointCount() { return 2; }
  // The anchors the user places before the object is complete.
  virtual int GetPlacedCount() { return GetPointCount(); }
  // Derives computed anchors and says whether the current ones are acceptable.
  virtual bool CheckPoints(CDrawObjMgr&) { return true; }
  // Writes or reads the records after the name: colour, width, type, anchor count and the
  // anchors. False when a read record is missing, too long, or the anchor count is outside
  // 0-100 (the file is then damaged) or when a write fails.
  virtual bool Serialize(IDataKeep& file, bool write);
  // The text of a text object, or null for objects without one.
  virtual std::wstring* MutableText() { return nullptr; }

  // True when a valid anchor's bar is off screen (x < 0) or its price above the chart (y < 0)
  // while the object does not allow it.
  bool IsOffChart(CDrawObjMgr& store);
  // Inverts a 6 x 6 square at every valid anchor; drawing twice restores the picture.
  void DrawAnchors(HDC hdc, CDrawObjMgr& store);
  // Index of the first anchor within 6 pixels of pt, else -1.
  int HitAnchor(const POINT& pt, CDrawObjMgr& store);
  // A line in the object's colour; style 0 with the object's width, any other 1 pixel wide.
  void DrawStyledLine(HDC hdc, const POINT& a, const POINT& b, int style);
  // Text at (x, y), top-left, in the object's colour: 宋体 12, transparent background.
  void DrawLabel(HDC hdc, int x, int y, const std::wstring& text);

  // The shared record helpers, for classes that write records of their own.
  static bool ReadInt(IDataKeep& file, int32_t* value);
  static bool ReadInt64(IDataKeep& file, int64_t* value);
  static bool ReadDouble(IDataKeep& file, double* value);
  static bool WriteInt(IDataKeep& file, int64_t value);
  static bool WriteDouble(IDataKeep& file, double value);

  COLORREF Color() const { return m_color; }  // 0x00BBGGRR, used as it is for GDI
  void SetColor(COLORREF colour) { m_color = colour; }
  int32_t Width() const { return m_width; }
  void SetWidth(int32_t width) { m_width = width; }
  int32_t Type() const { return m_type; }
  void SetType(int32_t type) { m_type = type; }
  // The anchors placed so far (0 to kMaxPoints); Anchor(i) for i below kMaxPoints.
  int32_t AnchorCount() const { return m_count; }
  void SetAnchorCount(int32_t count) { m_count = count; }
  const TimePricePoint& Anchor(int i) const { return m_points[i]; }
  void SetAnchor(int i, const TimePricePoint& at) { m_points[i] = at; }
  bool AllowsOffX() const { return m_allowOffX != 0; }
  bool AllowsOffY() const { return m_allowOffY != 0; }

 protected:
  COLORREF m_color = 0x00FF0000;
  int32_t m_width = 1;
  TimePricePoint m_points[kMaxPoints];
  int32_t m_type = 0;
  int32_t m_count = 0;
  int32_t m_allowOffX = 0;
  int32_t m_allowOffY = 0;
};
