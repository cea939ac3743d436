/*
 * Checks how layout markup turns into controls and their properties. The parser functions for
 * colours and image strings are called directly; the larger tests build whole layouts, one in a
 * real window and the others through CDialogBuilder with no window. Where a layout was built
 * without a window, the test deletes the root itself. Expected values are traced from the
 * attribute text, so a change to a markup string needs the matching checks changed too.
 */
#include <gtest/gtest.h>

#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

// Six digits get a full alpha, so 112233 reads as 0xFF112233, while eight digits carry their own
// alpha first. The leading # is optional. Five or seven digits and non-hex letters are refused.
TEST(ParseColorTest, SixAndEightDigitForms) {
  struct Case {
    const wchar_t* text;
    bool ok;
    DWORD value;
  } cases[] = {
      {L"#112233", true, 0xFF112233}, {L"112233", true, 0xFF112233},
      {L"#80112233", true, 0x80112233}, {L"00999999", true, 0x00999999},
      {L"#12345", false, 0},          {L"#1234567", false, 0},
      {L"#GG1122", false, 0},         {L"", false, 0},
  };
  for (const auto& c : cases) {
    DWORD v = 0;
    EXPECT_EQ(ParseColor(c.text, &v), c.ok) << WideToUtf8(c.text);
    // The value is compared only after a successful parse; nothing is asked of it after a refusal.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << WideToUtf8(c.text);
    }
  }
}

class AttributesTest : public platform::testing::UiTest {};

