/*
 * Turns one event record into the row the list or printer shows: a line with date, time,
 * description and source, and a short column string with area, partition or device and status
 * signs. formatEvent asks the text library for the description and a source kind, and that kind
 * steers both columnText and makeSource. The helpers append to a string the caller owns and take
 * names from the system model, mostly falling back to a number when a name is blank. The functions
 * at the end give some of the same texts on their own, and the event's time as a QDateTime.
 */
#include "EventFormat.h"

#include "EventTextLibrary.h"
#include "SystemModel.h"

#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <array>
#include <utility>

namespace tolvex {
namespace {

// Widths of the event line: date and time together take the first 19 characters, the description
// runs to the list's 66 (or the printer's 80), the source keeps its own 21 before a second text.
constexpr qsizetype kListWidth = 66;
constexpr qsizetype kPrintWidth = 80;
constexpr qsizetype kSourcePad = 21;
constexpr std::uint32_t kPartitionRecordSize = 32;
constexpr std::uint32_t kPartitionNameOffset = 16;
constexpr int kFirstAdministrator = 241;
constexpr int kLastZoneDevice = 128;
constexpr int kFirstModuleDevice = 129;
constexpr int kLastModuleDevice = 192;
constexpr int kFirstKeypadDevice = 193;
constexpr int kLastKeypadDevice = 210;

// Source kinds.
enum SourceKind : int
{
    kindNone = 0,
    kindPartitionDevice = 1,
    kindPartitionUser = 2,
    kindModuleUser = 3,
    kindDevice = 4,
    kindPartition = 5,
    kindKeypadUser = 6,
    kindUser = 7,
    kindReaderHead = 8,
    kindTimer = 9,
    kindMappedOutput = 10,
    kindPartitionTelephone = 11,
    kindPartitionPower = 12,
    kindPartitionOutput = 13,
    kindTcpIpModule = 30,
    kindPartitionZone = 32,
};

// Codes whose source the program decides whatever kind the library gives.
constexpr int kOutputSwitchedOn = 95;
constexpr int kOutputSwitchedOff = 96;
constexpr int kRemoteProgram = 411;
// Code 411's source number names the program that called the panel.
constexpr std::array<QStringView, 4> kRemotePrograms = {u"Konfigo", u"Konfigo(SMS)", u"Tolvex",
                                                        u"Tolvex(SMS)"};
constexpr int kAddressClass = 6;
constexpr int kAddressCode = 50;

// Digits are found lowest first and appended backwards: 95 is stored as 5, 9. The do loop also
// runs once for 0, so 0 gives one digit, and twelve places are enough for a 32-bit value.
void appendNumber(QString& out, int n)
{
    // Without a temporary string: this runs for every number of every visible row.
    if (n < 0) {
        out += u'-';
        n = -n;
    }
    std::array<char16_t, 12> digits{};
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count > 0)
        out += QChar(digits[--count]);
}

// n right-aligned in `width` characters, padded with `fill`.
void appendPadded(QString& out, int n, int width, QChar fill)
{
    // Counts the digits first: 5 in width 2 needs one fill character. A number wider than the
    // field is written in full and shifts what follows.
    int digits = 1;
    for (int rest = n / 10; rest > 0; rest /= 10)
        ++digits;
    for (int i = digits; i < width; ++i)
        out += fill;
    appendNumber(out, n);
}

void padTo(QString& out, qsizetype width)
{
    // Only lengthens. A text already past the column is left whole, and the next part follows it
    // directly.
    if (out.size() < width) out.resize(width, u' ');
}

// Pads `field` on the left to `width` and appends it.
void appendRightAligned(QString& out, const QString& field, qsizetype width)
{
    for (qsizetype i = field.size(); i < width; ++i)
        out += u' ';
    out += field;
}

QString trimmedRight(QString name)
{
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == u' ')
        --end;
    name.truncate(end);
    return name;
}

QString partitionName(const SystemModel& model, int partition)
{
    // Partitions count from 1 and the name sits 16 bytes into a 32-byte record, so partition 3 is
    // read at table + 80. The address already points into that record, hence name index 1.
    const std::uint32_t record =
        model.layout().partitionTable + static_cast<std::uint32_t>(partition - 1) * kPartitionRecordSize;
    return model.nameOf(record + kPartitionNameOffset, 1);
}

