// The work done on the hot path of one press: decoding a report, judging the
// buzz, and computing the lamps of the next tick.

#include <benchmark/benchmark.h>

#include "console/key_decoder.hpp"
#include "controllers/reports.hpp"
#include "game/lamp_pattern.hpp"
#include "support/fake_services.hpp"

namespace tallix {
namespace {

void BM_DecodeBuzzReport(benchmark::State& state) {
    const std::uint8_t report[5] = {0x7F, 0x7F, 0x21, 0x84, 0x00};
    for (auto _ : state) {
        auto decoded = decode_buzz_report(report, 0);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeBuzzReport);

void BM_DecodeArcadeReport(benchmark::State& state) {
    const std::uint8_t report[8] = {0x01, 0x7F, 0x7F, 0x7F, 0x7F, 0xFF, 0xFF, 0x00};
    for (auto _ : state) {
        auto decoded = decode_arcade_report(report, 0);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_DecodeArcadeReport);

void BM_CheckModeBuzz(benchmark::State& state) {
    testing::GameRig rig(Mode::Check);
    rig.attach(UnitKind::BuzzSet);
    for (auto _ : state) {
        rig.game->handle(event::Buzz{0, 2});
        rig.status->lines.clear();
        rig.speech->spoken.clear();
        rig.played->clear();
    }
}
BENCHMARK(BM_CheckModeBuzz);

void BM_TickLedsQueueOfSixteen(benchmark::State& state) {
    testing::GameRig rig(Mode::Queue);
    for (int unit = 0; unit < 4; ++unit) rig.attach(UnitKind::BuzzSet);
    for (std::uint64_t unit = 0; unit < 4; ++unit) {
        for (std::uint64_t index = 0; index < 4; ++index) rig.game->handle(event::Buzz{unit, index});
    }
    for (auto _ : state) {
        rig.clock->advance(std::chrono::milliseconds(40));
        rig.game->tick_leds();
        for (std::size_t slot = 0; slot < 4; ++slot) rig.take_lamps(slot);
    }
}
BENCHMARK(BM_TickLedsQueueOfSixteen);

void BM_KeyDecoderMixedInput(benchmark::State& state) {
    const std::string bytes = "m a\r\x1b[A\x1b[15~q";
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    for (auto _ : state) {
        KeyDecoder decoder;
        auto keys = decoder.feed({data, bytes.size()});
        benchmark::DoNotOptimize(keys);
    }
}
BENCHMARK(BM_KeyDecoderMixedInput);

}  // namespace
}  // namespace tallix