// One layout carries the window's attributes, fonts, defaults, a style and one control of several
// kinds. Many attributes get values that differ from side to side, so that a mix-up of the sides
// shows.
TEST_F(AttributesTest, EveryAttributeKindIsReadFromMarkup) {
  // Registered before the markup is built: the tooltip and the label's text name this id and must
  // come out as its text.
  CResourceManager::GetInstance().SetText(L"IDR_TEXT_HELLO", L"你好");
  const wchar_t* xml =
      L"<Window size=\"500,400\" caption=\"0,0,0,30\" sizebox=\"4,4,4,4\" roundcorner=\"3,3\" "
      L"mininfo=\"200,100\" defaultfontcolor=\"#FF101010\" linkfontcolor=\"#0000FF\">"
      L"<Font id=\"1\" name=\"Arial\" size=\"14\" bold=\"true\"/>"
      L"<Default name=\"Button\" value=\"height=&quot;24&quot; textcolor=&quot;#FF00FF00&quot;\"/>"
      L"<Style name=\"warn\" value=\"bkcolor=&quot;#FFFF0000&quot; bordersize=&quot;2&quot;\"/>"
      L"<VerticalLayout name=\"root\" inset=\"1,2,3,4\" childpadding=\"3\" childalign=\"center\" "
      L"childvalign=\"vcenter\" mousechild=\"false\" vscrollbar=\"true\" scrollstepsize=\"17\" "
      L"virtualwnd=\"panel\">"
      L"<Control name=\"c\" pos=\"1,2,51,22\" padding=\"1,1,1,1\" minwidth=\"10\" maxwidth=\"90\" "
      L"minheight=\"5\" maxheight=\"80\" bkcolor=\"#80112233\" bkcolor2=\"445566\" bkcolor3=\"#FF778899\" "
      L"bordercolor=\"#FFAABBCC\" focusbordercolor=\"#FF010203\" colorhsl=\"true\" bordersize=\"1,2,3,4\" "
      L"borderround=\"5,6\" bkimage=\"file='common/x.png' corner='2,2,2,2'\" foreimage=\"y.png\" "
      L"tooltip=\"IDR_TEXT_HELLO\" userdata=\"ud\" tag=\"77\" enabled=\"false\" mouse=\"false\" "
      L"keyboard=\"false\" cursor=\"hand\" xscaleheight=\"1.5\" id=\"42\"/>"
      L"<Label name=\"l\" text=\"IDR_TEXT_HELLO\" align=\"right\" valign=\"bottom\" endellipsis=\"true\" "
      L"font=\"1\" textcolor=\"#FF123456\" textpadding=\"2,3,4,5\" showhtml=\"true\" multiline=\"true\" "
      L"autocalcwidth=\"true\"/>"
      L"<Button name=\"b\" style=\"warn\" normalimage=\"n.png\" hotimage=\"h.png\" pushedimage=\"p.png\" "
      L"clickreportid=\"9\" leftbordersize=\"7\"/>"
      L"<Option name=\"o\" group=\"G\" selected=\"true\" selectedtextcolor=\"#FF0000FF\" bindtabindex=\"1\"/>"
      L"<Control name=\"hidden\" visible=\"false\" float=\"true\"/>"
      L"</VerticalLayout></Window>";
  duitest::MarkupWindow w(xml);
  HWND hwnd = w.Open(0, 0, 500, 400);
  ASSERT_NE(hwnd, nullptr);
  // Lets the pending messages run, so that the layout has been done before sizes are read.
  PumpUntilIdle();
  CPaintManagerUI& pm = w.pm();

  EXPECT_EQ(pm.GetInitSize().cx, 500);
  // Rectangles are written left, top, right, bottom: "0,0,0,30" gives a bottom of 30.
  EXPECT_EQ(pm.GetCaptionRect().bottom, 30);
  EXPECT_EQ(pm.GetSizeBox().left, 4);
  EXPECT_EQ(pm.GetRoundCorner().cy, 3);
  EXPECT_EQ(pm.GetMinInfo().cx, 200);
  EXPECT_EQ(pm.GetDefaultFontColor(), 0xFF101010u);
  // Written with six digits as #0000FF, so the full alpha is added.
  EXPECT_EQ(pm.GetDefaultLinkFontColor(), 0xFF0000FFu);
  EXPECT_TRUE(pm.GetFontInfo(1)->bBold);
  EXPECT_EQ(pm.GetFontInfo(1)->iSize, 14);

  auto* root = static_cast<CContainerUI*>(pm.FindControl(L"root"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetInset().bottom, 4);
  EXPECT_EQ(root->GetChildPadding(), 3);
  // Alignment words are kept as the DT_ flags used for drawing text.
  EXPECT_EQ(root->GetChildAlign(), static_cast<UINT>(DT_CENTER));
  EXPECT_EQ(root->GetChildVAlign(), static_cast<UINT>(DT_VCENTER));
  EXPECT_FALSE(root->IsMouseChildEnabled());
  EXPECT_TRUE(root->IsVScrollBarEnabled());
  EXPECT_EQ(root->GetScrollStepSize(), 17);

  CControlUI* c = pm.FindControl(L"c");
  ASSERT_NE(c, nullptr);
  // The size follows from pos="1,2,51,22": 51 - 1 = 50 wide and 22 - 2 = 20 high.
  EXPECT_EQ(c->GetFixedWidth(), 50);
  EXPECT_EQ(c->GetFixedHeight(), 20);
  EXPECT_EQ(c->GetPadding().left, 1);
  EXPECT_EQ(c->GetMaxWidth(), 90);
  EXPECT_EQ(c->GetMinHeight(), 5);
  EXPECT_EQ(c->GetBkColor(), 0x80112233u);
  // The markup has 445566, with neither # nor alpha.
  EXPECT_EQ(c->GetBkColor2(), 0xFF445566u);
  EXPECT_EQ(c->GetBkColor3(), 0xFF778899u);
  EXPECT_EQ(c->GetBorderColor(), 0xFFAABBCCu);
  EXPECT_EQ(c->GetFocusBorderColor(), 0xFF010203u);
  EXPECT_TRUE(c->IsColorHSL());
  EXPECT_EQ(c->GetBorderRect().bottom, 4);
  // Pairs are read as cx, cy, so "5,6" gives 6 here.
  EXPECT_EQ(c->GetBorderRound().cy, 6);
  EXPECT_STREQ(c->GetForeImage(), L"y.png");
  EXPECT_EQ(c->GetToolTip(), L"你好");
  EXPECT_EQ(c->GetUserData(), L"ud");
  EXPECT_EQ(c->GetTag(), 77u);
  EXPECT_FALSE(c->IsEnabled());
  EXPECT_FALSE(c->IsMouseEnabled());
  EXPECT_FALSE(c->IsKeyboardEnabled());
  EXPECT_STREQ(c->GetCursorName(), L"hand");
  // Attributes that the control has no property for are kept as text under their name and can be
  // read back, here even "id".
  EXPECT_STREQ(c->GetCustomAttribute(L"xscaleheight"), L"1.5");
  EXPECT_STREQ(c->GetCustomAttribute(L"id"), L"42");
  // Removing one custom attribute must leave the others in place.
  c->RemoveCustomAttribute(L"id");
  EXPECT_EQ(nullptr, c->GetCustomAttribute(L"id"));
  EXPECT_STREQ(c->GetCustomAttribute(L"xscaleheight"), L"1.5");
  EXPECT_EQ(c->GetVirtualWnd(), L"panel");  // inherited from the nearest ancestor

  auto* l = static_cast<CLabelUI*>(pm.FindControl(L"l"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->GetText(), L"你好");
  // The mask picks out four flags, so other style bits may be set without failing the check.
  // DT_WORDBREAK comes from multiline="true".
  EXPECT_EQ(l->GetTextStyle() & (DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS | DT_WORDBREAK),
            static_cast<UINT>(DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS | DT_WORDBREAK));
  // Single line and word break exclude each other, so multiline has to clear this flag.
  EXPECT_EQ(l->GetTextStyle() & DT_SINGLELINE, 0u);
  EXPECT_EQ(l->GetFont(), 1);
  EXPECT_EQ(l->GetTextColor(), 0xFF123456u);
  EXPECT_EQ(l->GetTextPadding().bottom, 5);
  EXPECT_TRUE(l->IsShowHtml());
  EXPECT_TRUE(l->IsAutoCalcWidth());
  // The markup gives the label no width, so a positive one has to come from the layout.
  EXPECT_GT(l->GetWidth(), 0);

  auto* b = static_cast<CButtonUI*>(pm.FindControl(L"b"));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetFixedHeight(), 24);          // from <Default>
  EXPECT_EQ(b->GetTextColor(), 0xFF00FF00u);   // from <Default>
  EXPECT_EQ(b->GetBkColor(), 0xFFFF0000u);     // from the style
  EXPECT_EQ(b->GetBorderRect().left, 7);       // leftbordersize after the style's bordersize
  // The style's single number 2 applies to all sides; leftbordersize="7" then changes the left one
  // alone, and the top stays 2.
  EXPECT_EQ(b->GetBorderRect().top, 2);
  EXPECT_STREQ(b->GetNormalImage(), L"n.png");
  EXPECT_EQ(b->GetClickReportId(), 9);

  auto* o = static_cast<COptionUI*>(pm.FindControl(L"o"));
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsSelected());
  EXPECT_STREQ(o->GetGroup(), L"G");
  ASSERT_NE(pm.GetOptionGroup(L"g"), nullptr);  // group names ignore case
  EXPECT_EQ(o->GetBindTabLayoutIndex(), 1);

  // A control that is not visible is still built and found by name.
  CControlUI* hidden = pm.FindControl(L"hidden");
  EXPECT_FALSE(hidden->IsVisible());
  EXPECT_TRUE(hidden->IsFloat());
}