// "S:" + the partition's name, or its number when the name is blank.
void appendPartitionText(QString& out, const SystemModel& model, int partition, bool trimmed)
{
    out += u"S:";
    QString name = partitionName(model, partition);
    if (trimmed) name = trimmedRight(std::move(name));
    if (SystemModel::isBlankName(name))
        appendNumber(out, partition);
    else
        out += name;
}

// Module m (1..64): `prefix` + its name, or the bus and address when the name is blank: modules
// 1..32 are on the first expander bus, the rest on the second.
void appendModuleText(QString& out, const SystemModel& model, int module, QStringView prefix, bool trimmed)
{
    QString name = model.nameOf(model.layout().expanderNames, module);
    if (trimmed) name = trimmedRight(std::move(name));
    out += prefix;
    if (!SystemModel::isBlankName(name)) {
        out += name;
    } else if (module <= 32) {
        // Addresses on a bus count from 0: module 32 gives " 1:31" and module 33 gives " 2:0".
        out += u" 1:";
        appendNumber(out, module - 1);
    } else {
        out += u" 2:";
        appendNumber(out, module - 33);
    }
}

// The name of keypad k, or its number when the name is blank.
void appendKeypadName(QString& out, const SystemModel& model, int keypad)
{
    const QString name = model.nameOf(model.layout().keypadNames, keypad);
    if (SystemModel::isBlankName(name))
        appendNumber(out, keypad);
    else
        out += name;
}

// Positions past the panel's keypads name the workstation's virtual keypads (one per keypad) and
// then the programming software on the serial port and over the modem. Returns false for a
// position beyond those.
bool appendProgramPosition(QString& out, const SystemModel& model, int position, QStringView keypadPrefix,
                           QStringView workstationPrefix)
{
    // The ranges move with the panel's keypad count. With 8 keypads, 1..8 are the keypads, 9..16
    // their workstation counterparts, 17 the serial port and 18 the modem; with 4 keypads the last
    // position is 10.
    const int keypads = model.layout().keypadCount;
    if (position >= 1 && position <= keypads) {
        out += keypadPrefix;
        appendKeypadName(out, model, position);
    } else if (position > keypads && position <= 2 * keypads) {
        out += workstationPrefix;
        appendKeypadName(out, model, position - keypads);
    } else if (position == 2 * keypads + 1) {
        out += u"Konfigo na RS-232";
    } else if (position == 2 * keypads + 2) {
        out += u"Konfigo poł. modemowe";
    } else {
        return false;
    }
    return true;
}

void appendDeviceText(QString& out, const SystemModel& model, int n)
{
    // One numbering covers all devices: 0 is the main board, 1..128 zones, 129..192 modules 1..64,
    // 193..210 program positions 1..18. Other numbers add nothing, nor does a position the panel
    // lacks, as the result of appendProgramPosition is not used.
    if (n == 0) {
        out += u"M:Płyta główna";
    } else if (n >= 1 && n <= kLastZoneDevice) {
        out += u"W:";
        const QString name = model.nameOf(model.layout().zoneNames, n);
        if (SystemModel::isBlankName(name))
            appendNumber(out, n);
        else
            out += name;
    } else if (n >= kFirstModuleDevice && n <= kLastModuleDevice) {
        appendModuleText(out, model, n - 128, u"M:", false);
    } else if (n >= kFirstKeypadDevice && n <= kLastKeypadDevice) {
        appendProgramPosition(out, model, n - 192, u"LCD: ", u"Tolvex / LCD: ");
    }
}

