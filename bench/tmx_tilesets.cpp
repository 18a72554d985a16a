// Reading a Tiled map whose tilesets all name one tileset file: 64 namings of a file of
// 20 000 tiles (about 1.5 MB) against the same map naming it once. Each distinct file is
// read and parsed once, so the ratio stays near 1 however often the map names it; before,
// every naming read and parsed the file again (64 times the work and the memory).
// Baseline and work alternate within the run; "ratio" is the median of their ratios
// (bench_ratio.h).
#include <benchmark/benchmark.h>

#include "bench/bench_ratio.h"

#include <memory>
#include <string>
#include <vector>

#include "tiled/tmx_import.h"

namespace {

constexpr int TILES = 20000;

std::string tileset_text() {
    std::string t = "<?xml version=\"1.0\"?><tileset name=\"big\">";
    for (int i = 0; i < TILES; ++i)
        t += "<tile id=\"" + std::to_string(i) +
             "\"><properties><property name=\"code\" type=\"int\" value=\"" + std::to_string(i % 512) +
             "\"/></properties></tile>";
    return t + "</tileset>";
}

// A map of three empty layers but for cell 0, with `namings` tilesets naming big.tsx.
std::string map_text(int namings) {
    std::string m =
        "<?xml version=\"1.0\"?><map orientation=\"orthogonal\" width=\"128\" height=\"128\" infinite=\"0\">";
    for (int i = 0; i < namings; ++i)
        m += "<tileset firstgid=\"" + std::to_string(1 + i * TILES) + "\" source=\"big.tsx\"/>";
    std::string zeros;
    for (int c = 1; c < 128 * 128; ++c) zeros += ",0";
    const char* names[3] = {"walls", "objects", "info"};
    for (const char* name : names)
        m += std::string("<layer name=\"") + name +
             "\" width=\"128\" height=\"128\"><data encoding=\"csv\">" +
             std::to_string(1 + (namings - 1) * TILES + 5) + zeros + "</data></layer>";
    return m + "</map>";
}

void BM_SixtyFourNamingsOfOneTilesetAgainstOne(benchmark::State& state) {
    const std::string tileset = tileset_text();
    const TsxReader tsx = [&](const std::string&, std::vector<uint8_t>& bytes, Failure*) {
        bytes.assign(tileset.begin(), tileset.end());
        return 1;
    };
    const std::string many = map_text(64), once = map_text(1);
    auto level = std::make_unique<TmxLevel>();
    const auto parse = [&](const std::string& map) {
        Failure why;
        const int ok =
            parse_tmx({reinterpret_cast<const uint8_t*>(map.data()), map.size()}, "m.tmx", tsx, *level, &why);
        if (!ok) state.SkipWithError(why.what.c_str());
        benchmark::DoNotOptimize(level->planes.planes[0].cells[0]);
    };
    time_ratio(
        state, [&] { parse(many); }, [&] { parse(once); });
}
BENCHMARK(BM_SixtyFourNamingsOfOneTilesetAgainstOne)->UseManualTime()->Iterations(samples(20));

}  // namespace
