#include "KeypadFrame.h"
#include "KeypadScanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

using namespace tolvex;

// Random and damaged keypad streams through both scanners, driven as the session drives them: a
// 512-byte ring filled in chunks of random size, scanned after each chunk until a pass asks to
// wait. A failing run names its seed; TOLVEX_FUZZ_SEED=<n> replays that seed alone.

namespace {

using Bytes = std::vector<std::uint8_t>;
using Rng = std::mt19937;

std::vector<unsigned> seeds(unsigned count)
{
    if (const char* fixed = std::getenv("TOLVEX_FUZZ_SEED"))
        return {static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))};
    std::vector<unsigned> out(count);
    for (unsigned i = 0; i < count; ++i)
        out[i] = 1000 + i;
    return out;
}

int uniform(Rng& rng, int lo, int hi)
{
    return std::uniform_int_distribution<int>(lo, hi)(rng);
}

struct Expected
{
    ScanKind kind;
    Bytes message;
    std::uint8_t bodyLength;
};

using Scan = std::function<ScanResult(std::span<std::uint8_t>, std::size_t, std::size_t)>;

// Feeds the stream through a session-like ring and returns every result that was not a wait.
// Checks on every pass what must hold for any input: no more consumed than pending, progress on
// every pass that does not wait (a rescan once, then progress), and room in the ring for the next
// chunk whenever the scanner waits.
std::vector<ScanResult> feed(const Bytes& stream, Rng& rng, const Scan& scan, std::size_t scanFrom)
{
    std::vector<std::uint8_t> ring(512); // on the heap: a read past its end is seen by the sanitizer
    std::size_t readPos = 0;
    std::size_t pending = 0;
    std::size_t at = 0;
    std::vector<ScanResult> results;
    while (at < stream.size()) {
        const std::size_t room = ring.size() - pending;
        if (room == 0) {
            ADD_FAILURE() << "the ring is full and the scanner still waits";
            return results;
        }
        const std::size_t chunk =
            std::min<std::size_t>({static_cast<std::size_t>(uniform(rng, 1, 90)), room, stream.size() - at});
        for (std::size_t k = 0; k < chunk; ++k)
            ring[(readPos + pending + k) % ring.size()] = stream[at + k];
        pending += chunk;
        at += chunk;
        if (pending < scanFrom) continue;

        bool lastWasRescan = false;
        for (std::size_t passes = 0;; ++passes) {
            if (passes > 2 * ring.size() + 2) {
                ADD_FAILURE() << "the scanner does not come to a wait";
                return results;
            }
            ScanResult r = scan(ring, readPos, pending);
            if (r.consumed > pending) {
                ADD_FAILURE() << "consumed " << r.consumed << " of " << pending << " pending";
                return results;
            }
            readPos = (readPos + r.consumed) % ring.size();
            pending -= r.consumed;
            if (r.kind == ScanKind::Wait) break;
            if (r.consumed == 0 && (r.kind != ScanKind::Rescan || lastWasRescan)) {
                ADD_FAILURE() << "a pass that does not wait consumed nothing";
                return results;
            }
            lastWasRescan = r.kind == ScanKind::Rescan;
            if (r.kind != ScanKind::Rescan) results.push_back(std::move(r));
        }
    }
    return results;
}

Scan basicScan(QString firmware)
{
    return [firmware](std::span<std::uint8_t> ring, std::size_t readPos, std::size_t pending) {
        return scanBasic(ring, readPos, pending, firmware);
    };
}

Scan extendedScan()
{
    return [](std::span<std::uint8_t> ring, std::size_t readPos, std::size_t pending) {
        return scanExtended(ring, readPos, pending);
    };
}

