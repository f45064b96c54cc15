#pragma once
// Reading the numbers of solver output files: the one number reader of the
// hot loops, as exact as std::from_chars and several times faster on the
// plain decimals solvers write.

#include <charconv>

namespace velmora {

// std::from_chars of a double in its general format, with exactly its
// outcome (value, end and error) for every text. Plain decimals of up to 19
// digits whose value m * 10^e is exact in one step (m up to 2^53, |e| up to
// 22: what solvers write with six or seven digits) are read in place; every
// other text goes to std::from_chars.
std::from_chars_result readDouble(const char* first, const char* last, double& value);

} // namespace velmora
