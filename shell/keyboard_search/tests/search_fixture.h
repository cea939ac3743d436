// A small market fed to a keyboard-search manager the way the program feeds it: code tables
// given to a real store engine, whose keyboard hook hands every searchable entry to the manager.
// Names are pinyin-searched through the hand-made table of hand_pinyin.h.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/keyboard_search/keyboard_search_mgr.h"
#include "shell/keyboard_search/tests/hand_pinyin.h"
#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"

namespace kbsearch_testing {

// One security as a test states it, in wide text; Feed converts code, name and former names to the
// engine's narrow encoding. The empty default of the last field lets a test write four values in
// braces.
struct Listing {
  int16_t market;
  std::wstring code;
  int16_t type;
  std::wstring name;
  std::vector<std::wstring> former = {};
};

inline SearchResultItem MakeItem(const std::wstring& type, int16_t market, const std::wstring& code,
                                 const std::wstring& name) {
  SearchResultItem item;
  item.typeText = type;
  item.market = market;
  item.code = code;
  item.name = name;
  return item;
}

// The lift's rows as a test sets them, counting how often the search asks.
class FixedHistory : public ISearchHistorySource {
 public:
  // Both pointers are borrowed from the fixture, so the rows and the counter must stay alive as
  // long as searches run.
  explicit FixedHistory(std::vector<SearchHistoryEntry>* rows, int* reads) : rows_(rows), reads_(reads) {}
  const std::vector<SearchHistoryEntry>& Recent(const std::wstring&, const std::wstring&,
                                                const data_center::CPTDBEngine&) override {
    ++*reads_;
    return *rows_;
  }
  // Nothing is cached here: Recent returns the fixture's own vector, so rows a test adds show at
  // the next search.
  void Invalidate() override {}

 private:
  std::vector<SearchHistoryEntry>* rows_;
  int* reads_;
};

class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run side by side out of each
    // other's directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("qrvl_kbsearch_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    engine_ = std::make_unique<data_center::CPTDBEngine>();
    engine_->SetRoots(dir_, dir_);
    // The hooks read mgr_ when called, not now, so they can be set before Feed has made the
    // manager; until then the first one returns null.
    engine_->SetKeyboardSearchHooks({[this]() -> data_center::KeyboardSearchIndex* { return mgr_.get(); },
                                     [this] { mgr_.reset(); }});
  }
  void TearDown() override {
    // The engine goes before the directory it was rooted in, and while mgr_ still exists for its
    // hooks.
    engine_.reset();
    std::filesystem::remove_all(dir_);
  }

  // Makes the manager (with the fixed history unless |table_history|) and feeds |listings|.
  void Feed(const std::vector<Listing>& listings, bool table_history = false) {
    // A later Feed keeps the manager, so table_history counts only in the call that makes it.
    if (!mgr_) {
      std::unique_ptr<ISearchHistorySource> source;
      if (!table_history) source = std::make_unique<FixedHistory>(&history_, &history_reads_);
      mgr_ = std::make_unique<KeyBoardSearchMgr>(&pinyin_, std::move(source));
    }
    // The engine takes one market's codes per call, so listings are grouped first: markets 1, 8, 1
    // give two updates, market 1 with two codes, then market 8 with one.
    std::map<int16_t, std::vector<data_center::MarketCodeInfo>> tables;
    for (const Listing& l : listings) {
      data_center::MarketCodeInfo info;
      info.sCode = WideToAnsi(l.code);
      info.sName = WideToAnsi(l.name);
      info.shtType = l.type;
      tables[l.market].push_back(info);
      if (!l.former.empty()) {
        std::vector<data_center::FormerNameEntry> names;
        for (const std::wstring& f : l.former) names.push_back({0, WideToAnsi(f), 0});
        // Former names go in ahead of the code tables below, so the engine already has them when
        // the updates run.
        engine_->AddFormerNames(data_center::ToSecurityID(info.sCode, l.market), names);
      }
    }
    for (const auto& [market, codes] : tables) engine_->UpdateMarketCodes(market, 1, "", codes);
  }

  std::vector<KeyboardSearchHit> Search(const std::wstring& query) {
    std::vector<KeyboardSearchHit> hits;
    // Needs an earlier Feed, since mgr_ is null before it.
    mgr_->Search(query, hits, db_path(), L"alice");
    return hits;
  }

  std::wstring db_path() const { return Utf8ToWide((dir_ / "userinfo2.dat").string()); }

  std::filesystem::path dir_;
  HandPinyin pinyin_;
  std::unique_ptr<data_center::CPTDBEngine> engine_;
  std::unique_ptr<KeyBoardSearchMgr> mgr_;
  std::vector<SearchHistoryEntry> history_;
  // Runs on across searches; a test that wants the reads of one search compares before and after.
  int history_reads_ = 0;
};

}  // namespace kbsearch_testing
