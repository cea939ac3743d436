// CSingleDetailTabLayoutUI ("singledetail_tablayout", layout element SingleDetailTabLayout): the
// tab layout that holds the three stock detail panels, and the registry of paging commands. A
// list that opens a security (a grid, the keyboard search) hands its paging command over and
// passes the returned id with the show request; the detail panel reads the command's three
// flags once to decide how it was entered.
//
// Paging commands: SingleDetailPanelJPJLEnter steps through the code table (step 1);
// SingleDetailPanelListEnter steps through a copied list of securities. Their stepping belongs
// to the detail panels.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "UIlib.h"
#include "ui/grid/grid_data_model.h"

// A paging command: the three entry flags, all clear when made.
class SingleDetailPanelEnterBase {
 public:
  virtual ~SingleDetailPanelEnterBase() = default;
  uint8_t flags[3] = {0, 0, 0};
};

class SingleDetailPanelJPJLEnter : public SingleDetailPanelEnterBase {
 public:
  int32_t step = 1;
};

class SingleDetailPanelListEnter : public SingleDetailPanelEnterBase {
 public:
  int32_t current = 0;  // index into codes
  std::vector<StockCodeItem> codes;
};

void CreateSingleDetailJPJLEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase>* out);
// |start| is the index of the security opened in |codes| (a copy is kept).
void CreateSingleDetailListEnterCommand(int32_t start, const std::vector<StockCodeItem>& codes,
                                        std::unique_ptr<SingleDetailPanelEnterBase>* out);

class CSingleDetailTabLayoutUI : public DuiLib::CTabLayoutUI {
 public:
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* name) override;

  // Takes the command; returns its id (from 1 up). A null command gets 0 and is not kept.
  int32_t AddSingleDetailEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase> command);
  // Copies the command's three flags; false (and a log line) for an unknown id.
  bool GetSingleDetailEnterCommandByID(int32_t id, uint8_t flags[3]) const;
  void ClearFirstFlag(int32_t id);
  void ClearSecondFlag(int32_t id);
  SingleDetailPanelEnterBase* FindCommand(int32_t id) const;

 private:
  std::map<int32_t, std::unique_ptr<SingleDetailPanelEnterBase>> commands_;
  int32_t nextId_ = 1;
};

// Registers SingleDetailTabLayout with the layout builder.
void RegisterSingleDetailTabLayout();
