/*
 * Keeps a modem list as the plain text lines of an INI file and answers each query by scanning
 * those lines, so comments, unknown keys and foreign sections survive a rewrite. load() fills
 * lines_, and the readers search it through helpers that work on line indices: a header is found
 * first, then the keys between it and the next header. Both store calls end in writeKeys(), which
 * reloads the file, edits a copy of the lines, writes it and only then makes the copy current. A
 * caller that only reads has to call load() first, because the list starts empty.
 */
#include "ModemCatalog.h"

#include "AtomicFile.h"
#include "Cp1250.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

#include <array>
#include <optional>

namespace tolvex {

namespace {

const QString kKeyReset = QStringLiteral("Reset");
const QString kKeyIni1 = QStringLiteral("Ini1");
const QString kKeyIni2 = QStringLiteral("Ini2");
const QString kKeyBaudRate = QStringLiteral("BaudRate");
const QString kKeyCom = QStringLiteral("Com");
const QString kKeyIsdn = QStringLiteral("ISDN");

// Element 0 belongs to speed index 1, so bitsPerSecond() subtracts kMinBaudIndex: index 8 reads
// element 7, 57600.
constexpr std::array<int, 9> kModemBitsPerSecond{300, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

// The name of the section a line opens; nothing for any other line.
std::optional<QString> sectionNameOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
    // A header without its closing bracket still opens a section, "[Abc" giving "Abc", and text
    // behind the bracket is ignored.
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

// The key of a key=value line; nothing for a comment or a line without "=".
std::optional<QString> keyOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char(';'))) return std::nullopt;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) return std::nullopt;
    return t.left(eq).trimmed();
}

// Gives the index of the header line, or -1. The first match wins, so a later section of the same
// name is neither read nor changed.
int findSection(const QStringList& lines, const QString& name)
{
    for (int i = 0; i < lines.size(); ++i) {
        const auto section = sectionNameOf(lines[i]);
        if (section && section->compare(name, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// Gives the index one past the section's last line: the next header, or lines.size(). Blank lines
// and comments above the next header therefore still belong to this section.
int sectionEnd(const QStringList& lines, int section)
{
    int i = section + 1;
    while (i < lines.size() && !sectionNameOf(lines[i]))
        ++i;
    return i;
}

int findKey(const QStringList& lines, int section, const QString& key)
{
    const int end = sectionEnd(lines, section);
    for (int i = section + 1; i < end; ++i) {
        const auto k = keyOf(lines[i]);
        if (k && k->compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

// The value of a key, trimmed and without a pair of surrounding quotes; null when missing.
QString valueOf(const QStringList& lines, int section, const QString& key)
{
    if (section < 0) return {};
    const int i = findKey(lines, section, key);
    if (i < 0) return {};
    // Cuts at the first "=" only, because modem commands contain that sign themselves:
    // "Ini2=S0=0S9=1" gives "S0=0S9=1".
    QString v = lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1).trimmed();
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    // An empty value must not come back null: model() takes null for a missing key and would put
    // the default in place of a text left empty on purpose.
    return v.isNull() ? QStringLiteral("") : v;
}

// The leading whole number of a value ("8", " 8 ; fast"); nothing when there is none.
std::optional<int> leadingNumber(const QString& value)
{
    qsizetype n = 0;
    if (n < value.size() && (value[n] == QLatin1Char('-') || value[n] == QLatin1Char('+'))) ++n;
    const qsizetype digits = n;
    // At most nine digits are taken, so the largest result, 999999999, still fits an int.
    while (n < value.size() && value[n].isDigit() && n - digits < 9)
        ++n;
    if (n == digits) return std::nullopt;
    return value.left(n).toInt();
}

// A value kept on its one line: no line breaks or other control characters.
QString oneLine(const QString& text)
{
    QString out;
    for (const QChar ch : text)
        if (ch.unicode() >= 0x20 && ch.unicode() != 0x7F) out += ch;
    return out.trimmed();
}

void setValue(QStringList& lines, const QString& section, const QString& key, const QString& value)
{
    // Without oneLine() a line break inside the value would become a further line of the file and
    // be read back as a key or a section of its own.
    const QString line = key + QLatin1Char('=') + oneLine(value);
    int at = findSection(lines, section);
    if (at < 0) {
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty()) lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << line;
        return;
    }
    const int existing = findKey(lines, at, key);
    if (existing >= 0) {
        // The whole line is replaced, so quotes or a remark that stood behind the old value go
        // with it.
        lines[existing] = line;
        return;
    }
    // After the section's last line that is not blank, so the blank line before the next
    // section stays where it is.
    int insert = sectionEnd(lines, at);
    // With the header at 4, keys at 5 and 6, a blank line at 7 and the next header at 8, insert
    // moves from 8 to 7. It stops right below the header when the section holds nothing but blank
    // lines.
    while (insert > at + 1 && lines[insert - 1].trimmed().isEmpty())
        --insert;
    lines.insert(insert, line);
}

QString decodeText(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error too, so such a
    // file also falls back to code page 1250.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) return cp1250::decode(bytes);
    // A byte order mark left in front would keep the first line from starting with "[" and hide
    // its section.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

} // namespace

int ModemModel::bitsPerSecond(int baudIndex)
{
    if (baudIndex < kMinBaudIndex || baudIndex > kMaxBaudIndex) return 0;
    return kModemBitsPerSecond[static_cast<std::size_t>(baudIndex - kMinBaudIndex)];
}

ModemCatalog::ModemCatalog(QString path) : path_(std::move(path)) {}

bool ModemCatalog::load(QString* error)
{
    lines_.clear();
    QFile file(path_);
    // A missing file counts as success, which lets writeKeys() create the list on the first store.
    if (!file.exists()) return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    QString text = decodeText(file.readAll());
    // The pairs go first. If single carriage returns were replaced before them, each "\r\n" would
    // turn into two line breaks and add a blank line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = text.split(QLatin1Char('\n'));
    // The final line break makes split() return an empty last element. Since writeKeys() appends a
    // line break itself, keeping that element would add a blank line to the file with each store.
    if (!lines_.isEmpty() && lines_.back().isEmpty()) lines_.removeLast();
    return true;
}

QStringList ModemCatalog::modelNames() const
{
    QStringList names;
    for (const QString& line : lines_) {
        const auto section = sectionNameOf(line);
        if (!section || section->isEmpty()) continue;
        if (!names.contains(*section, Qt::CaseInsensitive)) names << *section;
    }
    return names;
}

bool ModemCatalog::contains(const QString& name) const
{
    return findSection(lines_, name) >= 0;
}

ModemModel ModemCatalog::model(const QString& name) const
{
    ModemModel m;
    m.name = name;
    const int section = findSection(lines_, name);
    if (section < 0) return m;
    const auto text = [&](const QString& key, QString& field) {
        const QString v = valueOf(lines_, section, key);
        if (!v.isNull()) field = v;
    };
    text(kKeyReset, m.reset);
    text(kKeyIni1, m.init1);
    text(kKeyIni2, m.init2);
    text(kKeyCom, m.port);
    // A speed that is no number or lies outside the range, such as "BaudRate=12", leaves the
    // default index in place.
    if (const auto baud = leadingNumber(valueOf(lines_, section, kKeyBaudRate));
        baud && *baud >= ModemModel::kMinBaudIndex && *baud <= ModemModel::kMaxBaudIndex)
        m.baudIndex = *baud;
    if (const auto isdn = leadingNumber(valueOf(lines_, section, kKeyIsdn))) m.isdn = *isdn != 0;
    return m;
}

bool ModemCatalog::store(const ModemModel& model, QString* error)
{
    return writeKeys(model.name,
                     {{kKeyReset, model.reset},
                      {kKeyIni1, model.init1},
                      {kKeyIni2, model.init2},
                      {kKeyBaudRate, QString::number(model.baudIndex)},
                      {kKeyCom, model.port},
                      {kKeyIsdn, model.isdn ? QStringLiteral("1") : QStringLiteral("0")}},
                     error);
}

bool ModemCatalog::writeKeys(const QString& modelName,
                             std::initializer_list<std::pair<QString, QString>> values, QString* error)
{
    const QString name = cleanModelName(modelName);
    if (name.isEmpty()) {
        if (error) *error = QCoreApplication::translate("tolvex::ModemCatalog", "Brak nazwy modemu.");
        return false;
    }
    // The file as it is now: a list never loaded, or changed since, must not be written over.
    if (!load(error)) return false;
    // The section keeps the spelling it has in the file.
    const int existing = findSection(lines_, name);
    const QString section = existing >= 0 ? *sectionNameOf(lines_[existing]) : name;
    // The edits go to a copy, so after a failed write lines_ still matches what was read from the
    // file.
    QStringList lines = lines_;
    for (const auto& [key, value] : values)
        setValue(lines, section, key, value);
    // The output is always UTF-8 with "\n" line ends, so a list read as code page 1250 is
    // converted by its first store.
    if (!writeFileAtomically(path_, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), error))
        return false;
    lines_ = std::move(lines);
    return true;
}

ModemModel ModemCatalog::builtInModel()
{
    ModemModel m;
    m.name = kBuiltInName;
    m.reset = QStringLiteral("ATZ");
    m.init1 = QStringLiteral("E0V1Q0&D2\\N0\\V2");
    m.init2 = QStringLiteral("S0=0S9=1S7=120S10=255");
    m.baudIndex = 8;
    return m;
}

bool ModemCatalog::storeBuiltIn(QString* error)
{
    // Only the maker's settings: a port or an ISDN flag an installer set stays.
    const ModemModel m = builtInModel();
    // In a newly created section "Com" and "ISDN" stay absent, and model() then reports their
    // defaults.
    return writeKeys(m.name,
                     {{kKeyReset, m.reset},
                      {kKeyIni1, m.init1},
                      {kKeyIni2, m.init2},
                      {kKeyBaudRate, QString::number(m.baudIndex)}},
                     error);
}

QString ModemCatalog::cleanModelName(const QString& name)
{
    QString clean = oneLine(name);
    clean.remove(QLatin1Char('['));
    clean.remove(QLatin1Char(']'));
    // Removing brackets can bare blanks at the ends, and the cut can leave one at the new end,
    // hence a trim on both sides of left().
    return clean.trimmed().left(kMaxNameLength).trimmed();
}

} // namespace tolvex
