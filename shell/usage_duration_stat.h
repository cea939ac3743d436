// UsageDurationStat measures how long the user stays on a few tracked pages and how long a few
// named indicator features stay visible on a security's chart, and reports each visit of more
// than 9 seconds as a usage record through the web client's buried-point request.
//
// Items: type 2 is a page timed as a whole, type 1 a detail tab whose indicator features are
// timed one by one. A page that is not on the list leaves the current item as it was.
//
// Thread safety: UI thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class UsageDurationStat {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  // Receives the members text of one usage record (DataWeb::BuriedPoint by default).
  using Sender = std::function<void(const std::wstring& members)>;
  // The security's name, empty when unknown (the market data store by default).
  using NameLookup = std::function<std::wstring(int market, const std::wstring& code)>;

  UsageDurationStat();
  UsageDurationStat(Clock clock, Sender sender, NameLookup names);

  static UsageDurationStat& GetInstance();

  void SetCurrentItem(int type, int id);
  // Which features (bit mask of feature codes) are visible for which security; ignored while
  // the current item is a page.
  void UpdateVisible(int feature_mask, int market, const std::wstring& code);
  // Closes the current measurement, reporting it (minimised).
  void Stop();
  // Opens a new measurement for the current item (restored).
  void Restart();
  // The feature code of an indicator name; 0 for none.
  static int GetFeatureCode(const std::wstring& name);

  int current_type() const { return current_.type; }
  int current_id() const { return current_.id; }

 private:
  using TimePoint = std::chrono::system_clock::time_point;
  struct Item {
    int type = 0;
    int16_t id = 0;
    std::wstring name;
    int featureMask = 0;
    int16_t market = 0;
    std::wstring code;
  };
  struct Feature {
    int code;
    std::wstring name;
    bool active = false;
    bool timing = false;
    TimePoint start;
  };

  bool Known() const;
  void StartPageVisit();
  void ReportPageVisit();
  void RestartFeatures();
  void ReportFeatures();
  std::wstring FormatTime(TimePoint t) const;

  Clock clock_;
  Sender sender_;
  NameLookup names_;
  Item current_;
  std::vector<Feature> features_;
  std::wstring event_id_;
  bool page_timing_ = false;
  TimePoint page_start_;
};
