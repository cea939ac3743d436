#pragma once
// The watch-list marker files: a declaration naming gb2312 (the bytes are UTF-8 all the same)
// and one root element with one attribute. Writes replace the file atomically with mode 0600.
// The functions keep no state and may run on any thread.
#include <string>

void SaveZxgDataXml(const std::wstring& path, const std::wstring& text);
// The `version` attribute of the first zxgdata element; "-1" when the file is missing,
// unreadable, not well-formed or has no zxgdata; "" when the attribute is missing.
std::wstring ReadZxgVersionXml(const std::wstring& path);

void SaveZxgListHeadSortXml(const std::wstring& path, const std::wstring& text);
// The `sort` attribute of the first zxglistheadsort; "-1" in the same cases as above.
std::wstring ReadZxgListHeadSortXml(const std::wstring& path);
