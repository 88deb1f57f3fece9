#include "PanelIdentification.h"

#include "Cp1250.h"
#include "KeypadCharacters.h"
#include "PanelTexts.h"

namespace tolvex {

namespace {

int digitValue(std::uint8_t c)
{
    return c >= '0' ? c - '0' : c;
}

QString chars(std::span<const std::uint8_t> body, std::size_t from, std::size_t count)
{
    return cp1250::decode(body.subspan(from, count));
}

const QString kOnlyWithPanels = QStringLiteral("Ta wersja programu pracuje tylko z centralami");
const QString kNoFurtherCommunication = QStringLiteral("Dalsza komunikacja jest niemożliwa.");

} // namespace

bool PanelIdentification::versionSupported() const
{
    return firmwareVersion >= QLatin1String("100") && firmwareVersion <= QLatin1String("104");
}

QString PanelIdentification::refusalText() const
{
    return kOnlyWithPanels + QStringLiteral(" ALTRINA ") + QStringLiteral(" w wersji ") + QStringLiteral("1") +
           QStringLiteral(".") + QStringLiteral("0") + QStringLiteral("0") + QStringLiteral(" - ") +
           QStringLiteral("1") + QStringLiteral(".") + QStringLiteral("0") + QStringLiteral("4") +
           kTextLineBreak + QStringLiteral("Połączenie z Centralą ") + panelModelName(panelType) +
           QStringLiteral(" w wersji ") + firmwareVersion.left(1) + QLatin1Char('.') + firmwareVersion.mid(1) +
           kTextLineBreak + kTextLineBreak + kNoFurtherCommunication;
}

QString PanelIdentification::connectionText(const QString& keypadVersion) const
{
    QString text = QStringLiteral("Połączenie z centralą: ") + panelModelName(panelType) + kTextLineBreak +
                   kTextLineBreak + QStringLiteral("Wersja centrali: ") + firmwareVersion.left(1) +
                   QLatin1Char('.') + firmwareVersion.mid(1) + QLatin1Char(' ') + keypadLanguageName(language) +
                   QStringLiteral(", ") + year + QLatin1Char('.') + month + QLatin1Char('.') + day;
    if (!keypadVersion.isEmpty()) text += kTextLineBreak + QStringLiteral("Wersja manipulatora: ") + keypadVersion;
    return text;
}

std::optional<PanelIdentification> decodeIdentification(std::span<const std::uint8_t> body)
{
    if (body.size() < PanelIdentification::kLength) return std::nullopt;
    PanelIdentification id;
    id.panelType = digitValue(body[0]);
    id.firmwareVersion = chars(body, 1, 3);
    id.year = chars(body, 4, 4);
    id.month = chars(body, 8, 2);
    id.day = chars(body, 10, 2);
    id.language = digitValue(body[12]);
    return id;
}

std::optional<QString> olderPanelRefusalText(std::span<const std::uint8_t> body)
{
    if (body.size() < 5) return std::nullopt;
    return kOnlyWithPanels + QStringLiteral(" ALTRINA ") + kTextLineBreak + QStringLiteral("Połączenie z Centralą ") +
           QStringLiteral("Ridan v.") + chars(body, 0, 1) + QLatin1Char('.') + chars(body, 1, 2) +
           QLatin1Char('.') + chars(body, 3, 2) + kTextLineBreak + kTextLineBreak + kNoFurtherCommunication;
}

} // namespace tolvex
