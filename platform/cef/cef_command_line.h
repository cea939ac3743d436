// The engine's command-line object: a program, switches ("--name" or "--name=value") and
// plain arguments, read from and written as one Windows-style text.
//
// Switch names are compared without case (they are stored in lower case); values keep their
// case. A switch given with its dashes ("--x" or "-x") is stored under its bare name. As the
// engine's, a switch given twice is looked up once (the last value wins) but written twice.
// Thread safety: one object is used by one thread at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/cef/cef_base.h"

class CefCommandLine : public CefBase {
 public:
  static CefRefPtr<CefCommandLine> CreateCommandLine();

  // Replaces the whole content: the first word is the program, words beginning with "--" or
  // "-" are switches (up to a bare "--", after which everything is an argument).
  void InitFromString(const CefString& command_line);
  void Reset();

  CefString GetProgram() const { return program_; }
  void SetProgram(const CefString& program) { program_ = program.ToWString(); }
  bool HasSwitches() const { return !switches_.empty(); }
  bool HasSwitch(const CefString& name) const;
  // Empty when absent or given without a value.
  CefString GetSwitchValue(const CefString& name) const;
  void AppendSwitch(const CefString& name);
  void AppendSwitchWithValue(const CefString& name, const CefString& value);
  void AppendArgument(const CefString& argument);
  std::vector<std::wstring> GetArguments() const { return arguments_; }
  // Distinct switches in the order first given: (name, last value).
  const std::vector<std::pair<std::wstring, std::wstring>>& switches() const { return switches_; }
  // "program --a --b=value arg", quoted where a word holds blanks.
  CefString GetCommandLineString() const;

 private:
  void SetSwitch(const std::wstring& name, const std::wstring& value);

  std::wstring program_;
  std::vector<std::pair<std::wstring, std::wstring>> switches_;
  std::vector<std::pair<std::wstring, std::wstring>> written_;  // every switch, as given
  std::vector<std::wstring> arguments_;

  IMPLEMENT_REFCOUNTING(CefCommandLine);
};
