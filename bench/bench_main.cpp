// The one main of qv_bench: every other file in this folder only registers its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
