// The players' report over generated record files: the time to read a million
// lines (and a quarter of that, to show that memory does not follow the lines),
// and the peak of heap bytes in use while reading, counted by this program's
// own operator new.
//   ./build/default/bench/report_bench
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include <benchmark/benchmark.h>

#include "app/report/ReportBuilder.h"
#include "app/report/ReportInput.h"
#include "engine/platform/Random.h"

namespace {

// Bytes held now in blocks handed out by operator new, and the highest that sum has reached since
// the benchmark last reset g_peak. They are atomic because operator new may run on several threads
// at once. Direct malloc calls bypass both.
std::atomic<long long> g_live{0}, g_peak{0};

// Adds the size the allocator really granted, which can exceed the request. Uncount reads the same
// figure from the same block, so the two cancel without a stored size.
void Count(void* p) {
    if (!p) return;
    const long long now = g_live += (long long)malloc_usable_size(p);
    long long peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends when this thread's value is stored or
    // another thread has set one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
}

void Uncount(void* p) {
    if (p) g_live -= (long long)malloc_usable_size(p);
}

}  // namespace

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
// Takes its memory from malloc, so counting cannot recurse into itself. A request for 0 bytes
// becomes 1 to get a real block, and running out of memory aborts instead of throwing.
void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) std::abort();
    Count(p);
    return p;
}
// The array form passes through the plain one, so a block is counted once.
void* operator new[](std::size_t n) {
    return operator new(n);
}
void operator delete(void* p) noexcept {
    // The size must be read before the block is freed; afterwards the pointer may not be queried.
    Uncount(p);
    std::free(p);
}
void operator delete[](void* p) noexcept {
    operator delete(p);
}
// The size passed in is ignored: Uncount must subtract what Count added, not what was requested.
void operator delete(void* p, std::size_t) noexcept {
    operator delete(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    operator delete(p);
}

namespace {

/// Writes `lines` record lines for players of 100 levels into `dir`, one file each
/// of about 5,000 lines: sessions of level attempts with boosters, continues,
/// wins, losses, videos and their ad records; every other player's game keeps
/// its own records of play too (losses and offer steps), the rest are older
/// games whose offers the report reads from their events.
void Generate(const std::string& dir, long lines) {
    std::filesystem::create_directories(dir);
    // The fixed seed makes the generated content repeatable from run to run.
    engine::Random r(7);
    long written = 0;
    // The line target is checked between attempts, not inside one, so an attempt is written whole
    // and the total can end slightly above `lines`.
    for (int player = 0; written < lines; ++player) {
        char name[64];
        std::snprintf(name, sizeof name, "%s/player_%05d.jsonl", dir.c_str(), player);
        std::FILE* f = std::fopen(name, "w");
        std::int64_t t = 1767603600000LL + std::int64_t(r.Range(0, 1000)) * 60'000;
        int level = 1;
        for (int session = 0; written < lines && session < 200; ++session) {
            char id[24];
            // Player and session in hex, 8 digits each: player 1, session 2 gives
            // 0000000100000002.
            std::snprintf(id, sizeof id, "%08x%08x", player, session);
            long seq = 0;
            // Moves the clock on and takes the next seq before writing. The step and ad lines do
            // neither, so they carry the time and seq of the event written last.
            auto ev = [&](const std::string& n, const char* params = "{}") {
                t += r.Range(500, 40'000);
                std::fprintf(f,
                             "{\"time\":%lld,\"session\":\"%s\",\"seq\":%ld,\"name\":\"%s\","
                             "\"params\":%s}\n",
                             (long long)t, id, ++seq, n.c_str(), params);
                ++written;
            };
            const bool records = player % 2 == 0;
            // Does nothing for odd players, so their files hold events and ad lines alone.
            auto step = [&](const char* offer, const char* what) {
                if (!records) return;
                std::fprintf(f,
                             "{\"time\":%lld,\"seq\":%ld,\"play\":\"offer\",\"offer\":\"%s\","
                             "\"level\":%d,\"step\":\"%s\"}\n",
                             (long long)t, seq, offer, level, what);
                ++written;
            };
            auto ad = [&](const char* event, const char* offer) {
                std::fprintf(f, "{\"time\":%lld,\"seq\":%ld,\"event\":\"%s\",\"offer\":\"%s\"}\n",
                             (long long)t, seq, event, offer);
                ++written;
            };
            for (int attempt = 0; attempt < 6 && written < lines; ++attempt) {
                char text[16];
                // Three digits with leading zeros: level 7 gives PLAY_LEVEL_007.
                std::snprintf(text, sizeof text, "%03d", level);
                ev(std::string("PLAY_LEVEL_") + text);
                for (int b = r.Range(0, 4); b > 0; --b) {
                    ev("BUTTON_SORT_OPEN");
                    step("SORT", "opened");
                    if (r.Range(0, 2)) {
                        ev("SHOW_REWARDED");
                        ad("show", "SORT");
                        ev("ad_impression",
                           "{\"ad_platform\":\"LocalMediation\",\"currency\":\"USD\","
                           "\"value\":0.012}");
                        ad("rewarded", "SORT");
                        ev("BUTTON_SORT_ADS");
                        step("SORT", "video");
                    } else {
                        ev("BUTTON_SORT_CLOSE");
                        step("SORT", "closed");
                    }
                }
                // A loss leaves level as it is, so the next attempt plays the same level again; a
                // win moves on.
                if (r.Range(0, 3) == 0) {
                    step("CONTINUE", "opened");
                    ev("BUTTON_CONTINUE_COIN");
                    step("CONTINUE", "closed");
                    if (records) {
                        std::fprintf(f,
                                     "{\"time\":%lld,\"seq\":%ld,\"play\":\"loss\",\"level\":%d,"
                                     "\"text\":%d,\"outcome\":\"lost\",\"passengers\":%d,"
                                     "\"cars\":%d,\"garaged\":0,\"parked\":4,\"slots\":4,"
                                     "\"seconds\":%.3f}\n",
                                     (long long)t, seq, level, level, r.Range(1, 120),
                                     r.Range(1, 30), double(r.Range(5, 300)));
                        ++written;
                    }
                    ev(std::string("LOSE_LEVEL_") + text);
                    ev("BUTTON_CONTINUE_CLOSE");
                    ev("BUTTON_LOSE_REPLAY");
                } else {
                    step("WIN", "opened");
                    ev(std::string("WIN_LEVEL_") + text);
                    step("WIN", "closed");
                    // Wraps within 1 to 100: 99 gives 100, and 100 gives 1.
                    level = level % 100 + 1;
                    ev("BUTTON_WIN_NOTHANK");
                }
            }
            // The gap before the next session, in minutes turned into milliseconds. Time therefore
            // only grows within a file.
            t += std::int64_t(r.Range(20, 1800)) * 60'000;
        }
        std::fclose(f);
    }
}

// Writes the files on the first request for a size and reuses them after that, since the library
// may enter the benchmark function more than once. Map entries stay put when others are added, so
// the returned reference remains valid.
const std::string& Folder(long lines) {
    static std::map<long, std::string> made;
    std::string& dir = made[lines];
    if (dir.empty()) {
        dir = (std::filesystem::temp_directory_path() /
               ("carpark_report_bench_" + std::to_string(getpid()) + "_" + std::to_string(lines)))
                  .string();
        Generate(dir, lines);
    }
    return dir;
}

void BM_ReportOverGeneratedLines(benchmark::State& state) {
    const long lines = long(state.range(0));
    const std::string& dir = Folder(lines);
    long long peak = 0;
    long read = 0, players = 0;
    for (auto _ : state) {
        const long long before = g_live.load();
        // The peak restarts from what is live now, so memory held before the pass is not charged
        // to the report: 10 MB before and a peak of 14 MB count as 4 MB.
        g_peak = before;
        auto found = report::FindPlayers({dir});
        report::ReportBuilder b;
        if (!found.ok() || !report::ReadPlayers(found.value(), b).ok()) {
            state.SkipWithError("the generated files could not be read");
            return;
        }
        benchmark::DoNotOptimize(b.report().levels.size());
        read = b.report().lines;
        players = b.report().sessions.players;
        peak = std::max(peak, g_peak.load() - before);
    }
    state.counters["lines"] = double(read);
    state.counters["players"] = double(players);
    // read holds the lines of one pass, so it is multiplied by the iterations before the library
    // divides by the elapsed time.
    state.counters["lines/s"] =
        benchmark::Counter(double(read) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_heap_MB"] = double(peak) / (1024.0 * 1024.0);
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    // Linux gives ru_maxrss in KiB. It is the high mark of the whole process, writing the files
    // included, and does not fall between sizes, so the smaller size is registered first.
    state.counters["process_maxrss_MB"] = double(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_ReportOverGeneratedLines)
    ->Arg(250'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // These sizes and the folder name must match the Arg values and Folder, or files stay behind.
    // Folders a filtered run did not make are no problem: remove_all accepts a missing path, and
    // ec keeps it from throwing.
    for (long n : {250'000L, 1'000'000L}) {
        const std::string dir =
            (std::filesystem::temp_directory_path() /
             ("carpark_report_bench_" + std::to_string(getpid()) + "_" + std::to_string(n)))
                .string();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    return 0;
}
