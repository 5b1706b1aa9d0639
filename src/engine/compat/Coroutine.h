#pragma once
// C++20 coroutines under the names the engine uses (qy::coroutine_handle, qy::suspend_always,
// ...). The browser build's standard library (libc++ 13) has them only as the experimental
// header, which its clang accepts the same way.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qy::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qy::coro
#else
#include <experimental/coroutine>
namespace qy::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qy::coro
#endif