void appendUserText(QString& out, const SystemModel& model, int u, std::uint8_t check)
{
    const PanelLayout& l = model.layout();
    // The low five bits of check must equal the low five bits in the model's table, or the stored
    // name is passed over and the number shown. A caller therefore has to pass the check byte that
    // belongs to the same event as the user number.
    const int checkBits = check & 0x1F;
    // Administrators are tested before the fixed numbers below. With 8 areas, 241..248 are
    // administrators 1..8; with fewer areas the remaining numbers go on to the user checks.
    if (u >= kFirstAdministrator && u < kFirstAdministrator + l.areaCount) {
        const int a = u - 240;
        const QString name = model.nameOf(l.adminNames, a);
        if (!SystemModel::isBlankName(name) &&
            (model.byteAt(l.adminTable + static_cast<std::uint32_t>(a - 1)) & 0x1F) == checkBits) {
            out += u'A';
            appendNumber(out, a);
            out += u": ";
            out += name;
        } else {
            out += u"Administrator P.";
            appendNumber(out, a);
        }
        return;
    }
    out += u"U:";
    if (u >= 1 && u <= l.userCount) {
        const QString name = model.nameOf(l.userNames, u);
        if (!SystemModel::isBlankName(name) &&
            (model.byteAt(l.userTableB + static_cast<std::uint32_t>(u - 1)) & 0x1F) == checkBits)
            out += name;
        else
            appendNumber(out, u);
        return;
    }
    switch (u) {
    case 252:
        out += u"Timer";
        break;
    case 253:
        out += u"Wejście załączające";
        break;
    case 254:
        out += u"Quick Arm";
        break;
    case 255:
        out += u"Serwis";
        break;
    default:
        appendNumber(out, u);
    }
}

void appendOutputText(QString& out, const SystemModel& model, int n)
{
    // An output the panel lacks adds nothing, not even the prefix, so the caller's string can come
    // back unchanged.
    if (n < 1 || n > model.layout().outputCount) return;
    out += u"Wyjście: ";
    const QString name = model.nameOf(model.layout().outputNames, n);
    if (SystemModel::isBlankName(name))
        appendNumber(out, n);
    else
        out += name;
}

void appendTimerText(QString& out, const SystemModel& model, int n)
{
    // The number is written in every case, so a blank name still leaves the timer recognisable.
    out += u'T';
    appendNumber(out, n);
    out += u':';
    out += model.nameOf(model.layout().timerNames, n);
}

void appendMappedOutputText(QString& out, const SystemModel& model, int n)
{
    const PanelLayout& l = model.layout();
    int i = 0;
    // The table is searched by value: n = 5 looks for the byte 69, and if that is found at offset
    // 2 the text is that of output 3.
    while (i < 64 && model.byteAt(l.expanderAddressTable + static_cast<std::uint32_t>(i)) != n + 64)
        ++i;
    if (i > l.outputCount) {
        out += u"nieokreślone";
        return;
    }
    const QString name = model.nameOf(l.outputNames, i + 1);
    if (SystemModel::isBlankName(name)) {
        out += u"Wyjście";
        appendNumber(out, i + 1);
    } else {
        out += name;
    }
}

