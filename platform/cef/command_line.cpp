/*
 * Parses a command line into a program, switches and loose arguments, and writes them back as one
 * string. Switch names take one bare lower-case form when stored and when looked up, so --Foo,
 * -foo and foo all match. Two lists hold the switches: one keeps the latest value per name and
 * answers queries, the other keeps each setting in order and feeds the output string.
 */
#include "platform/cef/cef_command_line.h"

#include <algorithm>
#include <cwctype>

#include <windows.h>

namespace {

// The bare, lower-case name of a switch given with or without its dashes.
std::wstring SwitchKey(const std::wstring& name) {
  size_t start = 0;
  // The longer prefix is tested first, or --Lang would keep a dash. At most two go: ---x gives -x.
  if (name.compare(0, 2, L"--") == 0) start = 2;
  else if (!name.empty() && name[0] == L'-') start = 1;
  std::wstring key = name.substr(start);
  std::transform(key.begin(), key.end(), key.begin(),
                 [](wchar_t c) { return static_cast<wchar_t>(std::towlower(c)); });
  return key;
}

}  // namespace

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() { return new CefCommandLine(); }

void CefCommandLine::Reset() {
  program_.clear();
  switches_.clear();
  written_.clear();
  arguments_.clear();
}

void CefCommandLine::InitFromString(const CefString& command_line) {
  Reset();
  std::vector<std::wstring> words = platform::process::SplitCommandLine(command_line.c_str());
  if (words.empty()) return;
  program_ = words[0];
  bool only_arguments = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::wstring& w = words[i];
    if (only_arguments || w.size() < 2 || w[0] != L'-') {
      if (!w.empty()) arguments_.push_back(w);
      continue;
    }
    if (w == L"--") {
      only_arguments = true;
      continue;
    }
    // The first = splits the word: --a=b=c gives key a and value b=c.
    const size_t eq = w.find(L'=');
    const std::wstring key = SwitchKey(w.substr(0, eq));
    // A word such as --=x has no name left, so it is kept whole as an argument.
    if (key.empty()) {
      arguments_.push_back(w);
      continue;
    }
    SetSwitch(key, eq == std::wstring::npos ? std::wstring() : w.substr(eq + 1));
  }
}

void CefCommandLine::SetSwitch(const std::wstring& key, const std::wstring& value) {
  // Repeats stay here but collapse in switches_: after --a=1 --a=2 a lookup gives 2, while the
  // output string carries both.
  written_.emplace_back(key, value);
  for (auto& s : switches_) {
    if (s.first == key) {
      s.second = value;
      return;
    }
  }
  switches_.emplace_back(key, value);
}

bool CefCommandLine::HasSwitch(const CefString& name) const {
  const std::wstring key = SwitchKey(name.ToWString());
  return std::any_of(switches_.begin(), switches_.end(),
                     [&](const auto& s) { return s.first == key; });
}

CefString CefCommandLine::GetSwitchValue(const CefString& name) const {
  const std::wstring key = SwitchKey(name.ToWString());
  for (const auto& s : switches_)
    if (s.first == key) return s.second;
  return CefString();
}

void CefCommandLine::AppendSwitch(const CefString& name) { AppendSwitchWithValue(name, L""); }

void CefCommandLine::AppendSwitchWithValue(const CefString& name, const CefString& value) {
  const std::wstring key = SwitchKey(name.ToWString());
  if (key.empty()) return;
  SetSwitch(key, value.ToWString());
}

void CefCommandLine::AppendArgument(const CefString& argument) {
  if (!argument.empty()) arguments_.push_back(argument.ToWString());
}

CefString CefCommandLine::GetCommandLineString() const {
  std::wstring out = platform::process::QuoteArgument(program_);
  for (const auto& s : written_) {
    out += L" " + platform::process::QuoteArgument(s.second.empty() ? L"--" + s.first : L"--" + s.first + L"=" + s.second);
  }
  // The -- separator keeps an argument such as -x from being read as a switch when the string is
  // parsed again.
  if (!arguments_.empty()) out += L" --";
  for (const auto& a : arguments_) out += L" " + platform::process::QuoteArgument(a);
  return out;
}
