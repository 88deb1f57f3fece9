// The block answers of the modem link: "rd" frames carrying one block, "na" refusals.
#include "BlockReader.h"

#include "ByteText.h"
#include "DiagnosticsLog.h"
#include "ModemFrame.h"
#include "SystemModel.h"
#include "LinkSession.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::array<std::uint8_t, 4> kReadFrameStart{0x01, 0x01, 'r', 'd'};
constexpr std::size_t kHeadSize = 11;
constexpr std::size_t kDataOffset = 10;
// Both checks stand directly behind the 32 data bytes: 10 + 32 = 42 holds the XOR and 43 the sum.
constexpr std::size_t kXorOffset = 42;
constexpr std::size_t kSumOffset = 43;
constexpr std::size_t kLoggedBytes = 42;

} // namespace

// Takes one block per call: it looks for a frame start, waits until 46 bytes stand from there on,
// checks the header and then the data. Each early return restarts the response timer, so an answer
// that never completes leads to a repeat of the request.
void BlockReader::onReadFrame()
{
    ModemReceiveBuffer& buffer = session_.modemBuffer();
    const std::size_t at = buffer.find(kReadFrameStart);
    if (at == ModemReceiveBuffer::npos) {
        // Keep only what could be the start of a frame still arriving.
        buffer.dropFront(1);
        // With 20 bytes received, the line above leaves 19 and this one drops 14 more, so 5 stay.
        if (buffer.count() > 4) buffer.dropFront(buffer.count() - 5);
        session_.startResponseTimer();
        return;
    }
    session_.modem().clearSilence();
    if (buffer.count() - at < kReadFrameSize) {
        session_.startResponseTimer();
        return;
    }
    const auto frameBytes = buffer.bytes().subspan(at, kReadFrameSize);

    // The header is unscrambled in a copy. The buffer keeps the bytes as received, since the whole
    // frame is unscrambled again from its own start once the header fits.
    std::array<std::uint8_t, kHeadSize> head{};
    std::copy_n(frameBytes.begin(), head.size(), head.begin());
    unscramble(head, session_.modem().scrambler());
    const ModemBlockWord word = decodeModemBlockWord(head[5], head[6]);
    const auto expected = map_.first();
    const bool wanted = expected && word.countCode == 0 &&
                        BlockAddress{word.bank, word.block} == blockAddressOf(*expected, model_.largePanel());
    if (!wanted) {
        buffer.dropFront(3);
        if (progress_.reading) log_.add(QStringLiteral("RD: HEADER NG"));
        session_.startResponseTimer();
        return;
    }

    std::array<std::uint8_t, kReadFrameSize> frame{};
    std::copy_n(frameBytes.begin(), frame.size(), frame.begin());
    unscramble(frame, session_.modem().scrambler());
    log_.add(QStringLiteral("RD: HEADER OK"));
    const auto data = std::span<const std::uint8_t>(frame).subspan(kDataOffset, kBlockSize);
    std::uint8_t xorCheck = 0;
    std::uint8_t sum = 0;
    for (const std::uint8_t b : data) {
        xorCheck ^= b;
        sum = static_cast<std::uint8_t>(sum + b);
    }
    // Each check catches what the other may miss: two bytes changed from 00 to 01 leave the XOR as
    // it was but raise the sum by 2.
    if (xorCheck == frame[kXorOffset] && sum == frame[kSumOffset]) {
        storeBlock(*expected, data);
        log_.add(QStringLiteral("RX RD:  ") + hexText(word.block * 32u) + QStringLiteral("   ") +
                 QStringLiteral("NS=") + QString::number(word.bank) + QStringLiteral(" OK     ") +
                 hexDump(std::span<const std::uint8_t>(frame).first(kLoggedBytes)));
        if (progress_.reading) setProgressPosition();
    }
    // A block whose data failed the check is still flagged and is asked for again.
    buffer.clear();
    requestNextBlock();
}

// The first three refusals are only counted, and the fourth drops the block, or the next one if
// the skip option is set. Only the request flag is cleared here: no data are stored, and held_ is
// not changed.
void BlockReader::onNotAvailable()
{
    log_.add(QStringLiteral("Receive NA"));
    ++refusals_;
    if (refusals_ <= kRefusalsBeforeSkip && !skipRefusedBlock_) return;
    refusals_ = 0;
    skipRefusedBlock_ = false;
    if (const auto block = map_.first()) {
        map_.clear(*block);
        log_.add(QStringLiteral("POMIJAM ADDR. ") + hexText(*block * kBlockSize));
    }
    // No request here: the response timer of the refused request asks for the next block.
}

} // namespace tolvex
