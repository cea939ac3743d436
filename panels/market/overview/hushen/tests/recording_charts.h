// The chart control of the layouts, recording what the pages tell it: while a
// RecordingCharts lives, every chart a layout makes is a K-line chart that notes each period
// and security it is given ("<name> period 100", "<name> 1:600000"), in order, before acting
// on it.
#pragma once

#include <string>
#include <vector>

#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_controls.h"
#include "win32/format.h"

namespace hushen_test {

class RecordingCharts {
 public:
  RecordingCharts() {
    log_ = &calls_;
    DuiLib::CControlFactory::GetInstance()->RegistControl(CKLineChartPanelUI::kClassName,
                                                          []() -> DuiLib::CControlUI* { return new Chart; });
  }
  ~RecordingCharts() {
    RegisterKLineChartControls();
    log_ = nullptr;
  }
  RecordingCharts(const RecordingCharts&) = delete;
  RecordingCharts& operator=(const RecordingCharts&) = delete;

  const std::vector<std::wstring>& calls() const { return calls_; }
  void Forget() { calls_.clear(); }
  // The calls naming a security, in order.
  std::vector<std::wstring> Stocks() const {
    std::vector<std::wstring> out;
    for (const std::wstring& call : calls_) {
      if (call.find(L" period ") == std::wstring::npos) out.push_back(call);
    }
    return out;
  }

 private:
  class Chart : public CKLineChartPanelUI {
   public:
    void SetStock(int16_t market, const std::wstring& code, bool connect, int date, int value) override {
      Note(platform::FormatW(L"%s %d:%s", GetName().GetData(), market, code.c_str()));
      CKLineChartPanelUI::SetStock(market, code, connect, date, value);
    }
    void SetPeriod(int period, int unused = 0) override {
      Note(platform::FormatW(L"%s period %d", GetName().GetData(), period));
      CKLineChartPanelUI::SetPeriod(period, unused);
    }

   private:
    static void Note(std::wstring call) {
      if (log_) log_->push_back(std::move(call));
    }
  };

  std::vector<std::wstring> calls_;
  static inline std::vector<std::wstring>* log_ = nullptr;
};

}  // namespace hushen_test
