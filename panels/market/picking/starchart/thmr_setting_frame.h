// ThmrSettingFrame: the modal dialog that chooses the sector star chart's two axes and its star
// size. It works on a copy of the page's settings: only OK reports them (to the handler, when
// one is set); "default" only moves the options, and cancel or close leave the page as it was.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>

#include "shell/frame_base.h"

struct ThmrSettings {
  bool timeAxis = false;   // x: the trading time, else the upper-limit count
  bool heatAxis = true;    // y: the heat, else the upper-limit count
  bool changeSize = false;  // star size: the change, else the main-force net buy
};

class IThmrSettingHandle {
 public:
  virtual ~IThmrSettingHandle() = default;
  virtual void OnThmrSettingChanged(const ThmrSettings& settings) = 0;
};

class ThmrSettingFrame : public duilib_base::FrameBase {
 public:
  static constexpr const wchar_t* kTitle = L"Themora设置";
  static constexpr int kWidth = 532;
  static constexpr int kHeight = 258;

  explicit ThmrSettingFrame(const ThmrSettings& settings) : settings_(settings) {}
  void SetHandler(IThmrSettingHandle* handler) { handler_ = handler; }

  // Runs the dialog modally until it closes; tests replace it to press its buttons first.
  using ModalRun = std::function<void(ThmrSettingFrame& frame)>;
  static void SetModalRunForTesting(ModalRun run);
  // Creates the window over |parent|, centres it, runs it and returns once it closed.
  void RunModal(HWND parent);

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void OnDefault();
  void OnOk();

  ThmrSettings settings_;
  IThmrSettingHandle* handler_ = nullptr;
  DuiLib::COptionUI* trade_time_ = nullptr;
  DuiLib::COptionUI* h_limit_up_ = nullptr;
  DuiLib::COptionUI* hot_index_ = nullptr;
  DuiLib::COptionUI* v_limit_up_ = nullptr;
  DuiLib::COptionUI* change_ratio_ = nullptr;
  DuiLib::COptionUI* main_net_in_ = nullptr;
};