// A frame of the basic framing as the keypad sends it, with the message the scanner must make of
// it. Body bytes stay below 0xFE, and a form whose check byte is 0xFE or 0xFF is not made when a
// shorter form of the same command is tried first: such a frame would pass as the shorter form,
// which is the protocol's own ambiguity, not the scanner's.
void appendBasicFrame(Rng& rng, Bytes& stream, std::vector<Expected>& expected)
{
    struct Command
    {
        std::uint8_t code;
        std::vector<std::uint8_t> lengths; // empty: the length comes from the first body byte
    };
    static const std::vector<Command> commands{
        {3, {7, 8}}, {21, {7, 8}}, {23, {7}},   {26, {7, 10, 16}}, {27, {21}}, {28, {19}}, {31, {3}},
        {32, {32}},  {34, {17}},   {38, {12}},  {44, {8}},         {65, {}},   {72, {4}},  {84, {50, 51}},
        {88, {60}},  {89, {32}},   {98, {32}},  {100, {}},         {110, {6}}, {111, {5}}, {115, {36}},
        {117, {}},   {118, {9}},   {121, {20}}, {124, {19}},       {127, {20}}};
    const Command& c = commands[static_cast<std::size_t>(uniform(rng, 0, int(commands.size()) - 1))];

    Bytes body;
    std::size_t length = 0;
    bool several = c.lengths.size() > 1;
    bool firstForm = true;
    if (c.code == 65 || c.code == 117) {
        const auto x = static_cast<std::uint8_t>(uniform(rng, 0, 0xFD));
        length = (x & 0x1F) + 4 + ((x >> 5) & 1) + ((x >> 6) & 1);
        body.push_back(x);
    } else if (c.code == 100) {
        static const std::vector<std::pair<std::uint8_t, std::size_t>> forms{
            {0x30, 67}, {0x31, 11}, {0x33, 12}, {0x35, 12}, {0x3F, 8}};
        const auto& form = forms[static_cast<std::size_t>(uniform(rng, 0, 4))];
        body.push_back(form.first);
        length = form.second;
    } else {
        const std::size_t pick = static_cast<std::size_t>(uniform(rng, 0, int(c.lengths.size()) - 1));
        length = c.lengths[pick];
        firstForm = pick == 0;
    }

    const bool prefixed = uniform(rng, 0, 4) == 0;
    const auto prefix = static_cast<std::uint8_t>(uniform(rng, 0x80, 0xFD));
    const std::uint8_t start = uniform(rng, 0, 1) ? 0xFE : 0xFF;
    Bytes frame;
    for (;;) {
        Bytes full = body;
        while (full.size() < length - 3)
            full.push_back(static_cast<std::uint8_t>(uniform(rng, 0, 0xFD)));
        frame = {start};
        if (prefixed) frame.push_back(prefix);
        frame.push_back(c.code);
        frame.insert(frame.end(), full.begin(), full.end());
        std::uint8_t sum = 0;
        for (const std::uint8_t b : frame)
            sum = static_cast<std::uint8_t>(sum + b);
        if (!firstForm && sum >= 0xFE) continue;
        frame.push_back(sum);
        break;
    }
    stream.insert(stream.end(), frame.begin(), frame.end());

    Bytes message(frame.begin() + (prefixed ? 2 : 1), frame.end() - 1);
    if (prefixed && (prefix & 0x02) == 0) message[0] |= 0x80;
    expected.push_back({ScanKind::Message, message, static_cast<std::uint8_t>(several ? length - 3 : 0)});
}

// A frame of the extended framing with the message the scanner must make of it.
void appendExtendedFrame(Rng& rng, Bytes& stream, std::vector<Expected>& expected)
{
    const bool prefixed = uniform(rng, 0, 4) == 0;
    std::uint8_t prefix = 0x80;
    do
        prefix = static_cast<std::uint8_t>(uniform(rng, 0x80, 0xFE));
    while (prefix >= 0x99 && prefix <= 0x9F); // never sent: it would read as an end marker
    const int shape = uniform(rng, 0, 9);
    std::uint8_t command = static_cast<std::uint8_t>(uniform(rng, 0, 127));
    std::size_t bodySize = static_cast<std::size_t>(uniform(rng, 0, shape == 0 ? 200 : 50));
    if (shape == 1) {
        command = 34; // the short form, delivered as 44
        bodySize = 5;
    } else if (shape == 2) {
        command = 111; // the keypad's version answer
        bodySize = 7;
    }
    Bytes content;
    if (prefixed) content.push_back(prefix);
    content.push_back(command);
    for (std::size_t i = 0; i <= bodySize; ++i) // body and status byte
        content.push_back(static_cast<std::uint8_t>(uniform(rng, 0, 255)));
    const KeypadFrame frame = buildKeypadFrame(LinkMessage::fromBytes(content), true);
    ASSERT_FALSE(frame.empty());
    stream.insert(stream.end(), frame.bytes().begin(), frame.bytes().end());

    Bytes message(content.begin() + (prefixed ? 1 : 0), content.end());
    if (command == 34 && message.size() == 7) message[0] = 44;
    if (prefixed && (prefix & 0x02) == 0) message[0] |= 0x80;
    const ScanKind kind = command == 111 && message.size() == 9 ? ScanKind::KeypadVersion : ScanKind::Message;
    expected.push_back({kind, message, 0});
}

void expectDelivered(const std::vector<ScanResult>& results, const std::vector<Expected>& expected,
                     bool checkBodyLength)
{
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        ASSERT_EQ(results[i].kind, expected[i].kind);
        EXPECT_EQ(Bytes(results[i].message.bytes().begin(), results[i].message.bytes().end()),
                  expected[i].message);
        if (checkBodyLength) {
            EXPECT_EQ(results[i].bodyLength, expected[i].bodyLength);
        }
    }
}

