// libFuzzer target: any bytes as a drawing file, read by the real drawing classes, are loaded
// or set aside, never a crash; what loads is drawn once over a small chart.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include <unistd.h>

#include "charts/drawing/draw_classes.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/tests/test_draw_objects.h"
#include "win32/wingdi.h"

namespace {

// The test chart with its price mapping held to pixels: file prices may be any double.
class BoundedChart : public FakeChart {
 public:
  int PriceToY(double price) override { return Held(300 - price * 10); }
  int PriceToYLinear(double price) override { return Held(300 - price * 10); }

 private:
  static int Held(double y) { return !(y > -1e6) ? -1000000 : (y > 1e6 ? 1000000 : static_cast<int>(y)); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/qrvl_draw_objects_fuzz_XXXXXX";
    return std::string(mkdtemp(tmpl));
  }();
  RegisterDrawObjectClasses();
  {
    std::ofstream out(dir + "/1_600000_0.draw", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  BoundedChart chart;
  CDrawObjMgr store;
  store.SetOwner(&chart);
  store.SetFolder(std::wstring(dir.begin(), dir.end()));
  store.SetFileWriter([](const std::wstring&, const std::string&) { return true; });
  store.SetStockPeriod(1, L"600000", 0);
  store.Draw(nullptr, RECT{0, 0, 280, 300});
  return 0;
}
