// The security a detail panel's market controller works for: market, code (narrow, as the
// quote service takes it), name, and the key under which market-status answers report its
// market. The single-stock and the block controller take it with the same SetStock.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

class CDetailMarketControllerBase {
 public:
  // Stores the security and looks its market-status type up in the market data store (left
  // unchanged when the store does not know it).
  void SetStock(int32_t setcode, const std::wstring& code, const std::wstring& name);

  int32_t GetSetcode() const { return setcode_; }
  const std::string& GetCode() const { return code_; }
  const std::wstring& GetName() const { return name_; }
  int32_t GetMarketStatusType() const { return marketStatusType_; }

 protected:
  CDetailMarketControllerBase() = default;
  ~CDetailMarketControllerBase() = default;

  int32_t setcode_ = 0;
  std::string code_;
  std::wstring name_;
  int32_t marketStatusType_ = 0;
};