// The source column for the event's source kind. Some kinds replace what they wrote so far, so
// the text is built on its own and appended to the line afterwards.
void makeSource(QString& out, const EventRecord& r, int kind, const SystemModel& model)
{
    const PanelLayout& l = model.layout();
    const int e6 = r.source();
    const bool large = model.largePanel();
    // A module or expander device number from the module range that the panel really has.
    const bool panelModule =
        e6 >= kFirstModuleDevice && e6 <= kLastModuleDevice && e6 - 128 <= l.expanderCount;
    // The second part of a two-part source starts at column 21 of this string, so out must arrive
    // empty. Kinds that clear it drop the partition text once the number proves to be an output.
    switch (kind) {
    case kindPartitionDevice:
        appendPartitionText(out, model, r.partition(), true);
        out += u',';
        padTo(out, kSourcePad);
        appendDeviceText(out, model, e6);
        break;
    case kindPartitionUser:
        appendPartitionText(out, model, r.partition(), true);
        out += u',';
        padTo(out, kSourcePad);
        appendUserText(out, model, e6, r.entry[7]);
        break;
    case kindModuleUser: {
        // The restore bit doubles as the bus bit here: modules 33..64 are on the second bus.
        const int module = (r.entry[4] >> 3) + 1 + (r.restore() ? 32 : 0);
        appendModuleText(out, model, module, u"K:", true);
        padTo(out, kSourcePad);
        appendUserText(out, model, e6, r.entry[7]);
        break;
    }
    case kindDevice:
        appendDeviceText(out, model, e6);
        break;
    case kindPartition:
        appendPartitionText(out, model, r.partition(), false);
        break;
    case kindKeypadUser: {
        // The upper five bits hold the position counted from 0: 0x10 gives position 3. A position
        // past the known ones still shows its number here, unlike in appendDeviceText.
        const int position = (r.entry[4] >> 3) + 1;
        if (!appendProgramPosition(out, model, position, u"LCD: ", u"Tolvex / LCD: ")) {
            out += u"LCD: ";
            appendNumber(out, position);
        }
        padTo(out, kSourcePad);
        appendUserText(out, model, e6, r.entry[7]);
        break;
    }
    case kindUser:
        appendUserText(out, model, e6, r.entry[7]);
        break;
    case kindReaderHead: {
        // A reader module has two heads; head B reports its module number + 64.
        const bool headA = e6 <= 64;
        appendModuleText(out, model, headA ? e6 : e6 - 64, u"K:", true);
        padTo(out, kSourcePad);
        out += headA ? u"Głowica A" : u"Głowica B";
        break;
    }
    case kindTimer:
        appendTimerText(out, model, e6);
        break;
    case kindMappedOutput:
        appendMappedOutputText(out, model, e6);
        break;
    case kindPartitionTelephone:
        appendPartitionText(out, model, r.partition(), false);
        out += u' ';
        padTo(out, kSourcePad);
        if (e6 == 0)
            out += u"DTM";
        else if (e6 == 1)
            out += large ? u"DT1" : u"DT";
        else if (e6 == 2 && large)
            out += u"DT2";
        else if (panelModule)
            appendDeviceText(out, model, e6);
        break;
    case kindPartitionPower:
        appendPartitionText(out, model, r.partition(), false);
        out += u' ';
        padTo(out, kSourcePad);
        // The power outputs: the small panels have two outputs, AUX and one keypad and expander
        // supply; the large ones four outputs and two expander supplies.
        if (e6 == 1 || e6 == 2 || (large && (e6 == 3 || e6 == 4))) {
            // Drops the partition and its padding, as the output's name stands alone in the source
            // column. Large panels take 4 here as an output, so the AUX branch below is reached on
            // small panels only.
            out.clear();
            appendOutputText(out, model, e6);
        } else if (e6 == 4) {
            out = QStringLiteral("AUX");
        } else if (e6 == 5) {
            out = large ? QStringLiteral("+KPD") : QStringLiteral("MAN");
        } else if (e6 == 6) {
            out = large ? QStringLiteral("+EX1/+EX2") : QStringLiteral("+EX");
        } else if (panelModule) {
            appendDeviceText(out, model, e6);
        }
        break;
    case kindPartitionOutput:
        appendPartitionText(out, model, r.partition(), false);
        out += u' ';
        padTo(out, kSourcePad);
        if (e6 >= 1 && e6 <= 128) {
            out.clear();
            appendOutputText(out, model, e6);
        } else if (panelModule) {
            appendDeviceText(out, model, e6);
        }
        break;
    case kindTcpIpModule:
        // The position uses the same ranges as the keypads: with 8 keypads, 9 gives "Tolvex: " and
        // the name of keypad 1. An unknown position leaves only blanks.
        appendProgramPosition(out, model, (r.entry[4] >> 3) + 1, u"Moduł TCP/IP:", u"Tolvex: ");
        padTo(out, kSourcePad);
        break;
    case kindPartitionZone:
        if (e6 > 128) {
            // Numbers above the zones are outputs, counted from 9 (17 on the Altrina 128).
            const bool altrina128 = model.panelType() != kAltrina24 && model.panelType() != kAltrina32 &&
                                    model.panelType() != kAltrina64;
            appendOutputText(out, model, e6 - (altrina128 ? 112 : 120));
        } else {
            appendPartitionText(out, model, r.partition(), true);
            out += u',';
            padTo(out, kSourcePad);
            // A number above the panel's zone count adds no zone, and the partition then stands
            // alone.
            if (e6 <= l.zoneCount) {
                out += u"W:";
                out += model.nameOf(l.zoneNames, e6);
            }
        }
        padTo(out, kSourcePad);
        break;
    default:
        // Reached for kindNone and any kind without a case above. Only these two codes get a
        // source here: 1..6 name an output, 65..128 a zone through the device numbering, and other
        // numbers leave the source empty.
        if (r.code() == kOutputSwitchedOn || r.code() == kOutputSwitchedOff) {
            if (e6 >= 1 && e6 <= 6)
                appendOutputText(out, model, e6);
            else if (e6 >= 65 && e6 <= 128)
                appendDeviceText(out, model, e6);
        }
        break;
    }
}

