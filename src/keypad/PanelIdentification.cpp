/*
 * Decodes the panel's identification characters and composes the operator's texts from them.
 * decodeIdentification() fills the structure, versionSupported() judges its firmware version, and
 * refusalText() or connectionText() then words the result. olderPanelRefusalText() needs no
 * structure: it goes straight from the message body to a refusal.
 */
#include "PanelIdentification.h"

#include "Cp1250.h"
#include "KeypadCharacters.h"
#include "PanelTexts.h"
#include "Translation.h"

#include <QCoreApplication>

// The texts of this file in the program's language. Outside any namespace, so that lupdate and
// the program name the context alike.
namespace {
struct PanelIdentificationTexts
{
    Q_DECLARE_TR_FUNCTIONS(PanelIdentificationTexts)
};
} // namespace

namespace tolvex {

namespace {

// Characters from '0' up are reduced by '0' and lower bytes pass unchanged, so '3' and a plain 3
// both give 3. A letter gives a value above 9, such as 17 for 'A'.
int digitValue(std::uint8_t c)
{
    return c >= '0' ? c - '0' : c;
}

QString chars(std::span<const std::uint8_t> body, std::size_t from, std::size_t count)
{
    // subspan() does not check its range, so the callers test the body's length first.
    return cp1250::decode(body.subspan(from, count));
}

// QT_TRANSLATE_NOOP only marks the text for lupdate; the lookup happens in translated() when a
// refusal text is built.
constexpr char kOnlyWithPanels[] =
    QT_TRANSLATE_NOOP("PanelIdentificationTexts", "Ta wersja programu pracuje tylko z centralami");
constexpr char kNoFurtherCommunication[] =
    QT_TRANSLATE_NOOP("PanelIdentificationTexts", "Dalsza komunikacja jest niemożliwa.");

} // namespace

bool PanelIdentification::versionSupported() const
{
    // Comparing as text gives numeric order here because the version has three characters: "104"
    // passes, "105" and "099" do not.
    return firmwareVersion >= QLatin1String("100") && firmwareVersion <= QLatin1String("104");
}

QString PanelIdentification::refusalText() const
{
    return translated("PanelIdentificationTexts", kOnlyWithPanels) + QStringLiteral(" ALTRINA ") +
           PanelIdentificationTexts::tr(" w wersji ") + QStringLiteral("1") + QStringLiteral(".") +
           QStringLiteral("0") + QStringLiteral("0") + QStringLiteral(" - ") + QStringLiteral("1") +
           QStringLiteral(".") + QStringLiteral("0") + QStringLiteral("4") + kTextLineBreak +
           PanelIdentificationTexts::tr("Połączenie z Centralą ") + panelModelName(panelType) +
           PanelIdentificationTexts::tr(" w wersji ") + firmwareVersion.left(1) + QLatin1Char('.') +
           firmwareVersion.mid(1) + kTextLineBreak + kTextLineBreak +
           translated("PanelIdentificationTexts", kNoFurtherCommunication);
}

QString PanelIdentification::connectionText(const QString& keypadVersion) const
{
    // The stored version has no point, so here and in refusalText() it is split after its first
    // character: "104" shows as 1.04.
    QString text = PanelIdentificationTexts::tr("Połączenie z centralą: ") + panelModelName(panelType) +
                   kTextLineBreak + kTextLineBreak + PanelIdentificationTexts::tr("Wersja centrali: ") +
                   firmwareVersion.left(1) + QLatin1Char('.') + firmwareVersion.mid(1) + QLatin1Char(' ') +
                   keypadLanguageName(language) + QStringLiteral(", ") + year + QLatin1Char('.') + month +
                   QLatin1Char('.') + day;
    if (!keypadVersion.isEmpty())
        text += kTextLineBreak + PanelIdentificationTexts::tr("Wersja manipulatora: ") + keypadVersion;
    return text;
}

std::optional<PanelIdentification> decodeIdentification(std::span<const std::uint8_t> body)
{
    // The test asks for all 14 characters although the last one, c13, is not read.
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
    // Characters "12345" appear as version 1.23.45.
    return translated("PanelIdentificationTexts", kOnlyWithPanels) + QStringLiteral(" ALTRINA ") +
           kTextLineBreak + PanelIdentificationTexts::tr("Połączenie z Centralą ") +
           QStringLiteral("Ridan v.") + chars(body, 0, 1) + QLatin1Char('.') + chars(body, 1, 2) +
           QLatin1Char('.') + chars(body, 3, 2) + kTextLineBreak + kTextLineBreak +
           translated("PanelIdentificationTexts", kNoFurtherCommunication);
}

} // namespace tolvex
