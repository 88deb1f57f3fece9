#pragma once

#include <QString>

#include <cstdint>

namespace tolvex {

// The panel's answer to a command, a user write or a refused request (messages 110 and 111).
inline constexpr std::uint8_t kResultOk = 0;
inline constexpr std::uint8_t kResultWrongCode = 1;
inline constexpr std::uint8_t kResultNoRight = 2;
inline constexpr std::uint8_t kResultNoSuchUser = 3;
inline constexpr std::uint8_t kResultUserExists = 4;
inline constexpr std::uint8_t kResultTimeData = 8;
inline constexpr std::uint8_t kResultNoReadRight = 131;

// The fixed text the diagnostics log for a result code; a code the panel does not define reads
// "Błąd komunikacji: kod " with the code in hexadecimal.
QString resultText(int result);
// The same text as the operator sees it, in the program's language.
QString resultMessage(int result);

// Shown when the panel blocks the service user's access; the link is dropped afterwards.
QString serviceBlockedText();

} // namespace tolvex
