// CBaseLine: visibility changes connect and disconnect the feed, once per change; a reconnect
// always does both; hiding switches every chart's cross cursor off.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "charts/intraday/base_line.h"

namespace {

// Checks CBaseLine's visibility and reconnect logic by recording the virtual calls it makes.
// RecordingLine appends one letter per call; the table test plays each list of steps on a fresh
// line, then compares the string and the shared cross-cursor flag. The second test checks the
// starting state and the stored owner.
class RecordingLine : public CBaseLine {
 public:
  bool OnConnect() override {
    calls += "C";
    return true;
  }
  bool OnDisConnect() override {
    calls += "D";
    return true;
  }
  void OnVisibleHook(bool visible) override { calls += visible ? "h" : "H"; }
  std::string calls;  // C connect, D disconnect, h/H hook with shown/hidden
};

// kHide goes through OnVisible, which reports a change; kSetHidden only sets the flag, so a kHide
// after it finds nothing to change and records nothing.
enum class LineOp { kShow, kHide, kReConnect, kSetHidden };

TEST(BaseLineTest, VisibilityAndReconnectDriveTheFeed) {
  using K = LineOp;
  struct Case {
    const char* name;
    std::vector<K> steps;
    // Order counts: hide then show gives "HDhC", the hook before the feed call both ways.
    std::string calls;
    bool cross_after;  // the cross cursor was on before the steps
  } cases[] = {
      {"shown again does nothing", {K::kShow, K::kShow}, "", true},
      {"hide once", {K::kHide}, "HD", false},
      {"hide twice: one disconnect", {K::kHide, K::kHide}, "HD", false},
      {"hide then show", {K::kHide, K::kShow}, "HDhC", false},
      {"flag only, then hide: nothing", {K::kSetHidden, K::kHide}, "", true},
      {"reconnect while shown", {K::kReConnect}, "DC", true},
      {"reconnect while hidden", {K::kSetHidden, K::kReConnect}, "DC", true},
      {"hidden by flag, shown by owner", {K::kSetHidden, K::kShow}, "hC", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLine line;
    // Static, so a case that hides would leave it false for the next one.
    CBaseLine::s_bCrossCursorOn = true;
    for (K k : c.steps) {
      switch (k) {
        case K::kShow: line.OnVisible(true); break;
        case K::kHide: line.OnVisible(false); break;
        case K::kReConnect: line.ReConnect(); break;
        case K::kSetHidden: line.SetVisible(false); break;
      }
    }
    EXPECT_EQ(c.calls, line.calls);
    EXPECT_EQ(c.cross_after, CBaseLine::s_bCrossCursorOn);
  }
  CBaseLine::s_bCrossCursorOn = false;
}

TEST(BaseLineTest, StartsShownWithTheOwnerFlagSetAndKeepsAPointerSizedOwner) {
  RecordingLine line;
  EXPECT_TRUE(line.GetVisible());
  EXPECT_TRUE(line.GetOwnerFlag());
  EXPECT_EQ(line.GetLineFlag(), 1);
  int handler = 0;
  // An owner field of 32 bits would cut this address short on a 64-bit build.
  line.SetOwner(reinterpret_cast<intptr_t>(&handler));
  EXPECT_EQ(&handler, reinterpret_cast<int*>(line.GetOwner()));
}

}  // namespace
