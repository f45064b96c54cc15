#include "common/core/twothreads.h"

#include <exception>
#include <system_error>
#include <thread>

namespace velmora {

namespace {
thread_local int secondThreadRefused = 0;
} // namespace

NoSecondThread::NoSecondThread() {
    ++secondThreadRefused;
}
NoSecondThread::~NoSecondThread() {
    --secondThreadRefused;
}

bool runOnTwoThreads(const std::function<void()>& here, const std::function<void()>& there) {
    if (secondThreadRefused > 0) return false;
    std::exception_ptr failure;
    std::thread second;
    try {
        second = std::thread([&] {
            try {
                there();
            } catch (...) {
                failure = std::current_exception();
            }
        });
    } catch (const std::system_error&) {
        // Neither function has run yet, so the caller can run both itself.
        return false; // no thread to be had
    }
    try {
        here();
    } catch (...) {
        // The thread is joined before rethrowing, because destroying a joinable std::thread
        // terminates the program.
        second.join();
        throw;
    }
    second.join();
    // The second thread's exception is rethrown only when `here` finished without one.
    if (failure) std::rethrow_exception(failure);
    return true;
}

} // namespace velmora
