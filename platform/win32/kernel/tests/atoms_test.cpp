#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "win32/winbase.h"

namespace {

TEST(GlobalAtoms, StringAtomsAreCountedAndFoldCase) {
  const ATOM a = GlobalAddAtomW(L"qrvl_atom_test_Key0");
  ASSERT_GT(a, 0xC000);  // never 0xC000: ids derived from atoms are never 0
  EXPECT_EQ(a, GlobalAddAtomW(L"QRVL_ATOM_TEST_KEY0"));  // same name in another case: count 2
  EXPECT_EQ(a, GlobalFindAtomW(L"qrvl_atom_test_key0"));
  const ATOM b = GlobalAddAtomW(L"qrvl_atom_test_key1");
  EXPECT_NE(a, b);
  EXPECT_GT(b, 0xC000);

  EXPECT_EQ(0, GlobalDeleteAtom(a));
  EXPECT_EQ(a, GlobalFindAtomW(L"qrvl_atom_test_key0"));  // one reference left
  EXPECT_EQ(0, GlobalDeleteAtom(a));
  SetLastError(0);
  EXPECT_EQ(0, GlobalFindAtomW(L"qrvl_atom_test_key0"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  SetLastError(0);
  EXPECT_EQ(a, GlobalDeleteAtom(a));  // already gone
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_EQ(0, GlobalDeleteAtom(b));
}

TEST(GlobalAtoms, NamesThatCannotBeAtoms) {
  struct Case {
    const wchar_t* name;
    ATOM atom;
    DWORD error;
  };
  const std::wstring too_long(256, L'x');
  const std::vector<Case> cases = {
      {nullptr, 0, ERROR_INVALID_PARAMETER},
      {L"", 0, ERROR_INVALID_PARAMETER},
      {too_long.c_str(), 0, ERROR_INVALID_PARAMETER},
      {L"#0", 0, ERROR_INVALID_PARAMETER},
      {L"#49152", 0, ERROR_INVALID_PARAMETER},  // 0xC000: string atoms start there
      {L"#123", 123, 0},                         // integer atom: the value itself
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(c.atom, GlobalAddAtomW(c.name)) << (c.name ? c.name : L"(null)");
    EXPECT_EQ(c.error, GetLastError()) << (c.name ? c.name : L"(null)");
  }
  EXPECT_EQ(0, GlobalDeleteAtom(123));  // integer atoms are not stored
  EXPECT_EQ(123, GlobalFindAtomW(L"#123"));
}

TEST(GlobalAtoms, TheTableFillsAndFreedAtomsAreReused) {
  std::vector<ATOM> atoms;
  for (int i = 0;; ++i) {
    ATOM a = GlobalAddAtomW((L"qrvl_fill_" + std::to_wstring(i)).c_str());
    if (a == 0) {
      EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
      break;
    }
    atoms.push_back(a);
    ASSERT_LE(atoms.size(), 0x4000u);
  }
  EXPECT_GT(atoms.size(), 0x3F00u);  // nearly all of 0xC001..0xFFFF (other tests may hold a few)
  const ATOM freed = atoms[atoms.size() / 2];
  EXPECT_EQ(0, GlobalDeleteAtom(freed));
  EXPECT_EQ(freed, GlobalAddAtomW(L"qrvl_fill_again"));  // still in `atoms`, deleted below
  for (ATOM a : atoms) EXPECT_EQ(0, GlobalDeleteAtom(a));
}

}  // namespace
