// Cost of formatting one event: the event list formats every visible row on each redraw, and the
// printouts and automatic text files format every event they write. The events are a mix the
// panel writes (arming by users, zone alarms, troubles of modules, access control, some codes the
// library does not know) on an Altrina 128 whose names are all filled in, with the real
// event-text library.

#include "EventFormat.h"
#include "EventRecord.h"
#include "EventTextLibrary.h"
#include "SystemModel.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace tolvex;

struct Kind
{
    int eventClass;
    int code;
    bool restore;
    int weight;
};

constexpr std::array<Kind, 12> kMix{{
    {2, 1, false, 20}, // arming by a user
    {2, 1, true, 20},  // disarming
    {0, 1, false, 10}, // zone alarm
    {0, 1, true, 10},
    {3, 1, false, 6}, // zone bypass
    {5, 1, false, 4}, // mains trouble of a device
    {5, 1, true, 4},
    {4, 9, false, 8},   // card used at a module
    {4, 2, false, 4},   // unknown card at a reader head
    {6, 1, false, 3},   // service mode from a keypad
    {7, 2, false, 3},   // monitoring failed on a telephone channel
    {5, 900, false, 2}, // a code the library does not know
}};

SystemModel namedModel()
{
    SystemModel model;
    model.selectPanelType(kAltrina128);
    const PanelLayout& l = model.layout();
    const auto name = [&](std::uint32_t table, int count, const QString& prefix) {
        for (int n = 1; n <= count; ++n)
            model.writeText(table + static_cast<std::uint32_t>(n - 1) * 16, 16, prefix + QString::number(n));
    };
    name(l.zoneNames, l.zoneCount, QStringLiteral("Czujka "));
    name(l.userNames, l.userCount, QStringLiteral("Użytkownik "));
    name(l.expanderNames, l.expanderCount, QStringLiteral("Ekspander "));
    name(l.keypadNames, l.keypadCount, QStringLiteral("Manipulator "));
    name(l.outputNames, l.outputCount, QStringLiteral("Wyjście "));
    for (int p = 1; p <= l.partitionCount; ++p)
        model.writeText(l.partitionTable + static_cast<std::uint32_t>(p - 1) * 32 + 16, 16,
                        QStringLiteral("Strefa %1").arg(p));
    return model;
}

std::vector<EventRecord> events(std::size_t count)
{
    std::mt19937 rng(7);
    std::vector<int> weights;
    for (const Kind& k : kMix)
        weights.push_back(k.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<EventRecord> out;
    for (std::size_t i = 0; i < count; ++i) {
        const Kind& k = kMix[pick(rng)];
        EventRecord r;
        r.address = 0x4000 + static_cast<std::int32_t>(8 * i);
        r.entry[0] = static_cast<std::uint8_t>(0x40 | 0x0F);
        r.entry[1] = static_cast<std::uint8_t>((k.eventClass << 5) | (1 + byte(rng) % 28));
        const int minutes = byte(rng) * 5;
        r.entry[2] = static_cast<std::uint8_t>(((1 + byte(rng) % 12) << 4) | (minutes >> 8));
        r.entry[3] = static_cast<std::uint8_t>(minutes & 0xFF);
        r.entry[4] = static_cast<std::uint8_t>(((byte(rng) % 32) << 3) | (k.restore ? 4 : 0) | (k.code >> 8));
        r.entry[5] = static_cast<std::uint8_t>(k.code & 0xFF);
        r.entry[6] = static_cast<std::uint8_t>(1 + byte(rng) % 128);
        r.entry[7] = static_cast<std::uint8_t>(byte(rng));
        r.year = {1, 20, 25};
        out.push_back(r);
    }
    return out;
}

const EventTextLibrary& library()
{
    static const EventTextLibrary kalvent = EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_PATH));
    return kalvent;
}

void BM_FormatEvent(benchmark::State& state)
{
    if (!library().loaded()) {
        state.SkipWithError(library().loadError().toStdString().c_str());
        return;
    }
    const SystemModel model = namedModel();
    const std::vector<EventRecord> table = events(4096);
    const bool print = state.range(0) != 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const FormattedEvent e =
            formatEvent(table[i], table[(i + 1) % table.size()], print, model, library());
        benchmark::DoNotOptimize(e.line.constData());
        benchmark::DoNotOptimize(e.columns.constData());
        i = (i + 1) % table.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

// The library's share of it: one call with the buffer's decoding.
void BM_DescribeEvent(benchmark::State& state)
{
    if (!library().loaded()) {
        state.SkipWithError(library().loadError().toStdString().c_str());
        return;
    }
    const std::vector<EventRecord> table = events(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const EventRecord& r = table[i];
        const EventText text =
            library().describe(r.eventClass(), r.restore(), static_cast<std::uint16_t>(r.code()));
        benchmark::DoNotOptimize(text.text.constData());
        i = (i + 1) % table.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

BENCHMARK(BM_FormatEvent)->Arg(0)->Arg(1);
BENCHMARK(BM_DescribeEvent);

} // namespace

BENCHMARK_MAIN();
