#pragma once
// Tick (trade-record) decoders: the day's ticks of one security from the tick query, which
// arrive in pages of at most 500 records and are joined here before one answer goes out, and
// the trade pushes of one security (130) or of several (136). Every form reports through
// "tickData"; the request's shtFlag tells the query's answer (0) from a push (-1).
//
// The client drives the paging: a full page asks for the next one through the frame builder.
// The last page is the first one that is not full; a day whose count is a multiple of 500 ends
// with an empty page, which delivers what was collected for the security whose next page it
// answers (or an empty answer with code -10).
//
// Thread safety: everything here runs on the data worker thread, the page cache included;
// SetTickPageRequester belongs to start-up or to a test before its frames flow.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <utility>

namespace data_center {
namespace net {

constexpr int32_t kTickPageSize = 500;
constexpr size_t kTickRecordLength = 48;

// Sends "%d=%d-%d" (security, first, last) as command 61. Default: the frame builder of the
// process-wide quote connection.
using TickPageRequester = std::function<bool(int32_t security, int32_t first, int32_t last)>;
void SetTickPageRequester(TickPageRequester requester);

// The pages of the tick queries that have not seen their last page, by security and serial.
class TickPageCache {
 public:
  using Record = std::array<uint8_t, kTickRecordLength>;
  using Records = std::map<int32_t, Record>;  // by serial number

  static TickPageCache& Get();

  // An equal serial replaces the stored record.
  void Store(int32_t security, int32_t serial, const Record& record);
  // Moves the security's entry out (empty when there is none).
  Records Take(int32_t security);
  size_t Held(int32_t security) const;

  // A next-page request went out: an empty page answering `first` then belongs to `security`.
  void ExpectPage(int32_t security, int32_t first);
  // A page of `security` starting at `first` arrived.
  void PageArrived(int32_t security, int32_t first);
  // The security whose oldest outstanding request asked for `first`; false when none did.
  bool ClaimEmptyPage(int32_t first, int32_t* security);

  void ClearForTesting();

 private:
  // Outstanding next-page requests; bounded, since a request lost with its connection is
  // never answered.
  static constexpr size_t kMaxExpected = 256;
  std::map<int32_t, Records> pages_;
  std::deque<std::pair<int32_t, int32_t>> expected_;
};

// The command-61 reply handler: stores the page, asks for the next one or delivers the day.
void CollectTickPages(const uint8_t* body, int32_t body_length);
// Decodes a joined day in serial order and calls "tickData"; an "888001" event type missing
// from the table drops the whole answer.
void HandleTickDataReply(const TickPageCache::Records& records);
void HandleTradePush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                     int32_t body_length);
void HandleTradeMultiPush(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                          int32_t body_length);

}  // namespace net
}  // namespace data_center
