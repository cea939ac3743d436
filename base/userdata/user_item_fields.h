#pragma once
// The child elements of a useritem in custom.xml, in file order. The loader searches forward
// from one element to the next, so this order is part of the format.
#include <cstddef>
#include <string>

#include "base/userdata/user_item.h"

struct UserItemField {
  const wchar_t* name;
  // Stores the element text in the item (texts as they are, numbers in decimal, 0 when not a
  // number, flags true exactly for "1").
  void (*load)(UserItem* item, const std::wstring& text);
  std::wstring (*save)(const UserItem& item);  // without the password's encryption
};

extern const UserItemField kUserItemFields[];
extern const size_t kUserItemFieldCount;
