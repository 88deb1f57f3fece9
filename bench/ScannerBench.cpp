// Throughput of the keypad scanners over the stream a keypad sends while the program watches a
// panel: state messages most of the time, keypad display and LED messages, now and then trouble
// and result messages. The bytes go through the session's 512-byte ring the way the session
// moves them: a receive appends a chunk, and once 50 or more bytes are pending the scanner runs
// until it asks to wait.

#include "KeypadFrame.h"
#include "KeypadScanner.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace tolvex;
using Bytes = std::vector<std::uint8_t>;

struct Kind
{
    std::uint8_t command;
    std::size_t bodySize;
    int weight;
};

// Command and body size as the keypad sends them, with how often each turns up.
constexpr std::array<Kind, 14> kMix{{
    {0, 4, 14},   // zone violation bitmap, short form
    {5, 5, 12},   // zone alarm bitmap, long form
    {12, 4, 10},  // partition arming bitmap
    {20, 5, 8},   // further state bitmaps
    {26, 13, 6},  // keypad status block with the clock
    {27, 18, 3},  // state message 27
    {28, 16, 2},  // state message 28 (traced by the scanner)
    {115, 33, 6}, // keypad LCD text
    {127, 17, 4}, // keypad LCD line
    {118, 6, 8},  // keypad LEDs
    {84, 48, 1},  // troubles
    {87, 27, 1},  // troubles
    {88, 57, 1},  // troubles
    {111, 2, 2},  // result code
}};

std::vector<Bytes> messages(std::size_t count, bool withStatus)
{
    std::mt19937 rng(42);
    std::vector<int> weights;
    for (const Kind& k : kMix)
        weights.push_back(k.weight);
    std::discrete_distribution<std::size_t> pick(weights.begin(), weights.end());
    std::uniform_int_distribution<int> byte(0, 0xFD);
    std::vector<Bytes> out;
    for (std::size_t i = 0; i < count; ++i) {
        const Kind& k = kMix[pick(rng)];
        Bytes m{k.command};
        for (std::size_t b = 0; b < k.bodySize; ++b)
            m.push_back(static_cast<std::uint8_t>(byte(rng)));
        if (withStatus) m.push_back(static_cast<std::uint8_t>(i % 4 == 0 ? 0x80 : 0x00));
        out.push_back(std::move(m));
    }
    return out;
}

// The basic framing as the keypad sends it: start byte, message, 8-bit sum.
Bytes basicStream()
{
    Bytes stream;
    for (const Bytes& m : messages(4000, false)) {
        std::uint8_t sum = 0xFE;
        stream.push_back(0xFE);
        for (const std::uint8_t b : m) {
            stream.push_back(b);
            sum = static_cast<std::uint8_t>(sum + b);
        }
        stream.push_back(sum);
    }
    return stream;
}

Bytes extendedStream()
{
    Bytes stream;
    for (const Bytes& m : messages(4000, true)) {
        const KeypadFrame frame = buildKeypadFrame(LinkMessage::fromBytes(m), true);
        stream.insert(stream.end(), frame.bytes().begin(), frame.bytes().end());
    }
    return stream;
}

template <typename Scan> std::size_t runThroughRing(const Bytes& stream, std::size_t chunk, Scan scan)
{
    std::array<std::uint8_t, 512> ring{};
    std::size_t readPos = 0;
    std::size_t pending = 0;
    std::size_t delivered = 0;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min({chunk, ring.size() - pending, stream.size() - at});
        for (std::size_t k = 0; k < n; ++k)
            ring[(readPos + pending + k) % ring.size()] = stream[at + k];
        pending += n;
        at += n;
        if (pending < 50) continue;
        for (;;) {
            const ScanResult r = scan(ring, readPos, pending);
            readPos = (readPos + r.consumed) % ring.size();
            pending -= r.consumed;
            if (r.kind == ScanKind::Message) ++delivered;
            if (r.kind == ScanKind::Wait) break;
        }
    }
    return delivered;
}

void BM_ScanBasic(benchmark::State& state)
{
    static const Bytes stream = basicStream();
    const QString firmware = QStringLiteral("104");
    const auto chunk = static_cast<std::size_t>(state.range(0));
    std::size_t delivered = 0;
    for (auto _ : state) {
        delivered = runThroughRing(stream, chunk,
                                   [&](std::span<std::uint8_t> ring, std::size_t pos, std::size_t pending) {
                                       return scanBasic(ring, pos, pending, firmware);
                                   });
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["messages"] = static_cast<double>(delivered);
}

void BM_ScanExtended(benchmark::State& state)
{
    static const Bytes stream = extendedStream();
    const auto chunk = static_cast<std::size_t>(state.range(0));
    std::size_t delivered = 0;
    for (auto _ : state) {
        delivered = runThroughRing(stream, chunk,
                                   [](std::span<const std::uint8_t> ring, std::size_t pos,
                                      std::size_t pending) { return scanExtended(ring, pos, pending); });
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["messages"] = static_cast<double>(delivered);
}

// Chunks of a serial receive (16), a typical burst (64) and a TCP/IP relay answer (256).
BENCHMARK(BM_ScanBasic)->Arg(16)->Arg(64)->Arg(256);
BENCHMARK(BM_ScanExtended)->Arg(16)->Arg(64)->Arg(256);

} // namespace

BENCHMARK_MAIN();
