// The standard coroutine types under one name, whichever header the C++ library has: the
// browser build's library (Emscripten 3.1.6, libc++ 14) has only <experimental/coroutine>,
// whose types clang 14 also takes for the language's coroutines.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif
