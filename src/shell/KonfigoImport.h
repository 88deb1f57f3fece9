#pragma once

#include "PanelImage.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tolvex {

class SystemModel;

// The data file of the panel maker's programming software Konfigo, read into the open system.
// The file is one record of 159161 bytes:
//   0       4      check value of bytes 4 to the end (the same check as "Std.dat")
//   4       65536  the panel's memory image, laid out as our PanelImage
//   65540   92562  data of the programming software that the workstation does not use
//   158102  1      panel type
//   158103  4      format version: a length byte and 3 digits ("100" to "104")
//   158107  1054   data of the programming software that the workstation does not use
// The programming software protects its files with a password; we read the record from an
// unprotected file, and the password the operator types opens nothing.
//
// Opening and reading are two steps, as the operator is asked for the file's password between
// them. Every failure hands back the text to show; nothing here touches the model until
// applyTo(), which a caller reaches only with a record that passed every check.
class KonfigoImport
{
public:
    static constexpr std::size_t kRecordSize = 159161;
    static constexpr std::size_t kImageOffset = 4;
    static constexpr std::size_t kPanelTypeOffset = 158102;
    static constexpr std::size_t kVersionOffset = 158103;
    static constexpr std::size_t kVersionDigits = 3;
    // The versions of the panel's data this program understands, compared as texts.
    static inline const QString kOldestVersion = QStringLiteral("100");
    static inline const QString kNewestVersion = QStringLiteral("104");

    // What the workstation takes from a record that passed every check.
    struct Contents
    {
        std::uint8_t panelType = 0;
        PanelImage image{};
        QString version;
    };

    struct ReadResult
    {
        std::optional<Contents> contents; // present only when the record may be used
        QString error;                    // the text to show otherwise
    };

    // Opens the file for reading. False with the text to show when it cannot be opened.
    bool open(const QString& path, QString* error = nullptr);
    // Reads and checks the one record of the file opened; the file is closed afterwards.
    ReadResult read();

    // The checks of read() over a file's whole contents: exactly one record, its check value,
    // the version.
    static ReadResult parse(std::span<const std::uint8_t> bytes);
    // A file holding these contents, check value included (the demonstration's files, tests).
    static QByteArray makeFile(const Contents& contents);

    // The system name the data gets: the file's name without its extension.
    static QString systemNameOf(const QString& path);
    // Puts the contents into the model as the open system's data: the panel type with its layout,
    // the image, the system name, and the connection settings the system had (the computer and
    // panel identifiers are the file's).
    static void applyTo(const Contents& contents, const QString& systemName, SystemModel& model);

    static QString openFailedText();
    static QString readFailedText();
    static QString badDataText();
    static QString olderVersionText();
    static QString newerVersionText();
    static QString openedText(const QString& systemName);

private:
    QFile file_;
};

} // namespace tolvex
