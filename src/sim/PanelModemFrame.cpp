/*
 * Builds the scrambled frames the panel sends over the modem line and picks the workstation's
 * requests out of the incoming bytes. The reader keeps unfinished input between calls, and for
 * each start it finds it tests the tag, works out the length, unscrambles a copy and reports it.
 * Tags are compared before unscrambling, so the scrambler must leave the first four bytes plain.
 */
#include "PanelModemFrame.h"

#include "ModemFrame.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr std::size_t kHeadAt = 5;
constexpr std::size_t kBodyAt = 10;
constexpr std::array<std::string_view, 5> kRequestTags{"ST", "SP", "ZW", "OL", "RD"};

bool isRequestTag(std::uint8_t a, std::uint8_t b)
{
    return std::ranges::any_of(kRequestTags, [a, b](std::string_view t) { return t[0] == a && t[1] == b; });
}

} // namespace

QByteArray panelModemFrame(std::string_view tag, const ModemFrameHead& head,
                           std::span<const std::uint8_t> body, std::uint8_t seed, const ScramblerTable& table)
{
    if (tag.size() != 2) return {};
    // The seed's byte is still 0 when the check is formed; the seed is only handed to scramble
    // once the check and the end byte are in place.
    std::vector<std::uint8_t> frame{0x01, 0x01, std::uint8_t(tag[0]), std::uint8_t(tag[1]), 0};
    frame.insert(frame.end(), head.begin(), head.end());
    frame.insert(frame.end(), body.begin(), body.end());
    std::uint8_t check = 0;
    for (const std::uint8_t b : frame)
        check ^= b;
    frame.push_back(check);
    frame.push_back(0xFF);
    scramble(frame, seed, table);
    return QByteArray(reinterpret_cast<const char*>(frame.data()), qsizetype(frame.size()));
}

void ModemRequestReader::drop(std::size_t n)
{
    held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(std::min(n, held_.size())));
}

std::vector<ModemRequestReader::Found> ModemRequestReader::feed(std::span<const std::uint8_t> bytes)
{
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    // The oldest bytes go first, before the search, so a single longer delivery is searched only
    // in its last 1024 bytes.
    if (held_.size() > kCapacity) drop(held_.size() - kCapacity);

    std::vector<Found> found;
    for (;;) {
        const std::array<std::uint8_t, 2> start{0x01, 0x01};
        const auto at = std::ranges::search(held_, start).begin();
        if (at == held_.end()) {
            // A start may be arriving split: keep a last 0x01.
            const bool keep = !held_.empty() && held_.back() == 0x01;
            drop(held_.size() - (keep ? 1 : 0));
            return found;
        }
        drop(std::size_t(at - held_.begin()));
        if (held_.size() < 4) return found;
        if (!isRequestTag(held_[2], held_[3])) {
            // Only one byte goes, because the second 0x01 may be the real start: in 01 01 01 S T
            // the request begins at the second byte.
            drop(1);
            continue;
        }
        if (held_.size() < ModemFrame::kEnvelope) return found;
        std::size_t length = ModemFrame::kEnvelope;
        // Of the accepted tags only "OL" starts with this letter and carries data; the others are
        // a bare envelope.
        if (held_[2] == 'O') {
            const auto header = peekModemHeader(held_, table_);
            if (!header || header->count > ModemFrame::kMaxData) {
                drop(2);
                continue;
            }
            length += header->count;
        }
        if (held_.size() < length) return found;

        // Work on a copy: if the check fails, the held bytes must still be in their received form
        // for the next search.
        std::vector<std::uint8_t> frame(held_.begin(), held_.begin() + std::ptrdiff_t(length));
        unscramble(frame, table_);
        Found f;
        f.checked = modemXorOk(frame);
        f.request.tag = {char(frame[2]), char(frame[3])};
        std::copy_n(frame.begin() + kHeadAt, f.request.head.size(), f.request.head.begin());
        f.request.data.assign(frame.begin() + kBodyAt, frame.end() - 2);
        found.push_back(std::move(f));
        // A frame that fails its check may still hide the start of a good one behind its own.
        drop(found.back().checked ? length : 2);
    }
}

} // namespace tolvex
