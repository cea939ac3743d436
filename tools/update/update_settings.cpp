/*
 * Turns the updater's arguments and endpoint setting into the values the manager works with.
 * LoadUpdateEndpoints picks the two base URLs, and ParseUpdaterArguments joins them with the
 * edition's table row to form the query and download URLs and the names. NormaliseVersion brings a
 * version string into dotted form for comparison.
 */
#include "tools/update/update_settings.h"

#include <cstdlib>
#include <map>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "platform/respack/endpoints.h"

#ifndef QRVL_UPDATE_WEB_DEFAULT
#define QRVL_UPDATE_WEB_DEFAULT "http://127.0.0.1:18080"
#endif
#ifndef QRVL_UPDATE_HOST_DEFAULT
#define QRVL_UPDATE_HOST_DEFAULT "http://127.0.0.1:18084"
#endif

namespace update {

namespace {

// Only the edition the client starts the updater for; the maker's other editions are not ours.
constexpr EditionRow kEditions[] = {
    {L"3", L"search", L"QRVLSearch.exe", L"VERSION_SEARCH", L"QuorvelSendrik版",
     L"OrvaneQuorvelSendrik版.lnk"},
};

// Callers append paths that begin with "/", so a slash left here would be doubled.
std::wstring WithoutTrailingSlash(std::wstring url) {
  while (!url.empty() && url.back() == L'/') url.pop_back();
  return url;
}

bool IsVersionBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

}  // namespace

// Matches the code exactly. The pointer refers to the static table and stays valid; null means an
// unknown edition.
const EditionRow* FindEdition(const std::wstring& code) {
  for (const EditionRow& row : kEditions)
    if (code == row.code) return &row;
  return nullptr;
}

UpdateEndpoints LoadUpdateEndpoints() {
  UpdateEndpoints endpoints{Utf8ToWide(QRVL_UPDATE_WEB_DEFAULT), Utf8ToWide(QRVL_UPDATE_HOST_DEFAULT)};
  const char* file = std::getenv("QRVL_ENDPOINTS");
  std::map<std::wstring, std::wstring> values;
  // Each value in the file replaces its built-in default separately; a missing or empty one leaves
  // the default in place.
  if (file != nullptr && *file != '\0' && platform::respack::LoadEndpoints(file, &values)) {
    if (auto it = values.find(L"web"); it != values.end() && !it->second.empty())
      endpoints.web = it->second;
    if (auto it = values.find(L"update"); it != values.end() && !it->second.empty())
      endpoints.update = it->second;
  }
  endpoints.web = WithoutTrailingSlash(endpoints.web);
  endpoints.update = WithoutTrailingSlash(endpoints.update);
  return endpoints;
}

// Writes to out only on success, so a failed parse leaves the caller's settings unchanged.
// Arguments after the third are ignored.
bool ParseUpdaterArguments(const std::vector<std::wstring>& args, const UpdateEndpoints& endpoints,
                           CommandLine* out) {
  if (args.size() < 3) return false;
  CommandLine line;
  line.current_version = args[0];
  line.edition_code = args[1];
  line.common_exe_name = args[2] == L"1";
  EditionSettings& s = line.settings;
  s.download_base_url = endpoints.update + L"/";
  s.query_url = endpoints.web + L"/client/queryClientVersion.htm?checkCode=";
  const EditionRow* row = FindEdition(line.edition_code);
  if (row == nullptr) return false;
  s.download_base_url += row->channel;
  s.query_url += line.edition_code;
  // With a third argument of "1" only other_exe_name is filled from the row; the mutex, executable
  // and shortcut names keep their initial values.
  if (line.common_exe_name) {
    s.other_exe_name = row->exe_name;
  } else {
    s.mutex_name = row->mutex_name;
    s.exe_name = row->exe_name;
    s.display_name = row->display_name;
    s.shortcut_name = row->shortcut_name;
    s.other_exe_name = L"qrvl.exe";
  }
  *out = std::move(line);
  return true;
}

std::vector<std::wstring> SplitDots(const std::wstring& text) { return SplitWString(text, L".", true); }

std::wstring NormaliseVersion(const std::wstring& version) {
  std::wstring text = version;
  if (text.size() > 1) {
    size_t begin = 0, end = text.size();
    while (begin < end && IsVersionBlank(text[begin])) ++begin;
    while (end > begin && IsVersionBlank(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
  }
  for (wchar_t& c : text)
    if (c == L',' || c == L'\uFF0C') c = L'.';
  if (SplitDots(text).size() == 4) text.erase(text.rfind(L'.'));
  return text;
}

}  // namespace update
