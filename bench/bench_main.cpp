// The benchmarks' entry: runs every registered benchmark.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
