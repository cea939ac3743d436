// A label that sizes itself to its text keeps the width it measured while nothing it was
// measured with changes; each change below must give the width a fresh label measures.
#include <gtest/gtest.h>

#include <functional>

#include "platform/gdi.h"
#include "platform/testing/ui_test.h"

using namespace DuiLib;

namespace {

class LabelMeasureTest : public platform::testing::UiTest {
 protected:
  void TearDown() override {
    platform::gdi::SetBoxFontMode(true);
    UiTest::TearDown();
  }

  // What a label in the same state measures without anything kept from before.
  LONG FreshWidth(CLabelUI& like) {
    CLabelUI fresh;
    fresh.SetManager(&pm_, nullptr, false);
    fresh.SetFont(like.GetFont());
    fresh.SetShowHtml(like.IsShowHtml());
    fresh.SetTextPadding(like.GetTextPadding());
    fresh.SetText(like.GetText());
    fresh.SetAutoCalcWidth(true);
    return fresh.EstimateSize({kRoom, 100}).cx;
  }

  CPaintManagerUI pm_;
  static constexpr LONG kRoom = 2000;
};

TEST_F(LabelMeasureTest, AChangeOfTextFontMarkupOrFontsIsMeasuredAgain) {
  pm_.AddFont(1400, L"微软雅黑", 14, false, false, false);
  pm_.AddFont(7, L"宋体", 20, true, false, false);
  CLabelUI label;
  label.SetManager(&pm_, nullptr, false);
  label.SetShowHtml(true);
  label.SetAutoCalcWidth(true);
  label.SetText(L"{f 1400}{c #F0F888}上证指数:{/c}{/f} {f 1400}3245.67  +12.34{/f}");
  label.SetTextPadding({3, 0, 5, 0});

  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a longer text", [&] { label.SetText(L"{f 1400}{c #F0F888}上证指数:{/c}{/f} {f 1400}13245.67  +112.34{/f}"); }},
      {"a font id redefined", [&] { pm_.AddFont(1400, L"微软雅黑", 18, false, false, false); }},
      {"the default font replaced", [&] { label.SetText(L"默认字体 abc"); pm_.SetDefaultFont(L"宋体", 22, false, false, false); }},
      {"markup off", [&] { label.SetText(L"{f 7}粗体{/f}"); label.SetShowHtml(false); }},
      {"another font", [&] { label.SetFont(7); }},
      {"another padding", [&] { label.SetTextPadding({10, 0, 10, 0}); }},
      {"real fonts", [&] { platform::gdi::SetBoxFontMode(false); }},
      {"markup on again", [&] { label.SetText(L"平安银行 {f 1400}000001{/f}"); label.SetShowHtml(true); }},
  };
  LONG before = label.EstimateSize({kRoom, 100}).cx;
  ASSERT_EQ(before, FreshWidth(label));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const LONG fresh = FreshWidth(label);
    ASSERT_NE(fresh, before) << "the step does not change the width, so cannot show a stale one";
    EXPECT_EQ(label.EstimateSize({kRoom, 100}).cx, fresh);
    // Asked again with nothing changed, the kept width is the same.
    EXPECT_EQ(label.EstimateSize({kRoom, 100}).cx, fresh);
    before = fresh;
  }
}

}  // namespace
