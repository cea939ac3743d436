// The root's formula records: groups 0-7, each read once from <folder>/formulas/group<g>.fml.
// A group's records are one array that never moves, so record pointers handed out stay valid
// for the life of the root; the parameters, bodies and fragments beside them are what the
// compiler and the kernels read.
//
// Thread safety: none; the root calls it on its own thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"
#include "platform/formulacore/group_file_reader.h"

namespace fc {

inline constexpr int32_t kGroupCount = 8;

// What a kernel binds: the record and everything the file said about it.
struct StoredFormula {
  const FormulaRecord* record = nullptr;
  std::string explanation;  // GBK; record->explanation points here
  std::vector<ParamRecord> params;
  std::string body;  // UTF-8
  int32_t body_line = 0;
  std::string file;  // "group0.fml", for compile errors
};

class FormulaStore {
 public:
  explicit FormulaStore(std::string folder);
  FormulaStore(const FormulaStore&) = delete;
  FormulaStore& operator=(const FormulaStore&) = delete;

  // The group's record count; a missing file is an empty group, and a group loads only once.
  // -1 for a group above 7.
  int32_t LoadGroup(uint8_t group);

  const FormulaRecord* Get(uint8_t group, const char* name) const;  // null name: the first
  const FormulaRecord* GetAt(uint8_t group, int32_t index) const;
  int32_t Find(uint8_t group, const char* name) const;  // byte-exact, or -1
  int32_t Count(uint8_t group) const;
  const StoredFormula* FindById(int32_t id) const;
  const StoredFormula* StoredAt(uint8_t group, int32_t index) const;
  const std::vector<ParsedFragment>* Fragments(uint8_t group) const;

  // Every report line so far, each ended by LF.
  const std::string& Report() const { return report_; }
  void AddReport(const std::string& line) { report_ += line + "\n"; }

 private:
  struct Group {
    bool loaded = false;
    int32_t count = 0;
    std::unique_ptr<FormulaRecord[]> records;
    std::unique_ptr<StoredFormula[]> stored;
    std::vector<ParsedFragment> fragments;
  };

  const Group* Loaded(uint8_t group) const;

  const std::string folder_;
  Group groups_[kGroupCount];
  std::string report_;
};

}  // namespace fc
