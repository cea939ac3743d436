// The list row's value store: the type of the last value stored wins, strings are copies the
// row owns, unsupported types change nothing. Run under ASan, which reports a string or value
// the row leaks or frees twice.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/list_controls_ui.h"

namespace {

// The caller's string stays the caller's: the row stores its own copy.
struct Text {
  explicit Text(const wchar_t* text) {
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(text);
  }
  ~Text() { VariantClear(&value); }
  VARIANT value;
};
VARIANT OfType(VARTYPE type) {
  VARIANT value;
  VariantInit(&value);
  value.vt = type;
  value.lVal = 77;
  return value;
}

// What a stored value reads as: "i:7", "f:1.5", "s:text", "null" for none.
std::string Read(const CListContainerElementExUI& row, int key) {
  const VARIANT* v = row.GetItemValue(key);
  if (!v) return "null";
  switch (v->vt) {
    case VT_I4: return "i:" + std::to_string(v->lVal);
    case VT_R4: return "f:" + std::to_string(std::lround(v->fltVal * 100));
    case VT_BSTR: {
      const std::wstring text = v->bstrVal ? v->bstrVal : L"(null)";
      return "s:" + std::string(text.begin(), text.end());
    }
    default: return "vt:" + std::to_string(v->vt);
  }
}

TEST(ListRowValuesTest, TheLastStoredValueWinsWithItsType) {
  const Text name(L"abc");
  const Text other(L"xyz");
  const VARIANT seven = MakeIntVariant(7), nine = MakeIntVariant(9), one_and_half = MakeFloatVariant(1.5f);
  const VARIANT empty = OfType(VT_EMPTY), unsupported = OfType(12);
  const struct {
    const char* what;
    std::vector<const VARIANT*> stores;  // in order, under key 3
    std::string expected;
  } cases[] = {
      {"nothing stored", {}, "null"},
      {"I4 7 then 9", {&seven, &nine}, "i:9"},
      {"a string over a number", {&seven, &name.value}, "s:abc"},
      {"a number over a string", {&name.value, &one_and_half}, "f:150"},
      {"a string over a string", {&name.value, &other.value}, "s:xyz"},
      {"unsupported types over a number", {&seven, &empty, &unsupported}, "i:7"},
      {"an unsupported type on a new key", {&unsupported}, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto row = std::make_unique<CListContainerElementExUI>();
    for (const VARIANT* v : c.stores) row->SetItemValue(3, *v);
    EXPECT_EQ(Read(*row, 3), c.expected);
    EXPECT_EQ(row->Values().size(), c.expected == "null" ? 0u : 1u);
    EXPECT_EQ(Read(*row, 4), "null");  // a key never set
  }
}

TEST(ListRowValuesTest, TheRowOwnsCopiesAndFreesThemAll) {
  auto row = std::make_unique<CListContainerElementExUI>();
  {
    Text name(L"贵州茅台");
    row->SetItemValue(0, name.value);
    EXPECT_NE(row->GetItemValue(0)->bstrVal, name.value.bstrVal);
  }  // the caller's string is gone; the row's copy stays
  EXPECT_EQ(std::wstring(row->GetItemValue(0)->bstrVal), L"贵州茅台");
  for (int key = 1; key < 20; ++key) {
    const Text text(std::to_wstring(key).c_str());
    row->SetItemValue(key, text.value);
    row->SetItemText(key, std::to_wstring(key));  // the first copy is freed
  }
  row->SetItemValue(1, MakeIntVariant(5));
  EXPECT_EQ(Read(*row, 1), "i:5");
  EXPECT_EQ(Read(*row, 19), "s:19");
  row.reset();  // ASan's leak check holds the rest
}

}  // namespace
