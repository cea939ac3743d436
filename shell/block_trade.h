// global::IBlockTrade: what the single-stock panel hands its K-line chart for the block-trade
// marks, so the chart can bring up the panel's block-trade tab without knowing the panel.
//
// Thread safety: UI thread only, as the panel that implements it.
#pragma once

namespace global {

class IBlockTrade {
 public:
  // Shows the block-trade tab of the panel for the security key and date.
  virtual void ShowBlockTrade(int unused, int securityKey, int date) = 0;

 protected:
  ~IBlockTrade() = default;
};

}  // namespace global
