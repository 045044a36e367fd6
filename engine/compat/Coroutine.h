#pragma once
// <coroutine> where the standard library has it. emscripten's libc++ 13 has only the Coroutines TS header;
// its names are lifted into std, where clang 14 looks for them first, so the code names them the C++20 way.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::noop_coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
