#pragma once
// The one place that knows where the coroutine support lives (std in current libraries,
// std::experimental in older libc++).
#if __has_include(<coroutine>)
#include <coroutine>
namespace booster::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
} // namespace booster::coro
#else
#include <experimental/coroutine>
namespace booster::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
} // namespace booster::coro
#endif
