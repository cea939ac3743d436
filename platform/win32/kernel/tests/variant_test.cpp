#include "win32/oleauto.h"

#include <gtest/gtest.h>

TEST(VariantTest, BstrKeepsTextAndLengthAndClearFreesIt) {
  BSTR s = SysAllocString(L"沪深A股");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, L"沪深A股");
  EXPECT_EQ(SysStringLen(s), 4u);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);

  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_BSTR;
  v.bstrVal = s;  // the variant owns it now; ASan reports a leak if VariantClear does not free it
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  v.vt = VT_R4;
  v.fltVal = 1.5f;
  VariantClear(&v);  // nothing to free
  EXPECT_EQ(v.vt, VT_EMPTY);
}
