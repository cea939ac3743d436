// Drawing classes and a chart for the store's tests (and the file fuzzer): objects of 1, 2, 3
// and 100 anchors and a text object, over a chart of 28 bars 10 pixels wide whose prices run
// 0 at y = 300 to 30 at y = 0.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "charts/drawing/data_keep.h"
#include "charts/drawing/draw_base.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/draw_tools.h"
#include "win32/wingdi.h"

// A polyline through its anchors; hit anywhere in their bounding box widened by 3 pixels.
class TestDrawObject : public CDrawBase {
 public:
  TestDrawObject(int points, int placed) : points_(points), placed_(placed) {}
  void Draw(HDC hdc, const RECT&, CDrawObjMgr& store) override {
    for (int i = 1; i < m_count; ++i) DrawStyledLine(hdc, Pixel(i - 1, store), Pixel(i, store), PS_SOLID);
  }
  bool HitTest(const POINT& pt, int* anchor, CDrawObjMgr& store) override {
    *anchor = HitAnchor(pt, store);
    if (*anchor >= 0) return true;
    if (m_count < 1) return false;
    RECT box{Pixel(0, store).x, Pixel(0, store).y, Pixel(0, store).x, Pixel(0, store).y};
    for (int i = 1; i < m_count; ++i) {
      const POINT p = Pixel(i, store);
      box = RECT{std::min<LONG>(box.left, p.x), std::min<LONG>(box.top, p.y), std::max<LONG>(box.right, p.x),
                 std::max<LONG>(box.bottom, p.y)};
    }
    return pt.x >= box.left - 3 && pt.x <= box.right + 3 && pt.y >= box.top - 3 && pt.y <= box.bottom + 3;
  }
  int GetPointCount() override { return points_; }
  int GetPlacedCount() override { return placed_; }

 protected:
  POINT Pixel(int i, CDrawObjMgr& store) {
    return POINT{store.owner()->TimeToX(m_points[i].time), store.owner()->PriceToY(m_points[i].price)};
  }

 private:
  int points_;
  int placed_;
};

// A one-anchor object with a text record after the common ones.
class TestTextObject : public TestDrawObject {
 public:
  TestTextObject() : TestDrawObject(1, 1) {}
  std::wstring* MutableText() override { return &text_; }
  bool Serialize(IDataKeep& file, bool write) override {
    if (!CDrawBase::Serialize(file, write)) return false;
    if (write) return file.WriteRecord(text_);
    std::wstring buf(kTextChars, L'\0');
    if (!file.ReadRecord(&buf[0], kTextChars)) return false;
    text_ = buf.c_str();
    return true;
  }

 private:
  std::wstring text_;
};

// Tools 1 (one anchor), 21 (segment), 23 (three anchors), 54 (text) and 59 (free polyline).
inline void RegisterTestDrawObjects() {
  SetDrawObjectCreator(1, []() -> std::unique_ptr<CDrawBase> { return std::make_unique<TestDrawObject>(1, 1); });
  SetDrawObjectCreator(21, []() -> std::unique_ptr<CDrawBase> { return std::make_unique<TestDrawObject>(2, 2); });
  SetDrawObjectCreator(23, []() -> std::unique_ptr<CDrawBase> { return std::make_unique<TestDrawObject>(3, 3); });
  SetDrawObjectCreator(54, []() -> std::unique_ptr<CDrawBase> { return std::make_unique<TestTextObject>(); });
  SetDrawObjectCreator(59, []() -> std::unique_ptr<CDrawBase> {
    return std::make_unique<TestDrawObject>(CDrawBase::kMaxPoints, CDrawBase::kMaxPoints);
  });
}

inline void ClearTestDrawObjects() {
  for (int id : {1, 21, 23, 54, 59}) SetDrawObjectCreator(id, nullptr);
}

// Bar i (0-27) spans x 10i..10i+9 and has the key (20240101 + i) x 10000.
class FakeChart : public IRectMapData {
 public:
  static constexpr int kBars = 28;
  static int64_t Key(int bar) { return (20240101LL + bar) * 10000; }
  static int X(int bar) { return bar * 10 + 5; }
  static int Y(double price) { return static_cast<int>(300 - price * 10); }

  int TimeToX(int64_t time) override {
    const int64_t bar = time / 10000 - 20240101;
    if (time % 10000 != 0 || bar < 0 || bar >= kBars) return -1;
    return X(static_cast<int>(bar));
  }
  int64_t XToTime(int x) override { return x < 0 || x >= kBars * 10 ? 0 : Key(x / 10); }
  int BarsBetween(int x1, int x2) override { return x1 / 10 - x2 / 10; }
  int PriceToY(double price) override { return Y(price); }
  int PriceToYLinear(double price) override { return Y(price); }
  double YToPrice(int y) override { return (300 - y) / 10.0; }
  void Invalidate(const RECT*) override { ++invalidations; }
  HWND GetHWND() override { return nullptr; }
  void OnDrawToolBarClosed(int) override {}

  int invalidations = 0;
};

class FakeToolBar : public IDrawToolBar {
 public:
  bool IsToolBarVisible() override { return visible; }
  void UpdateColorWidthBtn() override { ++updates; }
  bool visible = true;
  int updates = 0;
};
