// The updater's edition settings: the built-in edition table, the two service addresses and the
// reading of the command line ("<current version> <edition code> <flag>") into the settings the
// other parts use.
//
// Thread safety: plain values and functions; the settings are filled once on the main thread
// before any worker runs and only read afterwards.
#pragma once

#include <string>
#include <vector>

namespace update {

// One row of the edition table, keyed by the edition code (exact text).
struct EditionRow {
  const wchar_t* code;
  const wchar_t* channel;     // the word after the update base address
  const wchar_t* exe_name;    // the client executable in the installation's bin folder
  const wchar_t* mutex_name;  // the single-instance mutex of this edition's updater
  const wchar_t* display_name;
  const wchar_t* shortcut_name;
};

// The row of `code`, or null when the table has none.
const EditionRow* FindEdition(const std::wstring& code);

// The version service ("web") and the update host ("update"): the [endpoints] section of the
// file $QRVL_ENDPOINTS names (the client hands its environment to the updater), else the values
// built in at configure time. Values never end in '/'.
struct UpdateEndpoints {
  std::wstring web;
  std::wstring update;
};
UpdateEndpoints LoadUpdateEndpoints();

struct EditionSettings {
  std::wstring mutex_name = L"VERSION_QRVL";
  std::wstring exe_name = L"qrvl.exe";
  std::wstring other_exe_name;  // never downloaded or installed
  std::wstring download_base_url;
  std::wstring query_url;
  std::wstring display_name = L"Quorvel";
  std::wstring shortcut_name = L"OrvaneQuorvel.lnk";
};

struct CommandLine {
  std::wstring current_version;  // the first argument as given
  std::wstring edition_code;
  bool common_exe_name = false;  // the third argument is exactly "1": the client is "qrvl.exe"
  EditionSettings settings;
};

// Reads the arguments (without the program name). False for fewer than three arguments or an
// edition code the table does not hold; `out` is then left unspecified.
bool ParseUpdaterArguments(const std::vector<std::wstring>& args, const UpdateEndpoints& endpoints,
                           CommandLine* out);

// The current version as the comparison wants it: blanks, tabs, CR and LF trimmed at both ends,
// "," and "，" made ".", and a four-part version cut to its first three parts.
std::wstring NormaliseVersion(const std::wstring& version);

// The pieces of `text` between the dots, empty pieces left out.
std::vector<std::wstring> SplitDots(const std::wstring& text);

}  // namespace update
