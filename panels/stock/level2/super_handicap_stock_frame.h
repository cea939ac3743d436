// SuperHandicapStockFrame: the level-2 handicap window, a top-level window over the main or a
// secondary window (its owner) that shows one security in SuperHandicapStockPanel. The owner's
// page-tag handler makes it on first request and keeps it; closing it (its close button, Esc,
// the caption's close box) only hides it, bound as it was. It cannot be resized by its border
// or maximised from its caption, starts its panel's chart and requests whenever it is shown,
// never takes the activation, passes typed characters to the
// owner's keyboard search and follows the owner's hiding (minimised) and showing (restored).
//
// Thread safety: UI thread only.
#pragma once

#include <memory>

#include "shell/frame_base.h"
#include "panels/stock/level2/super_handicap_stock_panel.h"
#include "platform/sigslot/sigslot.h"

class SuperHandicapStockFrame : public duilib_base::FrameBase,
                                public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr const wchar_t* kSkinFile = L"frame_layout\\super_handicap_frame\\super_handicap_stock_frame.xml";

  // Creates the window (hidden) over |owner|.
  explicit SuperHandicapStockFrame(HWND owner);
  SuperHandicapStockFrame(HWND owner, SuperHandicapStockPanel::Services services);
  ~SuperHandicapStockFrame() override;

  SuperHandicapStockPanel* GetPanel() const { return panel_; }
  HWND GetOwnerWindow() const { return owner_; }
  bool IsMinimisedWithOwner() const { return minimisedWithOwner_; }

  void OnFrameMainWndState(int state, HWND window);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void InitWindow() override;
  DuiLib::CDuiString GetSkinFile() override { return kSkinFile; }
  LRESULT OnClose(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void RemoveThickFrame();
  void HideAndStop();

  HWND owner_ = nullptr;
  bool minimisedWithOwner_ = false;
  SuperHandicapStockPanel::Services services_;
  SuperHandicapStockPanel* panel_ = nullptr;
};

// The page-tag handlers' creator of the window over |owner|.
std::unique_ptr<SuperHandicapStockFrame> CreateSuperHandicapStockFrame(HWND owner);
