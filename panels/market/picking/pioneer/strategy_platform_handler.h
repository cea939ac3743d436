// The face of the pioneer platform page: other windows switch its tab through it.
#pragma once

class IMarketHushenWanwardStrategyPlatformPanelHandler {
 public:
  // 0 the pioneer strategy tab, 1 the mass-selection tab; any other type changes nothing.
  virtual void SelectTab(int type) = 0;

 protected:
  ~IMarketHushenWanwardStrategyPlatformPanelHandler() = default;
};
