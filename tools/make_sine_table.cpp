// Build-time generator of the quarter-wave sine table included by data/sine_table.cpp.
#include <cmath>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sine_table OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    const long double pi = 3.141592653589793238462643383279502884L;
    // Runs k from 0 to 256 inclusive, giving 257 entries for angles 0 through pi/2 in steps of
    // pi/512.
    for (int k = 0; k <= 256; ++k) {
        // Scales to 16384, so k=256 yields exactly 16384.
        const long double value = 16384.0L * std::sin(static_cast<long double>(k) * pi / 512.0L);
        // Breaks the line after every sixteenth value.
        std::fprintf(out, "%ld,%s", std::lround(value), k % 16 == 15 ? "\n" : " ");
    }
    std::fprintf(out, "\n");
    // A failed close, such as a failed flush of buffered output, exits with 1.
    return std::fclose(out) == 0 ? 0 : 1;
}
