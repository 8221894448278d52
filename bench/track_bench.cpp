// Cost of building tracks: the TrackPieces track (every piece kind once) and a 2 km race track,
// meshes, colliders and follow points included.
#include <benchmark/benchmark.h>

#include "content/track/TrackBuilder.hpp"
#include "content/track/TrackPiecesScene.hpp"
#include "engine/core/Runtime.hpp"
#include "tests/support/TestRuntime.hpp"

namespace {
using content::TrackPieceKind;

// About 2 km of straights, banked curves, ramps, jumps, loops and wall rides.
content::TrackDescription TwoKilometres() {
    content::TrackDescription d;
    d.name = "TwoKm";
    // One lap. Fields left out keep their defaults; the two ramps have opposite heights, 8 and -8.
    const content::TrackPiece lap[] = {
        {.kind = TrackPieceKind::Straight, .length = 120},
        {.kind = TrackPieceKind::CurveRight, .angle = 90, .radius = 60, .bank = 15},
        {.kind = TrackPieceKind::RampUp, .length = 60, .height = 8},
        {.kind = TrackPieceKind::Jump, .length = 12, .gap = 20},
        {.kind = TrackPieceKind::Landing, .length = 30},
        {.kind = TrackPieceKind::CurveLeft, .angle = 90, .radius = 60, .bank = 15},
        {.kind = TrackPieceKind::Loop, .radius = 14},
        {.kind = TrackPieceKind::WallRide, .length = 60},
        {.kind = TrackPieceKind::RampUp, .length = 60, .height = -8},
        {.kind = TrackPieceKind::Tube, .length = 50},
    };
    float length = 0;
    // The lap length summed below is 703, so the loop ends after three laps at 2109, with 30
    // pieces before the finish. It is an estimate (94 is a quarter circle of radius 60) that only
    // decides the number of laps; the metres counter reports the built length.
    while (length < 2000) {
        for (const auto& p : lap) d.pieces.push_back(p);
        length += 120 + 94 + 60 + 45 + 30 + 94 + 90 + 60 + 60 + 50;
    }
    d.pieces.push_back({.kind = TrackPieceKind::Finish, .length = 30});
    return d;
}

// Times BuildTrack alone. The track is declared outside the loop so that the next pass can destroy
// it untimed and the last one can fill the counters.
void Build(benchmark::State& state, const content::TrackDescription& d) {
    eng::test::Runtime rt;
    content::BuiltTrack track;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, objects of earlier passes would pile up in the runtime while later ones
        // are timed. The check covers the first pass, when nothing has been built.
        if (track.root) eng::DestroyImmediate(track.root);
        state.ResumeTiming();
        track = content::BuildTrack(d);
        benchmark::DoNotOptimize(track.followPoints.data());
    }
    state.counters["triangles"] = track.triangleCount;
    state.counters["metres"] = track.length;
    state.counters["follow_points"] = static_cast<double>(track.followPoints.size());
}

void BuildTrackPieces(benchmark::State& state) { Build(state, content::TrackPiecesDescription()); }
BENCHMARK(BuildTrackPieces)->Unit(benchmark::kMillisecond);

void Build2kmTrack(benchmark::State& state) { Build(state, TwoKilometres()); }
BENCHMARK(Build2kmTrack)->Unit(benchmark::kMillisecond);

}  // namespace
