#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tolvex::diagnostics {

// The name the log gives a received message by its code ("We Nar", "Ca_Read_0", "???").
QString receivedMessageName(int code);

// The log line of a received message: prefix + ": " + the code in hexadecimal + " " + its name.
// Nothing for code 26, whose summaries arrive too often to be worth a line.
std::optional<QString> receivedMessageLine(const QString& prefix, int code);

// A memory address as the dump and the "Adres:" field show it: four hexadecimal digits.
QString addressText(std::uint16_t address);

// The block dump: two lines of 16 bytes, each the address (the second 16 higher), ":", every
// byte as a blank and two hexadecimal digits, two blanks, and the bytes as characters with "·"
// for those that do not print. Bytes missing from a short block are left out.
QString blockDumpText(std::uint16_t address, std::span<const std::uint8_t> data);

// What the operator typed into "Adres:": one to four hexadecimal digits (blanks around them
// allowed), rounded down to the start of its 32-byte block. Nothing for anything else.
std::optional<std::uint16_t> parseBlockAddress(QStringView text);

// The bytes typed as hexadecimal for "Send to RS": pairs of digits 0-9, A-F (either case),
// blanks between them allowed ("54 01 ff" or "5401FF"). Nothing for an empty text, a character
// that is not a digit or a blank, a byte cut in half, or more bytes than a message holds.
std::optional<std::vector<std::uint8_t>> parseHexBytes(QStringView text);

// The card request typed into "UsersProxDev ?": the mode as one character "0" to "6" and the
// user or reader number 0 to 255.
struct CardQuery
{
    std::uint8_t mode = 0;
    int value = 0;
};
// The query, or the Polish sentence that says what is wrong with it.
struct CardQueryParse
{
    std::optional<CardQuery> query;
    QString error;
};
CardQueryParse parseCardQuery(QStringView modeText, QStringView valueText);

// What the operator is told when a field holds something the bench cannot send.
QString badAddressText();
QString badHexText();
QString badCodeText();

} // namespace tolvex::diagnostics
