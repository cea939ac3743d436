// The sector-rotation page's side of its controller: one change value per security, always
// handed over as a whole set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KaWeiValueItem {
  int16_t market = 0;
  std::string code;  // six digits
  double value = 0;
};

class IHsToolKaWeiHandle {
 public:
  virtual ~IHsToolKaWeiHandle() = default;
  // A complete new set replaces the previous one.
  virtual void OnKaWeiData(const std::vector<KaWeiValueItem>& values) = 0;
  virtual bool IsPanelVisible() = 0;
};