// Damage: flipped bytes, dropped bytes, inserted noise and runs of 0xFF or 0xFE.
Bytes damaged(Bytes stream, Rng& rng)
{
    const int edits = uniform(rng, 1, 40);
    for (int e = 0; e < edits && !stream.empty(); ++e) {
        const auto at = static_cast<std::size_t>(uniform(rng, 0, int(stream.size()) - 1));
        switch (uniform(rng, 0, 3)) {
        case 0:
            stream[at] ^= static_cast<std::uint8_t>(1u << uniform(rng, 0, 7));
            break;
        case 1:
            stream.erase(stream.begin() + static_cast<std::ptrdiff_t>(at),
                         stream.begin() +
                             static_cast<std::ptrdiff_t>(std::min(stream.size(), at + uniform(rng, 1, 8))));
            break;
        case 2: {
            Bytes noise(static_cast<std::size_t>(uniform(rng, 1, 30)));
            for (auto& b : noise)
                b = static_cast<std::uint8_t>(uniform(rng, 0, 255));
            stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), noise.begin(), noise.end());
            break;
        }
        default: {
            const Bytes run(static_cast<std::size_t>(uniform(rng, 1, 300)), uniform(rng, 0, 1) ? 0xFF : 0xFE);
            stream.insert(stream.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            break;
        }
        }
    }
    return stream;
}

Bytes randomBytes(Rng& rng, std::size_t n)
{
    Bytes out(n);
    const int bias = uniform(rng, 0, 2); // some streams rich in the framing's special bytes
    for (auto& b : out) {
        const int pick = uniform(rng, 0, 9);
        if (bias == 1 && pick < 4)
            b = static_cast<std::uint8_t>(uniform(rng, 0xFE, 0xFF));
        else if (bias == 2 && pick < 4)
            b = pick < 2 ? 0xFF : static_cast<std::uint8_t>(uniform(rng, 0x99, 0x9F));
        else
            b = static_cast<std::uint8_t>(uniform(rng, 0, 255));
    }
    return out;
}

void checkShape(const std::vector<ScanResult>& results)
{
    for (const ScanResult& r : results) {
        EXPECT_LE(r.message.size(), LinkMessage::kMaxSize);
        EXPECT_FALSE(r.message.overflowed());
        EXPECT_LE(r.bodyLength, 48);
        if (r.kind == ScanKind::Message || r.kind == ScanKind::KeypadVersion) {
            EXPECT_FALSE(r.message.empty());
        }
    }
}

TEST(ScannerFuzz, BasicCleanStreamDeliversEveryFrame)
{
    for (const unsigned seed : seeds(200)) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Rng rng(seed);
        Bytes stream;
        std::vector<Expected> expected;
        const int frames = uniform(rng, 1, 120);
        for (int i = 0; i < frames; ++i)
            appendBasicFrame(rng, stream, expected);
        stream.insert(stream.end(), 72, 0xFF); // lets the last frame be seen complete
        const auto results = feed(stream, rng, basicScan(QStringLiteral("104")), uniform(rng, 0, 1) ? 50 : 1);
        expectDelivered(results, expected, true);
        if (HasFailure()) return;
    }
}

TEST(ScannerFuzz, ExtendedCleanStreamDeliversEveryFrame)
{
    for (const unsigned seed : seeds(200)) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Rng rng(seed);
        Bytes stream;
        std::vector<Expected> expected;
        const int frames = uniform(rng, 1, 60);
        for (int i = 0; i < frames; ++i)
            appendExtendedFrame(rng, stream, expected);
        stream.insert(stream.end(), 50, 0x00); // the session scans once 50 bytes are pending
        const auto results = feed(stream, rng, extendedScan(), uniform(rng, 0, 1) ? 50 : 1);
        std::vector<ScanResult> delivered;
        for (const auto& r : results)
            if (r.kind == ScanKind::Message || r.kind == ScanKind::KeypadVersion) delivered.push_back(r);
        expectDelivered(delivered, expected, false);
        if (HasFailure()) return;
    }
}

TEST(ScannerFuzz, BothScannersSurviveDamagedAndRandomStreams)
{
    const std::vector<QString> firmware{QStringLiteral("104"), QStringLiteral("103"), QString()};
    for (const unsigned seed : seeds(300)) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Rng rng(seed);
        Bytes basic;
        Bytes extended;
        std::vector<Expected> ignored;
        for (int i = uniform(rng, 0, 80); i > 0; --i) {
            appendBasicFrame(rng, basic, ignored);
            appendExtendedFrame(rng, extended, ignored);
        }
        const std::vector<Bytes> streams{damaged(basic, rng), damaged(extended, rng), randomBytes(rng, 4000),
                                         damaged(extended, rng)};
        for (const Bytes& stream : streams) {
            const QString& version = firmware[static_cast<std::size_t>(uniform(rng, 0, 2))];
            checkShape(feed(stream, rng, basicScan(version), uniform(rng, 0, 1) ? 50 : 1));
            checkShape(feed(stream, rng, extendedScan(), uniform(rng, 0, 1) ? 50 : 1));
        }
        if (HasFailure()) return;
    }
}

} // namespace
