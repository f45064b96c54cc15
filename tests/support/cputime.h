#pragma once
// Processor time, for the tests' limits on how long a job takes: unlike the
// wall clock, it is not stretched by other work on a busy machine.

#include <QtGlobal>

#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>

namespace velmora {

namespace cputime_detail {
inline qint64 ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}
} // namespace cputime_detail

// Processor time of this process, all its threads.
inline qint64 processCpuMs() {
    return cputime_detail::ms(CLOCK_PROCESS_CPUTIME_ID);
}

// Processor time of the calling thread.
inline qint64 threadCpuMs() {
    return cputime_detail::ms(CLOCK_THREAD_CPUTIME_ID);
}

// Processor time of another running thread of this process.
inline qint64 threadCpuMs(std::thread& thread) {
    clockid_t clock{};
    if (pthread_getcpuclockid(thread.native_handle(), &clock) != 0) return 0;
    return cputime_detail::ms(clock);
}

// Processor time of the ended children of this process that were waited for.
inline qint64 childrenCpuMs() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    const auto ms = [](const timeval& t) { return qint64(t.tv_sec) * 1000 + t.tv_usec / 1000; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

} // namespace velmora
