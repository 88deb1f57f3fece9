#pragma once

#include "PortSettingsRecord.h"

#include <QString>

namespace tolvex {

// The modem's own settings, kept in bytes 14 to 289 of the modem port record ("ModemRS"):
//   14 model name (length byte, at most 30 characters), 45 reset command (at most 30),
//   76 and 177 the two initialisation strings (at most 100 each, sent after "AT"),
//   278 tone dialling, 279 check the exchange's tones, 280 speaker (0 off, 1 auto, 2 on),
//   282 speaker volume (2 bytes, 1 to 3), 284 automatic answering, 286 rings before answering
//   (2 bytes), 288 ISDN modem. Bytes 281, 285 and 289 are not used and are carried unchanged. Texts are code page 1250, numbers little-endian.
struct ModemSettings
{
    static constexpr int kMaxModelLength = 30;
    static constexpr int kMaxResetLength = 30;
    static constexpr int kMaxInitLength = 100;
    static constexpr int kMinVolume = 1;
    static constexpr int kMaxVolume = 3;
    static constexpr int kMaxSpeaker = 2;

    QString modelName;
    QString resetCommand;
    QString init1;
    QString init2;
    bool toneDialling = true;
    bool checkDialTone = false;
    int speaker = 1; // 0 off, 1 auto, 2 on
    int volume = 1;  // 1 to 3
    bool autoAnswer = true;
    int rings = 1; // rings before automatic answering
    bool isdn = false;

    // Out-of-range values read from a damaged record are brought into range (a speaker above 2
    // becomes 1, a volume outside 1..3 becomes 1, rings below 1 become 1); a text's length byte
    // beyond its field is cut to the field. An empty reset command reads as "ATZ".
    static ModemSettings fromRecord(const PortSettingsRecord& record);
    // Writes every field into the record's modem bytes; texts longer than their field are cut.
    // The unused bytes and bytes 0 to 13 stay as they are.
    void applyTo(PortSettingsRecord& record) const;

    bool operator==(const ModemSettings&) const = default;
};

} // namespace tolvex
