// The system's random source in a browser: Emscripten's C library declares getrandom but has
// only getentropy, which draws on the browser's cryptographic random numbers and never blocks.
#include <unistd.h>

#include <cstddef>
// (its header needs size_t declared before it)
#include <sys/random.h>

namespace {
constexpr size_t kLongestDraw = 256;  // getentropy's limit per call
}

extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned) {
    auto* bytes = static_cast<unsigned char*>(buffer);
    size_t done = 0;
    while (done < length) {
        const size_t draw = length - done < kLongestDraw ? length - done : kLongestDraw;
        if (getentropy(bytes + done, draw) != 0) return done > 0 ? static_cast<ssize_t>(done) : -1;
        done += draw;
    }
    return static_cast<ssize_t>(done);
}
