// One entry of the data-file list that the quote server publishes: the file's name, the MD5 of
// its current version (hexadecimal text) and the source address it can be fetched from.
#pragma once

#include <map>
#include <string>

struct FileInfo {
  std::wstring Name;
  std::wstring ID;
  std::wstring URL;
};

// Download list of the data-file updater, by file name.
using FileInfoList = std::map<std::wstring, FileInfo>;

// True when |a| and |b| are the same MD5 text, whatever the case of their hex digits.
bool SameMd5Text(const std::wstring& a, const std::wstring& b);
