#pragma once
// What the processor can do, asked of it once.

namespace velmora::platform {

// Whether the processor runs AVX2 instructions (false where it is not an x86).
bool cpuHasAvx2();

} // namespace velmora::platform
