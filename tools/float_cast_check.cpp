// Converts a double far beyond the range of int: the sanitizer build reports it
// and stops; any other outcome means the check is not compiled in.
#include <cstdio>

int main() {
    volatile double beyond = 1e300;
    const int converted = static_cast<int>(beyond);
    std::printf("converted without a report: %d\n", converted);
    return 0;
}
