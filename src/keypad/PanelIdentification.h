#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

// The panel's identification (keypad message 34): 14 characters c0..c13 with the panel type,
// the firmware version digits, the firmware date and the keypad language. Only firmware 1.00 to
// 1.04 speaks the protocol this program knows; any other version is refused.
struct PanelIdentification
{
    static constexpr std::size_t kLength = 14;

    int panelType = 0;
    QString firmwareVersion; // c1..c3, e.g. "104"
    QString year;            // c4..c7
    QString month;           // c8..c9
    QString day;             // c10..c11
    int language = -1;       // c12

    // c1..c3 between "100" and "104".
    bool versionSupported() const;
    // The error the operator sees when the version is refused.
    QString refusalText() const;
    // The main window's connection text; keypadVersion is added when the session received one.
    QString connectionText(const QString& keypadVersion) const;
};

// The line break of the operator's message texts.
inline constexpr QChar kTextLineBreak = u'\n';

// The 14 characters of message 34 (the message body); nothing for fewer. Digit characters give
// their digit values (the panel sends '3' for the Altrina 128).
std::optional<PanelIdentification> decodeIdentification(std::span<const std::uint8_t> body);

// An older panel model (message 44, five characters d0..d4): the refusal text; nothing for fewer
// than five characters.
std::optional<QString> olderPanelRefusalText(std::span<const std::uint8_t> body);

} // namespace tolvex
