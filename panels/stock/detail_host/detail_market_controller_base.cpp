#include "panels/stock/detail_host/detail_market_controller_base.h"

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"

void CDetailMarketControllerBase::SetStock(int32_t setcode, const std::wstring& code, const std::wstring& name) {
  setcode_ = setcode;
  code_ = WideToAnsi(code);
  name_ = name;
  data_center::CPTDBEngine::GetInstance()->GetMarketStatusType(static_cast<int16_t>(setcode), code_,
                                                               marketStatusType_);
}
