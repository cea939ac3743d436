// The list row's value store: the type of the last value stored wins, strings are copies the
// row owns, unsupported types change nothing. Run under ASan, which reports a string or value
// the row leaks or frees twice.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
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

// A sort collects one value per row and reads them all afterwards, so a value's address must
// hold while the row gains keys: past a block of columns, far keys and negative ones.
TEST(ListRowValuesTest, StoredValuesStayInPlaceAsKeysAreAdded) {
  const int keys[] = {0, 5, 15, 16, 17, 31, 40, 255, 256, 100000, -1, -7};
  auto row = std::make_unique<CListContainerElementExUI>();
  std::vector<const VARIANT*> seen;
  for (int key : keys) {
    row->SetItemValue(key, MakeIntVariant(key * 3));
    seen.push_back(row->GetItemValue(key));
  }
  for (int key = 1; key < 300; key += 7) row->SetItemText(key + 1000, L"more");
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(keys[i]);
    EXPECT_EQ(row->GetItemValue(keys[i]), seen[i]);
    EXPECT_EQ(Read(*row, keys[i]), "i:" + std::to_string(keys[i] * 3));
  }
  for (int never : {1, 14, 18, 254, 257, -2, 99999}) EXPECT_EQ(Read(*row, never), "null") << never;
  EXPECT_EQ(row->Values().size(), std::size(keys) + 43u);
}

// A text stored again over an equal one, over a number, or under an own heap VARIANT handed to
// the row, reads back as the last one stored; ASan reports a string leaked or freed twice.
TEST(ListRowValuesTest, TextsReplaceEachOtherAndHandedVariantsAreTheRowsOwn) {
  auto row = std::make_unique<CListContainerElementExUI>();
  row->SetItemText(2, L"贵州茅台");
  row->SetItemText(2, L"贵州茅台");
  EXPECT_EQ(std::wstring(row->GetItemValue(2)->bstrVal), L"贵州茅台");
  row->SetItemText(2, L"abc");
  EXPECT_EQ(Read(*row, 2), "s:abc");
  row->SetItemText(2, L"");
  EXPECT_EQ(Read(*row, 2), "s:");
  row->SetItemValue(2, MakeFloatVariant(2.5f));
  row->SetItemText(2, L"xyz");
  EXPECT_EQ(Read(*row, 2), "s:xyz");
  auto* handed = new VARIANT;
  VariantInit(handed);
  handed->vt = VT_BSTR;
  handed->bstrVal = SysAllocString(L"handed");
  row->Values()[2] = handed;  // replaces "xyz", which the row frees
  EXPECT_EQ(Read(*row, 2), "s:handed");
  auto* number = new VARIANT;
  VariantInit(number);
  number->vt = VT_I4;
  number->lVal = 8;
  row->Values()[300] = number;  // a far key
  EXPECT_EQ(Read(*row, 300), "i:8");
  EXPECT_EQ(row->Values().size(), 2u);
  row.reset();
}

}  // namespace
