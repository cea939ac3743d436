// global::KLineNavTarget: what a detail panel (single stock, index, block) hands its K-line
// chart as the target of the chart's indicator navigation menus. The chart sends it "navzb"
// with the chosen item's text, and the panel switches to the matching page.
//
// Thread safety: UI thread only, as the panels that implement it.
#pragma once

#include <string>

namespace global {

class KLineNavTarget {
 public:
  virtual void OnKLineNavNotify(const std::wstring& type, const std::wstring& text) = 0;

 protected:
  ~KLineNavTarget() = default;
};

}  // namespace global
