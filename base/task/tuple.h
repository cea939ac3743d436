// Argument packs of bound calls: copies of 0 to 7 arguments, held by value.
#pragma once

#include <tuple>

namespace async_task {

using Tuple0 = std::tuple<>;
template <class A>
using Tuple1 = std::tuple<A>;
template <class A, class B>
using Tuple2 = std::tuple<A, B>;
template <class A, class B, class C>
using Tuple3 = std::tuple<A, B, C>;
template <class A, class B, class C, class D>
using Tuple4 = std::tuple<A, B, C, D>;
template <class A, class B, class C, class D, class E>
using Tuple5 = std::tuple<A, B, C, D, E>;
template <class A, class B, class C, class D, class E, class F>
using Tuple6 = std::tuple<A, B, C, D, E, F>;
template <class A, class B, class C, class D, class E, class F, class G>
using Tuple7 = std::tuple<A, B, C, D, E, F, G>;

}  // namespace async_task
