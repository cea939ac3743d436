// The security a detail panel's market controller works for: market, code (narrow, as the
// quote service takes it), name, and the key under which market-status answers report its
// market. The single-stock and the block controller take it with the same SetStock.
// It also holds the controller's SecurityFeed, bound to the security at every SetStock: the
// controllers take every answer through it and follow its one reconnect rule.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/ui_data/security_feed.h"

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

  // A feed handler that calls |method| of |self| with the answer, its request and the result.
  template <class T, class Method>
  static auto Route(T* self, Method method) {
    return [self, method](const auto& answer, const auto& request, const auto& result) {
      (self->*method)(answer, request, result);
    };
  }
  // Called once by the controller's constructor.
  void InstallFeed(ui_data::SecurityFeed::Handlers handlers, ui_data::LinkRule::Owner link);
  // REQUIRES: InstallFeed ran.
  ui_data::SecurityFeed& feed() { return *feed_; }
  // The bound security as the quote service names it.
  data_center::structs::StkInfo Security() const {
    return data_center::structs::StkInfo{static_cast<int16_t>(setcode_), code_};
  }

  int32_t setcode_ = 0;
  std::string code_;
  std::wstring name_;
  int32_t marketStatusType_ = 0;
  std::unique_ptr<ui_data::SecurityFeed> feed_;
};
