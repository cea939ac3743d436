// IFSLineChartOwner: what the intraday chart asks of the chart that embeds it. Apart from
// fs_line_chart_panel.h so that the embedding chart's header need not include the whole
// intraday chart.
#pragma once

class IFSLineChartOwner {
 public:
  // Switches the owner's period: 100 intraday, 101 multi-day intraday.
  virtual void SetPeriod(int period, int flag) = 0;

 protected:
  ~IFSLineChartOwner() = default;
};
