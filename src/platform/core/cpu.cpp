/*
 * Asks an x86 processor once whether it runs AVX2 and keeps the answer; elsewhere false.
 */
#include "platform/core/cpu.h"

namespace velmora::platform {

bool cpuHasAvx2() {
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
#else
    return false;
#endif
}

} // namespace velmora::platform
