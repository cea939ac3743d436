// What the private-placement map container and its sub-pages ask of each other: the trends page
// shows one of three stock pools when told, and the container opens one of its options when a
// caller outside asks it by the name GetInterface answers.
//
// Thread safety: UI thread only.
#pragma once

namespace private_equity {

// The pools of the trends page.
enum SmPool : int { kSmHoldPool = 0, kSmAddPool = 1, kSmNewPool = 2 };

// Implemented by the trends page (a face the container finds with FaceOf).
class IMarketHushenSmPoolHandler {
 public:
  virtual ~IMarketHushenSmPoolHandler() = default;
  // Shows |pool| (SmPool); the same pool again changes nothing.
  virtual void SelectPool(int pool) = 0;
};

// Implemented by the container, answered by GetInterface under kSmMapHandlerName.
class IMarketHushenToolSmMapPanelHandler {
 public:
  virtual ~IMarketHushenToolSmMapPanelHandler() = default;
  // 0 selects the trends page's first pool, 1 the hooked-stock page; any other index nothing.
  virtual void SelectPanelOption(int index) = 0;
};

inline constexpr const wchar_t* kSmMapHandlerName = L"IMarketHushenToolPrivatePlacementListPanelHandler";

}  // namespace private_equity
