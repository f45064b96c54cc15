#pragma once
// Work shared between this thread and one more.

#include <functional>

namespace velmora {

// Runs `there` on a thread of its own while `here` runs on this one, and
// returns once both have ended. An exception of either is thrown on here
// (this thread's first); the other thread is always joined before. When no
// thread can be had, runs nothing and returns false: the caller then does the
// work its own way (usually one pass on this thread).
bool runOnTwoThreads(const std::function<void()>& here, const std::function<void()>& there);

// While one lives on a thread, runOnTwoThreads there finds no thread to be had:
// the jobs of a pool that keeps every core busy already run their work in one
// pass, instead of starting a thread each (hundreds for a sweep of cases).
class NoSecondThread {
  public:
    NoSecondThread();
    ~NoSecondThread();
    NoSecondThread(const NoSecondThread&) = delete;
    NoSecondThread& operator=(const NoSecondThread&) = delete;
};

} // namespace velmora
