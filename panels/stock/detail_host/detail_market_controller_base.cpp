/*
 * Stores which security a controller works for and rebinds the feed whenever it changes. SetStock
 * may run before InstallFeed, since the feed binds to the stored security on installation.
 */
#include "panels/stock/detail_host/detail_market_controller_base.h"

#include <utility>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"

void CDetailMarketControllerBase::SetStock(int32_t setcode, const std::wstring& code, const std::wstring& name) {
  setcode_ = setcode;
  code_ = WideToAnsi(code);
  name_ = name;
  data_center::CPTDBEngine::GetInstance()->GetMarketStatusType(static_cast<int16_t>(setcode), code_,
                                                               marketStatusType_);
  // Comes after the fields are set, because Security() builds its value from them.
  if (feed_) feed_->Bind(Security());
}

void CDetailMarketControllerBase::InstallFeed(ui_data::SecurityFeed::Handlers handlers, ui_data::LinkRule::Owner link) {
  feed_ = std::make_unique<ui_data::SecurityFeed>(std::move(handlers), std::move(link));
  feed_->Bind(Security());
}
