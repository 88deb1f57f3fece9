#pragma once

// Kalvent, the event-text library: the Polish description and the source kind of every event
// code the panel writes into its event memory. The program binds these fourteen functions by
// name when it starts; a translator's edition is the same library built from another
// EventTexts.inc.
//
// Every function has the same contract:
// - code: the event's 10-bit code (0..1023);
// - kind: set to the event's source kind (0..13, 30 or 32) when the code is known, left as the
//   caller set it otherwise;
// - buffer: 256 bytes, filled with the description as a length-prefixed text: byte 0 the length
//   (at most 255), then the characters in code page 1250 (the Russian edition: code page 1251). A
//   code the library does not know gives a text containing "????".
// "ZdarzK" gives the event itself, "ZdaRe" its end or restore; the three digits are the event
// class in binary, classes 0 and 1 sharing the "000" pair.

#include <cstdint>

#define KALVENT_EXPORT extern "C" __attribute__((visibility("default")))

KALVENT_EXPORT void ZdarzK000(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdarzK010(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdarzK011(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdarzK100(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdarzK101(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdarzK110(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdarzK111(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe000(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe010(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe011(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe100(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe101(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe110(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
KALVENT_EXPORT void ZdaRe111(std::uint16_t code, std::int16_t* kind, unsigned char* buffer);
