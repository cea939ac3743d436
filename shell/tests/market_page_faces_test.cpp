// Faces are asked of a page by type: a page finds exactly the faces it lists, each as the part of
// the page that implements it, and nothing for a face it does not list or for no page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/market_page_faces.h"

namespace market_face_test {
namespace {

using Log = std::vector<std::string>;

// Lists two faces, the second of them at an offset inside the page.
class BoardAndFundPage : public MarketPageWith<IMarketBlockBoardPanel, IMarketGlobalPanelHandler> {
 public:
  explicit BoardAndFundPage(Log* log) : log_(log) {}
  DuiLib::CControlUI* GetPageControl() override { return nullptr; }
  bool CreatePage(DuiLib::CContainerUI*, DuiLib::CNotifyPump*) override { return false; }
  void SwitchBlock(int32_t kind) override { log_->push_back("block " + std::to_string(kind)); }
  void ShowFundTab(int32_t type) override { log_->push_back("fund " + std::to_string(type)); }

 private:
  Log* log_;
};

// Implements a face without listing it: it is not steered through it.
class UnlistedPage : public IMarketPage, public IMarketHushenPanelHandler {
 public:
  explicit UnlistedPage(Log* log) : log_(log) {}
  DuiLib::CControlUI* GetPageControl() override { return nullptr; }
  bool CreatePage(DuiLib::CContainerUI*, DuiLib::CNotifyPump*) override { return false; }
  void SelectQuoteCategory(int32_t c) override { log_->push_back("category " + std::to_string(c)); }

 private:
  Log* log_;
};

// Steers |page| through one face; false when the page has no such face.
using Steer = std::function<bool(IMarketPage*)>;

template <class Face, class Call>
Steer Through(Call call) {
  return [call](IMarketPage* page) {
    Face* face = FaceOf<Face>(page);
    if (!face) return false;
    call(face);
    return true;
  };
}

TEST(MarketPageFacesTest, APageIsSteeredThroughTheFacesItListsOnly) {
  Log log;
  BoardAndFundPage listed(&log);
  UnlistedPage unlisted(&log);
  struct Case {
    const char* name;
    IMarketPage* page;
    Steer steer;
    const char* heard;  // null: the page has no such face
  };
  const Case cases[] = {
      {"first listed face", &listed, Through<IMarketBlockBoardPanel>([](auto* f) { f->SwitchBlock(7); }), "block 7"},
      {"second listed face", &listed, Through<IMarketGlobalPanelHandler>([](auto* f) { f->ShowFundTab(2); }),
       "fund 2"},
      {"face not listed", &listed, Through<IMarketHushenPanelHandler>([](auto* f) { f->SelectQuoteCategory(1); }),
       nullptr},
      {"implemented but unlisted", &unlisted,
       Through<IMarketHushenPanelHandler>([](auto* f) { f->SelectQuoteCategory(1); }), nullptr},
      {"no page", nullptr, Through<IMarketBlockBoardPanel>([](auto* f) { f->SwitchBlock(7); }), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    EXPECT_EQ(c.heard != nullptr, c.steer(c.page));
    EXPECT_EQ(c.heard ? Log{c.heard} : Log{}, log);
  }
}

}  // namespace
}  // namespace market_face_test
