/*
 * Checks the operator's fields, sends requests through the workstation, and turns the block
 * answers that come back into log lines and a dump. A request and its answer are separate steps:
 * readBlock() returns without the data, and showBlockAnswer() runs later from the handler that
 * attach() registers, so attach() has to come first for answers to arrive by that route. The
 * workstation is held by reference and must outlive the bench.
 */
#include "ServiceBench.h"

#include "BlockRequest.h"
#include "ByteText.h"
#include "DiagnosticsTexts.h"
#include "UserCode.h"
#include "Workstation.h"

#include <QCoreApplication>

namespace tolvex {

namespace {

constexpr std::uint16_t kBlockBytes = 32;
constexpr std::uint8_t kFirstBlockAnswer = 80;
// A memory block answer: the command, the address (low byte first), the bank, 32 data bytes.
constexpr std::size_t kAnswerDataAt = 4;
constexpr std::size_t kAnswerSize = kAnswerDataAt + kBlockBytes;
constexpr std::uint16_t kBankedAddress = 0x8000;
constexpr int kMaxCodeDigits = 8;

// Compares with '0' to '9' directly because QChar::isDigit() would also accept the digits of other
// scripts.
bool codeValid(const QString& code)
{
    if (code.isEmpty() || code.size() > kMaxCodeDigits) return false;
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString notSentText()
{
    return QCoreApplication::translate("tolvex::ServiceBench", "Nie wysłano: brak łącza z centralą.");
}

} // namespace

ServiceBench::ServiceBench(Workstation& ws, QObject* parent) : QObject(parent), ws_(ws) {}

ServiceBench::~ServiceBench()
{
    // The handler captures this, so it has to go before the object does. A bench that was never
    // attached leaves the route alone, as a handler found there would not be its own.
    if (attached_) ws_.session.setRouteHandler(LinkRoute::Diagnostics, nullptr);
}

void ServiceBench::attach()
{
    attached_ = true;
    ws_.session.setRouteHandler(LinkRoute::Diagnostics,
                                [this](const LinkMessage& message, int) { showBlockAnswer(message); });
}

ServiceBench::Result ServiceBench::readBlock(int segment, const QString& addressText, const QString& code)
{
    const std::optional<std::uint16_t> address = diagnostics::parseBlockAddress(addressText);
    if (!address) return {diagnostics::badAddressText(), QString()};
    // Filled before the remaining checks, so a wrong segment or code still returns the rounded
    // address for the field.
    Result result{QString(), diagnostics::addressText(*address)};
    if (segment < 0 || segment > kLastSegment) {
        result.error = tr("Segment to liczba od 0 do 3.");
        return result;
    }
    const QString digits = code.trimmed();
    if (!codeValid(digits)) {
        result.error = diagnostics::badCodeText();
        return result;
    }
    // The panel's own block request, so the answer comes back as the block reader's answers do
    // and finds its way here through the session's route whenever no reading waits for it.
    const BlockAddress where{static_cast<std::uint8_t>(segment),
                             static_cast<std::uint16_t>(*address / kBlockBytes)};
    // Segment 2 is logged as 80 + 2 = 82, which is 52 in hexadecimal. The line is added before the
    // send, so it appears even when the send fails.
    ws_.log.add(QStringLiteral("AskKPD: ") + hexText(kFirstBlockAnswer + static_cast<unsigned>(segment)) +
                QLatin1Char('?'));
    if (!ws_.session.sendMessage(buildBlockRequest(encodeUserCode(digits), where)))
        result.error = notSentText();
    return result;
}

void ServiceBench::showBlockAnswer(const LinkMessage& answer)
{
    if (const auto line = diagnostics::receivedMessageLine(QStringLiteral("Test"), answer.command()))
        ws_.log.add(*line);
    // The code below reads fixed positions up to byte 35; a shorter answer is logged and dropped,
    // and the earlier dump stays.
    if (answer.size() < kAnswerSize) {
        ws_.log.add(QStringLiteral("Bad CRC"));
        return;
    }
    // The bench's request was answered: nothing is to be asked again for it.
    ws_.session.stopResponseTimer();
    auto address = static_cast<std::uint16_t>(answer.byte(1) | (answer.byte(2) << 8));
    const std::uint8_t bank = answer.byte(3);
    // For banks 1 and 2 the top address bit is cleared before display: 0x8020 is shown as 0020.
    if (bank == 1 || bank == 2) address &= static_cast<std::uint16_t>(~kBankedAddress);
    dump_ = diagnostics::blockDumpText(address, answer.bytes().subspan(kAnswerDataAt, kBlockBytes));
    Q_EMIT dumpChanged(dump_);
}

void ServiceBench::clearDump()
{
    dump_.clear();
    Q_EMIT dumpChanged(dump_);
}

ServiceBench::Result ServiceBench::sendToRs(const QString& hexText)
{
    // Must come before the parse, which refuses an empty text and would turn an empty field into
    // an error.
    if (hexText.trimmed().isEmpty()) return {};
    const auto bytes = diagnostics::parseHexBytes(hexText);
    if (!bytes) return {diagnostics::badHexText(), QString()};
    if (!ws_.session.sendMessage(LinkMessage::fromBytes(*bytes))) return {notSentText(), QString()};
    return {};
}

ServiceBench::Result ServiceBench::askCards(const QString& modeText, const QString& valueText)
{
    const diagnostics::CardQueryParse parsed = diagnostics::parseCardQuery(modeText, valueText);
    if (!parsed.query) return {parsed.error, QString()};
    if (!ws_.cards.UsersProxDev(parsed.query->mode, parsed.query->value)) return {notSentText(), QString()};
    return {};
}

bool ServiceBench::extendedFraming() const
{
    return ws_.session.extendedFraming();
}

void ServiceBench::setExtendedFraming(bool on)
{
    // Choosing the framing already in use does not switch the session again.
    if (on == ws_.session.extendedFraming()) return;
    if (on)
        ws_.session.useExtendedFraming();
    else
        ws_.session.useBasicFraming();
}

bool ServiceBench::skipRefusedBlock() const
{
    return ws_.blocks.skipRefusedBlock();
}

void ServiceBench::setSkipRefusedBlock(bool on)
{
    ws_.blocks.setSkipRefusedBlock(on);
}

QStringList ServiceBench::statusLines() const
{
    const EventReader::Progress& events = ws_.events.progress();
    const BlockReader::Progress& blocks = ws_.blocks.progress();
    // Event reading takes precedence over block reading; with neither, an empty hint keeps the
    // other three lines in their places.
    const QString hint = events.running ? events.hint : blocks.visible ? blocks.hint : QString();
    const LinkSession& s = ws_.session;
    return {hint, ws_.driver.diagnosticsTimerText,
            QStringLiteral("Timer: ") + stateName(s.linkState()) + QLatin1Char(' ') +
                modemPhaseName(s.modemPhase()),
            ws_.driver.diagnosticsRsText};
}

QStringList ServiceBench::receiveBufferLines() const
{
    LinkSession& s = ws_.session;
    QStringList lines{QStringLiteral("Tryb : ") + stateName(s.linkState())};
    // A modem link shows the modem's buffer, any other link the unread part of the ring, with a
    // colon after each byte, the last included.
    if (s.modemLink()) {
        lines << QStringLiteral("cbuf:[") + hexDump(s.modemBuffer().bytes()) + QLatin1Char(']');
    } else {
        QString bytes;
        for (const std::uint8_t b : s.ring().unread())
            bytes += hexText(b) + QLatin1Char(':');
        lines << QStringLiteral("Rxbuf:[") + bytes + QLatin1Char(']');
    }
    return lines;
}

} // namespace tolvex
