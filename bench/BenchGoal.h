// Goals of the benchmarks: every row that has one prints it beside its figure
// and counts as met or short; a benchmark ends with BenchGoalSummary(), whose
// closing line "N met, N short" tools/run-bench.sh adds up over the run. A
// failure (a reference that cannot be had, outputs that differ) is loud: it
// prints "FAILED: ..." and makes the benchmark exit non-zero.
#pragma once
#include <cstdint>
#include <cstdio>

enum EBenchSense { BENCH_AT_LEAST, BENCH_AT_MOST };

struct BenchGoalCount {
    uint32_t met = 0, shortOf = 0, failed = 0;
};

inline BenchGoalCount& BenchGoals() {
    static BenchGoalCount s_count;
    return s_count;
}

// Counts value against goal and returns the mark to print, e.g.
// "goal >= 0.80: met".
inline const char* BenchGoalMark(double value, double goal, EBenchSense sense = BENCH_AT_LEAST) {
    static char s_text[4][48];
    static uint32_t s_next;
    bool met = sense == BENCH_AT_LEAST ? value >= goal : value <= goal;
    ++(met ? BenchGoals().met : BenchGoals().shortOf);
    char* text = s_text[s_next++ % 4];
    snprintf(text, sizeof(s_text[0]), "goal %s %.2f: %s", sense == BENCH_AT_LEAST ? ">=" : "<=", goal,
             met ? "met" : "SHORT");
    return text;
}

// Prints a ratio row's tail: "ratio 0.85 (goal >= 0.80: met)".
inline void BenchRatio(double ratio, double goal, EBenchSense sense = BENCH_AT_LEAST) {
    printf("ratio %.2f (%s)", ratio, BenchGoalMark(ratio, goal, sense));
}

// A failure of the benchmark itself.
inline void BenchFail(const char* what) {
    ++BenchGoals().failed;
    printf("FAILED: %s\n", what);
}

// The closing line; returns the exit code of the benchmark.
inline int BenchGoalSummary() {
    const BenchGoalCount& c = BenchGoals();
    if (c.failed)
        printf("%u failures\n", c.failed);
    printf("%u met, %u short\n", c.met, c.shortOf);
    fflush(stdout);
    return c.failed ? 1 : 0;
}
