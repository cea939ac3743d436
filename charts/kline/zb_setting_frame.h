// ZBSettingFrame: the modal window that sets the two parameters of a money-flow indicator of a
// K-line sub-region: the days over which the flow is accumulated (a preset or 1 to 250 typed)
// and the graph form (1 area, 2 bars one way, 3 bars both ways). The caller creates the
// window, calls the setters, runs it modally and reads days() and graph() on result 1.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "shell/frame_base.h"

class ZBSettingFrame : public duilib_base::FrameBase {
 public:
  // The indicator's name (narrow text): the four money-flow indicators preselect their graph.
  void SetIndicator(const std::string& name);
  void SetDays(int32_t days);
  void SetGraph(int32_t graph);
  int32_t days() const { return days_; }
  int32_t graph() const { return graph_; }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/zb_setting_frame/zb_setting.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

 private:
  void Select(const wchar_t* name);
  bool IsSelected(const wchar_t* name);
  void OnOk();
  void ShowError(bool show);

  int32_t days_ = 1;
  int32_t graph_ = 1;
  std::string name_;
  DuiLib::CEditUI* edit_ = nullptr;
  DuiLib::CControlUI* error_ = nullptr;
};
