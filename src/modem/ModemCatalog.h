#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace tolvex {

// One modem model of the modem list: the commands the workstation sends it and the line it is
// reached on.
struct ModemModel
{
    // Index of the speed as the list and the port record keep it: 1 = 300, 2 = 1200, 3 = 2400,
    // 4 = 4800, 5 = 9600, 6 = 19200, 7 = 38400, 8 = 57600, 9 = 115200 bit/s.
    static constexpr int kMinBaudIndex = 1;
    static constexpr int kMaxBaudIndex = 9;

    QString name;
    QString reset = QStringLiteral("ATZ");
    QString init1 = QStringLiteral("B0E0V1Q0");
    QString init2 = QStringLiteral("S9=1S7=120S10=255");
    int baudIndex = 8;
    QString port = QStringLiteral("COM1");
    bool isdn = false;

    // The speed in bit/s of a speed index (0 for an index outside 1..9).
    static int bitsPerSecond(int baudIndex);

    bool operator==(const ModemModel&) const = default;
};

// The modem list "modem.ini": one section per modem model, named by the model, with the keys
// "Reset", "Ini1", "Ini2" (texts), "BaudRate" (the speed index), "Com" (the port name) and
// "ISDN" (0 or 1). A missing key, or a speed index outside 1..9, reads as the default of
// ModemModel.
//
// The file is read the way the desktop reads INI files: sections in square brackets, key=value
// lines, section names and keys compared without regard to case, values trimmed; the first of
// two sections of one name counts. Text is UTF-8, or code page 1250 for a file that is not
// valid UTF-8 (one written on the maker's own system). Storing a model rewrites only its keys:
// the other sections, unknown keys and comments stay as they were. The whole file is written
// anew each time, through the crash-safe writer, so a crash never leaves half a list.
class ModemCatalog
{
public:
    static inline const QString kFileName = QStringLiteral("modem.ini");
    // The maker's own modem, written with its settings each time the settings window opens.
    static inline const QString kBuiltInName = QStringLiteral("Korda TM1");
    // A model's name is at most this long: the port record holds no more.
    static constexpr int kMaxNameLength = 30;

    explicit ModemCatalog(QString path);

    const QString& path() const { return path_; }

    // Reads the file again. A missing file is an empty list (true); an unreadable one is an
    // empty list too, with the reason in `error` (false).
    bool load(QString* error = nullptr);

    // The section names, in file order, without duplicates.
    QStringList modelNames() const;
    bool contains(const QString& name) const;
    // The model's settings; the defaults (under that name) for a model the list has none of.
    ModemModel model(const QString& name) const;

    // Writes the model's section (created at the end when missing) into the file as it is now
    // (read again first) and stores it. False, with the reason, when the name is empty after
    // cleanModelName or the file cannot be read or written; the file then stays as it was.
    bool store(const ModemModel& model, QString* error = nullptr);
    // The section "Korda TM1" with its fixed settings.
    bool storeBuiltIn(QString* error = nullptr);
    static ModemModel builtInModel();

    // A name a section can carry: trimmed, without line breaks, control characters and square
    // brackets, at most 30 characters.
    static QString cleanModelName(const QString& name);

private:
    bool writeKeys(const QString& modelName, std::initializer_list<std::pair<QString, QString>> values,
                   QString* error);

    QString path_;
    QStringList lines_;
};

} // namespace tolvex
