// What every chart's test peer shares: Peer(x) makes the peer of the chart x is, refers to or
// owns (a reference, const or not, a pointer or a unique_ptr, the chart's own class or one
// derived from it). A peer header declares which peer a chart has with one line,
//   KLineChartTestPeer TestPeerOf(const CKLineChartPanelUI*);
// a declaration only: overload resolution on it picks the peer, derived classes included.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace chart_test_peer {
template <class Chart>
using PeerOf = decltype(TestPeerOf(std::declval<const Chart*>()));
}  // namespace chart_test_peer

template <class Chart>
chart_test_peer::PeerOf<Chart> Peer(Chart& chart) {
  // Tests read and set fields through a peer of a const chart alike: the peer is a test's tool.
  return chart_test_peer::PeerOf<Chart>(const_cast<std::remove_const_t<Chart>&>(chart));
}

template <class Chart>
chart_test_peer::PeerOf<Chart> Peer(Chart* chart) {
  return Peer(*chart);
}

template <class Chart, class Deleter>
chart_test_peer::PeerOf<Chart> Peer(const std::unique_ptr<Chart, Deleter>& chart) {
  return Peer(*chart);
}