QChar statusSymbol(int status)
{
    // The mask keeps the index inside the four symbols whatever the status holds; 3 shows as a
    // blank.
    static constexpr char16_t kSymbols[] = {u'.', u'+', u'!', u' '};
    return QChar(kSymbols[status & 3]);
}

// Lays out fixed columns: area, a field of 4, a field of 5, then the two status signs. A kind
// without a field still fills its width with blanks, so the signs stay aligned. Area 1, partition
// 12 and user 7 give "P1 S12   U7" before the signs.
QString columnText(const EventRecord& r, int kind)
{
    QString columns;
    columns.reserve(20);
    columns += u'P';
    appendNumber(columns, r.area());

    QString field;
    switch (kind) {
    case kindPartitionDevice:
    case kindPartitionUser:
    case kindPartition:
        field += u'S';
        appendNumber(field, r.partition());
        break;
    case kindModuleUser:
        field += u'K';
        appendNumber(field, r.entry[4] >> 2);
        break;
    case kindKeypadUser:
        field += u'M';
        appendNumber(field, r.entry[4] >> 3);
        break;
    default:
        break;
    }
    appendRightAligned(columns, field, 4);

    field.clear();
    const int e6 = r.source();
    switch (kind) {
    case kindPartitionUser:
    case kindModuleUser:
    case kindKeypadUser:
        field += u'U';
        appendNumber(field, e6);
        break;
    case kindPartitionDevice:
    case kindDevice:
        field += e6 >= 1 && e6 <= 64 ? u'W' : u'M';
        appendNumber(field, e6);
        break;
    default:
        break;
    }
    appendRightAligned(columns, field, 5);

    columns += u"   ";
    columns += statusSymbol(r.status1());
    columns += u' ';
    columns += statusSymbol(r.status2());
    return columns;
}

void appendDate(QString& line, const EventRecord& r)
{
    const int day = r.day();
    const int month = r.month();
    const bool shortMonth = month == 2 || month == 4 || month == 6 || month == 9 || month == 11;
    // Every outcome of this method is 11 characters long, which keeps time and description in
    // their columns and lets readEventDate find the parts by position; question marks read there
    // as 0. The check is coarse: 30 February passes.
    if (day == 0 || day > 31 || month == 0 || month > 12 || (day == 31 && shortMonth)) {
        line += u"??.??.???? ";
        return;
    }
    appendPadded(line, day, 2, u' ');
    line += u'.';
    appendPadded(line, month, 2, u'0');
    line += u'.';
    const int year = r.fullYear();
    if (year < 999 || year > 9999)
        line += u"????";
    else
        appendPadded(line, year, 4, u'0');
    line += u' ';
}

void appendTime(QString& line, const EventRecord& r)
{
    const int minutes = r.minutes();
    // Minutes count from midnight: 1439 is 23:59 and 605 gives "10:05". Either branch writes five
    // characters before the separator.
    if (minutes > 1439) {
        line += u"??:??";
    } else {
        appendPadded(line, minutes / 60, 2, u' ');
        line += u':';
        appendPadded(line, minutes % 60, 2, u'0');
    }
    line += u" - ";
}

} // namespace

