// Selections on the generated landscape of 32 x 32 regions: copying a box of it into the
// clipboard, turning the clipboard, pasting it back one cube above the same box (which replaces
// what is there) and undoing that paste, for boxes of 4 x 4 to 32 x 32 regions (the whole
// landscape). Each reports the zones the clipboard holds and the zones handled per second.
#include "EditedLandscape.h"

#include <benchmark/benchmark.h>

namespace {

// A box through the whole height of the terrain, regionsPerSide regions wide along x and z,
// around the landscape's centre: marked with the space key, the cursor on its other corner.
void markBox(EditedLandscape& landscape, int regionsPerSide) {
    int half = landscapeCubesPerRegion * regionsPerSide / 2;
    landscape.editor->moveCursorTo(Int3(-half, -16, -half));
    landscape.editor->handleKey(TypedKey::character(' '), 0);
    landscape.editor->moveCursorTo(Int3(half, 96, half));
}

// The cursor then one cube above the box's low corner, where a paste changes every region of
// the box (over the box itself it would give the same zones back, a step with nothing to undo).
void copyBox(EditedLandscape& landscape, int regionsPerSide) {
    markBox(landscape, regionsPerSide);
    landscape.editor->copySelection();
    int half = landscapeCubesPerRegion * regionsPerSide / 2;
    landscape.editor->moveCursorTo(Int3(-half, -15, -half));
}

void countZones(benchmark::State& state, const EditedLandscape& landscape) {
    double zones = static_cast<double>(landscape.editor->clipboard().content().zones.size());
    state.counters["zones"] = zones;
    state.counters["zones_per_s"] =
        benchmark::Counter(zones, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_CopyBox(benchmark::State& state) {
    EditedLandscape landscape;
    int regionsPerSide = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        markBox(landscape, regionsPerSide);
        state.ResumeTiming();
        landscape.editor->copySelection();
    }
    countZones(state, landscape);
}

void BM_TurnClipboard(benchmark::State& state) {
    EditedLandscape landscape;
    copyBox(landscape, static_cast<int>(state.range(0)));
    for (auto _ : state)
        landscape.editor->turnClipboard();
    countZones(state, landscape);
}

// Over the box it was copied from, one cube up: every zone of the box goes, and comes back.
void BM_PasteBox(benchmark::State& state) {
    EditedLandscape landscape;
    copyBox(landscape, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        landscape.editor->pasteClipboard(false);
        state.PauseTiming();
        landscape.editor->undoOrRedo(false);
        state.ResumeTiming();
    }
    countZones(state, landscape);
}

void BM_UndoPasteBox(benchmark::State& state) {
    EditedLandscape landscape;
    copyBox(landscape, static_cast<int>(state.range(0)));
    landscape.editor->pasteClipboard(false);
    for (auto _ : state) {
        landscape.editor->undoOrRedo(false);
        state.PauseTiming();
        landscape.editor->undoOrRedo(true);
        state.ResumeTiming();
    }
    countZones(state, landscape);
}

BENCHMARK(BM_CopyBox)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurnClipboard)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteBox)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoPasteBox)->Arg(4)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