// Failures give a null root instead of half a tree, except for an unknown element, which costs
// only itself.
TEST_F(AttributesTest, UnknownElementsAndBadMarkupFailCleanly) {
  CDialogBuilder builder;
  CPaintManagerUI pm;
  // Neither element is closed. Besides the null result, the builder must leave a message.
  EXPECT_EQ(builder.Create(L"<Window><VerticalLayout>", nullptr, nullptr, &pm), nullptr);
  EXPECT_NE(std::string(builder.GetLastErrorMessage()), "");
  EXPECT_EQ(builder.Create(L"no_such_layout.xml", nullptr, nullptr, &pm), nullptr);
  // Layout names stay inside the skin folder.
  std::string bytes;
  // A backslash works as a separator in layout names. The refusals below cover a path that climbs
  // out with "..", an absolute path and a folder.
  EXPECT_TRUE(CPaintManagerUI::LoadSkinFile(L"i18n\\string_bundle.xml", &bytes));
  EXPECT_FALSE(CPaintManagerUI::LoadSkinFile(L"../skin/index.xml", &bytes));
  EXPECT_FALSE(CPaintManagerUI::LoadSkinFile(L"/etc/passwd", &bytes));
  EXPECT_FALSE(CPaintManagerUI::LoadSkinFile(L"i18n", &bytes));  // a folder
  // An unknown element is skipped; its siblings still build.
  CControlUI* root = builder.Create(
      L"<Window><VerticalLayout><Bogus name=\"x\"/><Control name=\"y\"/></VerticalLayout></Window>",
      nullptr, nullptr, &pm);
  ASSERT_NE(root, nullptr);
  auto* box = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  // Two children are written but only one is counted, since Bogus leaves no placeholder behind.
  ASSERT_EQ(box->GetCount(), 1);
  EXPECT_EQ(box->GetItemAt(0)->GetName(), L"y");
  // The tree was never attached to the manager, so the test still owns it.
  delete root;
}