// The older record is read only when an address is split over two entries. The print flag changes
// just the width before the source and the space reserved.
FormattedEvent formatEvent(const EventRecord& record, const EventRecord& older, bool print,
                           const SystemModel& model, const EventTextLibrary& library)
{
    FormattedEvent result;
    QString& line = result.line;
    line.reserve(print ? 120 : 104);
    int kind = kindNone;
    bool special = true;

    // A record can carry both signs (the archive's marker between runs that do not join does):
    // the start of the memory wins.
    if (record.isStartOfMemory()) {
        // The 20 blanks hold no date, so readEventDate gets 0 from such a line.
        line = QString(20, u' ') + QStringLiteral("POCZĄTEK PAMIĘCI ZDARZEŃ");
    } else if (record.isDiscontinuity()) {
        line = QString(20, u' ') + QStringLiteral("NIECIĄGŁOŚĆ PAMIĘCI ZDARZEŃ");
    } else {
        special = false;
        appendDate(line, record);
        appendTime(line, record);
        const EventText text = library.describe(record.eventClass(), record.restore(),
                                                static_cast<std::uint16_t>(record.code()));
        // Four question marks anywhere in the library's text count as an unknown event, so a real
        // description must not contain them.
        if (text.text.contains(u"????")) {
            // An event the library does not know is still shown by what the program can read of
            // it: its class and code, and its partition and device.
            line += u"ZDARZENIE KLASY:";
            appendNumber(line, record.eventClass());
            line += u" KOD:";
            appendNumber(line, record.code());
            line += record.restore() ? QStringView(u" TYP:Restore") : QStringView(u"            ");
            kind = kindPartitionDevice;
        } else {
            line += text.text;
            kind = text.kind;
        }
    }

    // Must follow the branches above, since they settle the kind. For the two marker lines it is
    // still kindNone, which leaves only area and status in the columns.
    result.columns = columnText(record, kind);
    padTo(line, print ? kPrintWidth : kListWidth);
    if (special) return result;

    // The table size bounds the index: 0..3 are named here, and a larger source goes on to
    // makeSource with the library's kind.
    if (record.code() == kRemoteProgram && record.source() < static_cast<int>(kRemotePrograms.size())) {
        line += kRemotePrograms[static_cast<std::size_t>(record.source())];
    } else if (record.eventClass() == kAddressClass && record.code() == kAddressCode) {
        // The panel splits the caller's IP address over two entries: the older one carries the
        // first two numbers.
        appendNumber(line, older.entry[6]);
        line += u'.';
        appendNumber(line, older.entry[7]);
        line += u'.';
        appendNumber(line, record.entry[6]);
        line += u'.';
        appendNumber(line, record.entry[7]);
    } else {
        // A separate string is needed because makeSource clears it for some kinds, which would
        // wipe date and description, and because its padding to 21 is measured from the start of
        // the source.
        QString source;
        source.reserve(48);
        makeSource(source, record, kind, model);
        line += source;
    }
    return result;
}

QString deviceText(const SystemModel& model, int number)
{
    // Stays empty for numbers outside 0..210 and for program positions this panel does not have.
    QString out;
    appendDeviceText(out, model, number);
    return out;
}

QString userText(const SystemModel& model, int user, std::uint8_t check)
{
    // Only the low five bits of check count; if they differ from the table, the text carries the
    // number instead of the name.
    QString out;
    appendUserText(out, model, user, check);
    return out;
}

QString outputText(const SystemModel& model, int number)
{
    QString out;
    appendOutputText(out, model, number);
    return out;
}

QString timerText(const SystemModel& model, int number)
{
    QString out;
    appendTimerText(out, model, number);
    return out;
}

QString mappedOutputText(const SystemModel& model, int number)
{
    // The number is the value looked up in the expander address table, not the output's own
    // number.
    QString out;
    appendMappedOutputText(out, model, number);
    return out;
}

QDateTime eventDateTime(const EventRecord& record)
{
    const int year = record.fullYear();
    const int minutes = record.minutes();
    if (year + record.month() + record.day() + minutes == 0) return {};
    const QDate date(year, record.month(), record.day());
    // QDate also refuses 30 February, which appendDate lets through, so a record can show a date
    // in its line and still give a null QDateTime here.
    if (!date.isValid() || minutes > 1439) return {};
    return QDateTime(date, QTime(minutes / 60, minutes % 60));
}

QString eventClassName(int eventClass)
{
    // The macro only marks the literals for translation; the lookup happens on each call, so a new
    // program language applies from the next call on. The index is the event class, so the order
    // of the entries must not change.
    static constexpr std::array<const char*, 8> kNames = {
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "alarmy z wejść i sabotażowe"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "alarmy ze stref i sabotażowe"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "załączenie i wył. czuwań"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "blokady wejść"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "kontrola dostępu"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "diagnostyka (awarie/restarty)"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "użyte funkcje"),
        QT_TRANSLATE_NOOP("tolvex::EventFormat", "zdarzenia systemowe"),
    };
    if (eventClass < 0 || eventClass > 7) return {};
    return QCoreApplication::translate("tolvex::EventFormat", kNames[static_cast<std::size_t>(eventClass)]);
}

} // namespace tolvex
