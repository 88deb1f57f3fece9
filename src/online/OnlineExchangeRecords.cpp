// The online exchange's answer contents: the records of live state and the panel messages
// carried inside "ol" answers.

#include "OnlineExchange.h"

#include "FirmwareVersion.h"

#include "ByteText.h"
#include "LinkMessage.h"
#include "LiveState.h"
#include "OnlineLink.h"
#include "SystemModel.h"

#include <QCoreApplication>

#include <algorithm>

namespace tolvex {

namespace {

constexpr int kBitmapItems = 32;
constexpr std::size_t kBitmapBytes = 4;

// Zone records 0x80..0x83: nine bitmaps, one per flag, in this order.
constexpr std::array<ZoneFlag, 9> kZoneRecordFlags = {
    ZoneFlag::Violated,    ZoneFlag::TamperViolated,     ZoneFlag::Alarm,
    ZoneFlag::TamperAlarm, ZoneFlag::AlarmMemory,        ZoneFlag::TamperAlarmMemory,
    ZoneFlag::Bypassed,    ZoneFlag::TroubleNoViolation, ZoneFlag::TroubleLongViolation,
};
constexpr int kPartitionRecordBitmaps = 8;

// Record 0x8C: a 2-bit arming mode per partition, then the verified-alarm-memory bitmap.
constexpr std::size_t kArmingModeBytes = 32;
constexpr std::uint8_t kSecondMode = 2;
constexpr std::uint8_t kThirdMode = 3;

// Trouble bytes each trouble record carries for the troubles window.
constexpr std::size_t kTroubleBytes87 = 44;
constexpr std::size_t kTroubleBytes88 = 27;
constexpr std::size_t kTroubleBytes89 = 56;

constexpr std::size_t kTroubleMemoryLineBytes = 8;

// Item i of the 4-byte bitmap starting at `from`: bit i mod 8 of byte i div 8.
bool bitmapBit(std::span<const std::uint8_t> payload, std::size_t from, int item)
{
    const std::size_t at = from + static_cast<std::size_t>(item / 8);
    return at < payload.size() && (payload[at] & (1U << (item % 8))) != 0;
}

QString colonHex(std::span<const std::uint8_t> bytes)
{
    QString text;
    for (const std::uint8_t b : bytes)
        text += hexText(b) + QLatin1Char(':');
    return text;
}

// The size, code byte included, of a carried panel message as the keypad link delivers it;
// 0 for a code the exchange does not pass on. `header` is the byte after the code, which sizes
// the LCD text messages 65 and 117.
std::size_t carriedSize(std::uint8_t code, std::uint8_t header, const QString& firmware)
{
    switch (code) {
    case 32:
    case 38:
    case 112:
    case 114:
    case 119:
        return 1;
    case 34:
        return 15;
    case 35:
        return 18;
    case 65:
    case 117:
        return 2 + (header & 0x1F) + ((header & 0x20) != 0 ? 1 : 0) + ((header & 0x40) != 0 ? 1 : 0);
    case 72:
    case 120:
        return 2;
    case 84:
        return 1 + kTroubleBytes87;
    case 96:
        return 31;
    case 97:
        return 63; // the user list with its whole children set, as on the keypad link
    case 98:
        return firmwareLaterThan103(firmware) ? 30 : 29;
    case 99:
        return 11;
    case 100:
        return 65;
    case 110:
    case 113:
        return 4;
    case 111:
        return 3;
    case 115:
    case 116:
    case 126:
        return 34;
    case 118:
        return 7;
    case 121:
    case 127:
        return 18;
    case 122:
    case 123:
    case 124:
    case 125:
        return 17;
    default:
        return 0;
    }
}

} // namespace

void OnlineExchange::decodeRecord(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    switch (type) {
    case kKeypadStatusRecord:
        if (payload.size() < keypadStatus_.size()) return;
        std::copy_n(payload.begin(), keypadStatus_.size(), keypadStatus_.begin());
        if (handlers_.keypadStatus) handlers_.keypadStatus(keypadStatus_);
        return;
    case 0x80:
    case 0x81:
    case 0x82:
    case 0x83:
        decodeZoneRecord(type, payload);
        return;
    case 0x84:
        for (int k = 0; k < kPartitionRecordBitmaps; ++k) {
            for (int i = 0; i < kBitmapItems; ++i)
                state_.setPartitionFlag(i + 1, static_cast<PartitionFlag>(k),
                                        bitmapBit(payload, static_cast<std::size_t>(k) * kBitmapBytes, i));
        }
        return;
    case 0x8C:
        decodeArmingModes(payload);
        return;
    case kAdministratorRecord: {
        const std::size_t count = panelTypeCode() == kAltrina128 ? 8 : 4;
        const std::uint32_t table = model_.layout().adminTable;
        for (std::size_t i = 0; i < count && i < payload.size(); ++i) {
            if (table + i < model_.image().size()) model_.image()[table + i] = payload[i];
        }
        return;
    }
    case 0x90: {
        const std::size_t zones = std::min<std::size_t>(payload.size(), model_.layout().zoneCount);
        for (std::size_t i = 0; i < zones; ++i)
            state_.applyLockOutByte(static_cast<int>(i) + 1, payload[i]);
        return;
    }
    case 0x86:
    case 0x87:
    case 0x88:
    case 0x89:
    case 0x8E:
        passTroubles(type, payload);
        return;
    case 0xFF:
        // The panel asks for the request again, at once.
        link_.stopResponseTimer();
        link_.startResponseTimer();
        link_.timeOut();
        return;
    default:
        // 0x85, 0x8A and unknown types carry nothing the workstation uses.
        return;
    }
}

void OnlineExchange::decodeZoneRecord(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    const int firstZone = kBitmapItems * (type - 0x80) + 1;
    for (std::size_t k = 0; k < kZoneRecordFlags.size(); ++k) {
        for (int i = 0; i < kBitmapItems; ++i)
            state_.setZoneFlag(firstZone + i, kZoneRecordFlags[k], bitmapBit(payload, k * kBitmapBytes, i));
    }
}

void OnlineExchange::decodeArmingModes(std::span<const std::uint8_t> payload)
{
    link_.log(QStringLiteral("Tryb czuwania/al.wer.: ") + colonHex(payload));
    for (int j = 0; j < kBitmapItems; ++j) {
        const auto at = static_cast<std::size_t>(j);
        const std::uint8_t mode = at < payload.size() ? static_cast<std::uint8_t>(payload[at] & 3) : 0;
        state_.setPartitionFlag(j + 1, PartitionFlag::ArmedSecondMode, mode == kSecondMode);
        state_.setPartitionFlag(j + 1, PartitionFlag::ArmedThirdMode, mode == kThirdMode);
        state_.setPartitionFlag(j + 1, PartitionFlag::VerifiedAlarmMemory,
                                bitmapBit(payload, kArmingModeBytes, j));
    }
}

void OnlineExchange::passTroubles(std::uint8_t type, std::span<const std::uint8_t> payload)
{
    std::size_t used = payload.size();
    switch (type) {
    case 0x86:
        link_.log(QStringLiteral("Sab.: ") + colonHex(payload));
        break;
    case 0x87: {
        used = kTroubleBytes87;
        const QString line =
            QStringLiteral("Awarie: ") + colonHex(payload.first(std::min(used, payload.size())));
        link_.log(line);
        if (handlers_.diagnosticsPage) handlers_.diagnosticsPage(DiagnosticsPage::RxBuf, {line});
        break;
    }
    case 0x88:
        used = kTroubleBytes88;
        link_.log(QStringLiteral("Awarie1: ") + colonHex(payload.first(std::min(used, payload.size()))));
        break;
    case 0x89:
        used = kTroubleBytes89;
        link_.log(QStringLiteral("Awarie2: ") + colonHex(payload.first(std::min(used, payload.size()))));
        break;
    default: {
        // The trouble memory: one byte less than the answer holds, by panel size.
        const int panel = panelTypeCode();
        used = panel == kAltrina128 ? 199 : (panel == kAltrina64 ? 142 : 77);
        showTroubleMemory(payload.first(std::min(used, payload.size())));
        break;
    }
    }
    if (handlers_.troubleRecord) handlers_.troubleRecord(type, payload.first(std::min(used, payload.size())));
}

void OnlineExchange::showTroubleMemory(std::span<const std::uint8_t> payload)
{
    if (!handlers_.diagnosticsPage) return;
    QStringList lines{QCoreApplication::translate("tolvex::OnlineExchangeRecords", "Pamięć awarii: ")};
    for (std::size_t from = 0; from < payload.size(); from += kTroubleMemoryLineBytes) {
        QString line = QString::number(from).rightJustified(4, QLatin1Char(' ')) + QStringLiteral(": ");
        for (const std::uint8_t b :
             payload.subspan(from, std::min(kTroubleMemoryLineBytes, payload.size() - from)))
            line += hexText(b) + QLatin1Char(' ');
        lines.append(line);
    }
    handlers_.diagnosticsPage(DiagnosticsPage::ZoneOutputTable, lines);
}

void OnlineExchange::queueKeypadAnswer(std::uint8_t first, std::uint8_t second)
{
    LinkMessage answer(first);
    answer.append(second);
    link_.setPendingKeypadMessage(answer);
}

bool OnlineExchange::dispatchWrapped(std::span<const std::uint8_t> payload)
{
    if (payload.empty()) return true;
    // A first byte with bit 7 set is the prefix byte of the keypad framing, carried along.
    const bool prefixed = (payload[0] & 0x80) != 0;
    const std::span<const std::uint8_t> bytes = payload.subspan(prefixed ? 1 : 0);
    if (bytes.empty()) return true;
    if (prefixed && (payload[0] & 0x02) == 0 && handlers_.terminalModeOn) handlers_.terminalModeOn();

    const std::uint8_t code = bytes[0];
    if (handlers_.keypadOptionP) handlers_.keypadOptionP(code == 112);
    if (code == 112) return true;

    const std::size_t size = carriedSize(code, bytes.size() > 1 ? bytes[1] : 0, link_.firmwareVersion());
    if (size == 0) return true;
    if (bytes.size() < size) {
        // A handler would take the missing bytes as zeros and store them.
        link_.log(QStringLiteral("ONLINE: short message ") + hexText(code));
        return true;
    }
    const LinkMessage message = LinkMessage::fromBytes(bytes.first(size));

    switch (code) {
    case 32:
        // The keypad settings are read with the configuration; the panel only wants its answer.
        queueKeypadAnswer(5, 'f');
        return true;
    case 38:
        queueKeypadAnswer('C', 'f');
        return true;
    case 34:
        if (!link_.panelIdentified() && link_.operatorLoggedIn() && handlers_.keypadMessage)
            handlers_.keypadMessage(message);
        return true;
    case 72:
        if (handlers_.troubleMessage) handlers_.troubleMessage(message);
        return true;
    case 84: {
        const std::span<const std::uint8_t> troubles = bytes.subspan(1, kTroubleBytes87);
        link_.log(QStringLiteral("Awar? : ") + colonHex(troubles));
        if (handlers_.troubleRecord) handlers_.troubleRecord(0x87, troubles);
        return true;
    }
    case 96:
    case 97:
    case 98:
    case 99:
    case 111:
        link_.deliver(message, 0);
        return true;
    case 100:
        if (handlers_.userRecord) handlers_.userRecord(message);
        return false;
    case 110:
        if (handlers_.commandResult) handlers_.commandResult(message);
        return true;
    default:
        // 35, 65, 113..127: the keypad's display, LEDs, beeper and terminal mode. Message 115
        // needs more than 30 carried bytes, which its size already asks for.
        if (handlers_.keypadMessage) handlers_.keypadMessage(message);
        return true;
    }
}

} // namespace tolvex