// Element names resolve to built-in classes, then the callback, then the factory.
class CGridLikeUI : public CControlUI {
 public:
  // The class name is what tells a factory-made control from the other two in the test below.
  const wchar_t* GetClass() const override { return L"GridLikeUI"; }
};
// Answers for Label as well as FromCallback. Label is the trap: if the callback were asked before
// the built-in classes, a plain control would come back in its place.
class Callback : public IDialogBuilderCallback {
 public:
  CControlUI* CreateControl(const wchar_t* cls) override {
    if (std::wstring(cls) == L"FromCallback" || std::wstring(cls) == L"Label") {
      auto* c = new CControlUI;
      c->SetUserData(L"callback");
      return c;
    }
    return nullptr;
  }
};

TEST_F(AttributesTest, ElementsResolveBuiltinThenCallbackThenFactory) {
  DUI_REGISTER_CONTROL(CGridLikeUI);
  // The factory knows FromCallback too, under its class name with the C and UI added. The
  // callback's control must win, which its user data shows.
  CControlFactory::GetInstance()->RegistControl(L"CFromCallbackUI", [] { return new CGridLikeUI(); });
  Callback cb;
  CDialogBuilder builder;
  CPaintManagerUI pm;
  CControlUI* root = builder.Create(
      L"<Window><HorizontalLayout><Label/><FromCallback/><GridLike/></HorizontalLayout></Window>", nullptr,
      &cb, &pm);
  ASSERT_NE(root, nullptr);
  auto* box = static_cast<CContainerUI*>(root->GetInterface(L"Container"));
  ASSERT_EQ(box->GetCount(), 3);
  // Each child shows a different source: the built-in class, the callback, then the factory.
  EXPECT_STREQ(box->GetItemAt(0)->GetClass(), L"LabelUI");
  EXPECT_EQ(box->GetItemAt(1)->GetUserData(), L"callback");
  EXPECT_STREQ(box->GetItemAt(2)->GetClass(), L"GridLikeUI");
  delete root;
}

// A string with no key='value' parts is the file name as a whole.
TEST(ImageStringTest, PartsParse) {
  TDrawInfo a = ParseImageString(L"common/a.png");
  EXPECT_EQ(a.sFile, L"common/a.png");
  // The blanks around the first = check that the spacing does not matter.
  TDrawInfo b = ParseImageString(
      L"file = 'b.png' dest='1,2,3,4' source='0,0,8,8' corner='2,3,2,3' fade='128' xtiled='true' hole='true'");
  EXPECT_EQ(b.sFile, L"b.png");
  EXPECT_TRUE(b.bDest);
  EXPECT_EQ(b.rcDest.bottom, 4);
  EXPECT_EQ(b.rcSource.right, 8);
  // The corner '2,3,2,3' is left, top, right, bottom, so the top is 3.
  EXPECT_EQ(b.rcCorner.top, 3);
  EXPECT_EQ(b.uFade, 128);
  EXPECT_TRUE(b.bTiledX);
  // Only xtiled was given, and it must not switch on tiling in the other direction.
  EXPECT_FALSE(b.bTiledY);
  EXPECT_TRUE(b.bHole);
}

}  // namespace
