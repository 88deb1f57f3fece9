/*
 * Turns the simulator's command line into filled settings or one error text, and builds the help.
 * A single option table feeds both, so the help and the parser know the same options. Parsing runs
 * from syntax through help and stray arguments to the values and stops at the first fault, so the
 * settings count only when there is no error. The switches are read at the end because some of
 * them depend on values taken before. Small converters turn text into a panel type, an identifier,
 * a number or a line condition and return nothing when it does not fit.
 */
#include "PanelSimArguments.h"

#include "ModemCommand.h"
#include "PanelCommand.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <algorithm>

namespace tolvex {

namespace {

struct Option
{
    const char* name;
    const char* valueName; // nullptr for a switch
    const char* description;
};

// A row here makes an option known to the parser and the help, but it has an effect only once
// parsePanelSimArguments reads it under the same name. Defaults and ranges in these texts are just
// words: no default is handed to the parser, and an option that is not given leaves its field as
// the settings were initialised. Change a limit in the text together with its check.
constexpr Option kOptions[] = {
    {"type", "model", "Panel model: 24, 32, 64 or 128 (or the type code 0..3). Default 128."},
    {"firmware", "version",
     "Firmware version, three digits (the workstation takes 100..104; above 103 the user read "
     "answer and the user write request carry one more byte). Default 104."},
    {"language", "n", "Language digit of the identification, 0 (PL) .. 9. Default 0."},
    {"pty", nullptr, "Serve a pseudo-terminal; its path is the first line on standard output."},
    {"listen", "port",
     "Serve the byte stream over TCP on 127.0.0.1:port to one client at a time "
     "(a second client is closed at once); 0 picks a free port. The port is "
     "printed on the line after the pseudo-terminal's path, or first without --pty."},
    {"lanbo", "port",
     "Serve the panel as the Ethernet module Lanbo on 127.0.0.1:port (the TCP/IP link's "
     "enciphered relay protocol, one client at a time); 0 picks a free port. The port is "
     "printed on the line after the pseudo-terminal's path and the --listen port."},
    {"lanbo-key", "text", "The module's access key (12 characters are used). Default Q7W2E9R4T6Y1."},
    {"lanbo-version", "X.YZ", "The module version in its greeting. Default 1.02."},
    {"lanbo-not-ready", nullptr, "The module reports the panel not ready and lets every client go."},
    {"modem", nullptr,
     "Serve the panel's telephone modem on the pseudo-terminal instead of its keypad: a Hayes-style "
     "modem (AT commands, ATD to CONNECT, RING on \"call\") and behind its connection the modem "
     "link's frames. --listen and --lanbo still serve the keypad."},
    {"modem-speed", "bps", "The modem line's speed, 300..115200 bit/s, also in CONNECT. Default 2400."},
    {"modem-connect-delay", "ms",
     "From the dial (or ATA) to CONNECT or the line's other outcome, 0..600000 ms. Default 2000."},
    {"modem-line", "condition",
     "What a dial meets: ok, busy, nodialtone, noanswer or nocarrier (console \"line\"). Default ok."},
    {"callback", nullptr,
     "The panel answers the workstation's start request with \"sd\", hangs up and calls back."},
    {"panel-id", "hex10",
     "The panel's communication identifier, 10 hexadecimal digits. Default 0000000000 (a new "
     "system's)."},
    {"computer-id", "hex10",
     "The workstation's identifier the panel accepts over the modem, 10 hexadecimal digits. "
     "Default 0000000000 (a new system's)."},
    {"basic-only", nullptr, "An old keypad that knows only the basic framing."},
    {"old-panel", nullptr, "An older panel model that identifies itself with the 5-character form."},
    {"wrong-identifier", nullptr, "A communication identifier that a fresh system does not match."},
    {"service-blocked", nullptr,
     "The service user's access is blocked: its code is refused with result 131."},
    {"no-stdin", nullptr, "Do not read commands on standard input (implied when it is /dev/null)."},
    {"events", "n",
     "Start with n (0..100000) events of history in the event memory, a minute apart, the newest "
     "written at start-up. Default: only the restart entry."},
    {"wrap", nullptr,
     "Start with an event memory that has wrapped: a full round of history (after --events)."},
    {"no-event-notify", nullptr,
     "Do not send the new-event notification (message 26 with 13 bytes) after each event."},
    {"event-pending", "seconds",
     "Seconds (0..3600) a new event's monitoring status stays pending before it becomes final. "
     "Default 30."},
};

void addOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Simulated Altrina alarm panel as seen through one LCD keypad's RS-232 socket."));
    parser.addHelpOption();
    // The table's texts pass through fromLatin1, so they have to stay plain ASCII; a letter such
    // as ł stored as UTF-8 would come out as two wrong characters.
    for (const Option& o : kOptions) {
        if (o.valueName != nullptr)
            parser.addOption({QString::fromLatin1(o.name), QString::fromLatin1(o.description),
                              QString::fromLatin1(o.valueName)});
        else
            parser.addOption({QString::fromLatin1(o.name), QString::fromLatin1(o.description)});
    }
}

// The text must match a name exactly, so 128 and 3 both give kAltrina128 while 0128 gives nothing.
// The size names and the type codes share no text, so the order of the rows does not matter.
std::optional<PanelType> panelTypeFrom(const QString& text)
{
    static const std::pair<const char16_t*, PanelType> kTypes[] = {
        {u"24", kAltrina24}, {u"32", kAltrina32}, {u"64", kAltrina64}, {u"128", kAltrina128},
        {u"0", kAltrina24},  {u"1", kAltrina32},  {u"2", kAltrina64},  {u"3", kAltrina128},
    };
    for (const auto& [name, type] : kTypes)
        if (text == QStringView(name)) return type;
    return std::nullopt;
}

// Ten hexadecimal digits as five bytes.
std::optional<std::array<std::uint8_t, 5>> identifierFrom(const QString& text)
{
    // The form is tested first because fromHex skips characters that are not hexadecimal. Ten
    // digits make exactly the five bytes the array holds, so the copy below cannot run past it:
    // 00A1b2C3d4 gives 00 A1 B2 C3 D4.
    static const QRegularExpression kForm(QStringLiteral("^[0-9A-Fa-f]{10}$"));
    if (!kForm.match(text).hasMatch()) return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    std::array<std::uint8_t, 5> id{};
    std::copy(bytes.begin(), bytes.end(), id.begin());
    return id;
}

// Reads an option's value as a whole number within low..high, both included. Text that is no
// number, an empty value and a number too large for an int all come back as nothing, so the caller
// needs one test. With 300..115200, 300 passes and 299 does not.
std::optional<int> numberIn(const QCommandLineParser& parser, const char* name, int low, int high)
{
    bool ok = false;
    const int n = parser.value(QString::fromLatin1(name)).toInt(&ok);
    if (!ok || n < low || n > high) return std::nullopt;
    return n;
}

} // namespace

std::optional<LineCondition> lineConditionFrom(QStringView text)
{
    static const std::pair<const char16_t*, LineCondition> kConditions[] = {
        {u"ok", LineCondition::ok},
        {u"busy", LineCondition::busy},
        {u"nodialtone", LineCondition::noDialTone},
        {u"noanswer", LineCondition::noAnswer},
        {u"nocarrier", LineCondition::noCarrier},
    };
    for (const auto& [name, condition] : kConditions)
        if (text == QStringView(name)) return condition;
    return std::nullopt;
}

// A fixed text, kept as UTF-16 so that its Polish letters survive. It lists the demo users by hand
// and does not read them from the panel's tables, so a change to those users must be made here as
// well.
QString panelSimUsersHelp()
{
    return QStringLiteral(
        "\nDemo users (the same on every panel type):\n"
        "  255  Serwis            code 12345  service user: every right, every partition\n"
        "  241  Jan Kowalski      code 1111   administrator of area 1: every right, partitions in use\n"
        "    1  Anna Żak          code 2222   arm, disarm, clear alarms, bypass, events; partitions 1-2\n"
        "    2  Piotr Wiśniewski  code 3333   arm only; partition 1\n"
        "On the keypad: code + # arms the user's partitions (disarms when some are armed), code + *\n"
        "clears their alarms, a digit + # shows that partition's state.\n");
}

// This parser is filled but is given no arguments; it serves only to lay out the option table as
// help text.
QString panelSimHelp()
{
    QCommandLineParser parser;
    addOptions(parser);
    return parser.helpText() + panelSimUsersHelp() +
           QStringLiteral("\nOn standard input (unless --no-stdin):\n") + panelCommandHelp() +
           modemCommandHelp() +
           QStringLiteral("\nThe program ends on \"quit\", at the end of standard input, on SIGTERM and on "
                          "SIGINT.\n");
}

PanelSimParse parsePanelSimArguments(const QStringList& arguments)
{
    PanelSimParse result;
    PanelSimArguments& a = result.arguments;
    QCommandLineParser parser;
    addOptions(parser);
    // parse() reports a fault by its return value, where process() would print it and end the
    // program. The first argument is taken as the program's name.
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    // Asked after the syntax check and before any value is looked at: --help with --type 99 shows
    // the help, while --help with an unknown option is an error.
    if (parser.isSet(QStringLiteral("help"))) {
        a.help = true;
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("unexpected argument: ") + parser.positionalArguments().front();
        return result;
    }
    if (parser.isSet(QStringLiteral("type"))) {
        const auto type = panelTypeFrom(parser.value(QStringLiteral("type")));
        if (!type) {
            result.error = QStringLiteral("--type must be 24, 32, 64 or 128");
            return result;
        }
        a.panel.type = *type;
    }
    if (parser.isSet(QStringLiteral("firmware"))) {
        const QString v = parser.value(QStringLiteral("firmware"));
        bool digits = v.size() == 3;
        // isDigit also accepts the digits of other scripts, hence the ASCII limit. Only the form
        // is checked, so 999 passes; the fixed length of three lets versions be compared as text.
        for (const QChar c : v)
            digits = digits && c.isDigit() && c.unicode() < 0x80;
        if (!digits) {
            result.error = QStringLiteral("--firmware must be three digits, such as 104");
            return result;
        }
        a.panel.firmware = v;
    }
    if (parser.isSet(QStringLiteral("language"))) {
        bool ok = false;
        const int n = parser.value(QStringLiteral("language")).toInt(&ok);
        if (!ok || n < 0 || n > 9) {
            result.error = QStringLiteral("--language must be a digit 0..9");
            return result;
        }
        a.panel.language = n;
    }
    if (parser.isSet(QStringLiteral("listen"))) {
        bool ok = false;
        const uint port = parser.value(QStringLiteral("listen")).toUInt(&ok);
        // toUInt refuses a negative number, and the upper limit keeps the cast to 16 bits from
        // wrapping: 70000 would turn into port 4464.
        if (!ok || port > 65535) {
            result.error = QStringLiteral("--listen needs a port number 0..65535");
            return result;
        }
        a.listenPort = static_cast<std::uint16_t>(port);
    }
    if (parser.isSet(QStringLiteral("lanbo"))) {
        bool ok = false;
        const uint port = parser.value(QStringLiteral("lanbo")).toUInt(&ok);
        if (!ok || port > 65535) {
            result.error = QStringLiteral("--lanbo needs a port number 0..65535");
            return result;
        }
        a.lanboPort = static_cast<std::uint16_t>(port);
    }
    if (parser.isSet(QStringLiteral("lanbo-key"))) a.lanbo.key = parser.value(QStringLiteral("lanbo-key"));
    if (parser.isSet(QStringLiteral("lanbo-version"))) {
        const QString v = parser.value(QStringLiteral("lanbo-version"));
        const auto digit = [](QChar c) { return c.isDigit() && c.unicode() < 0x80; };
        // The size is tested first so that the four indexes exist. 1.02 passes, 1.2 is too short
        // and 1,02 fails at the point.
        if (v.size() != 4 || !digit(v[0]) || v[1] != QLatin1Char('.') || !digit(v[2]) || !digit(v[3])) {
            result.error = QStringLiteral("--lanbo-version must read X.YZ, such as 1.02");
            return result;
        }
        a.lanbo.version = v;
    }
    if (parser.isSet(QStringLiteral("events"))) {
        bool ok = false;
        const int n = parser.value(QStringLiteral("events")).toInt(&ok);
        // The limit and the error text share the recorder's constant; the option table spells the
        // number out and has to be changed by hand.
        if (!ok || n < 0 || n > PanelEventRecorder::kMaxHistory) {
            result.error =
                QStringLiteral("--events needs a count 0..%1").arg(PanelEventRecorder::kMaxHistory);
            return result;
        }
        a.panel.eventHistory = n;
    }
    if (parser.isSet(QStringLiteral("event-pending"))) {
        bool ok = false;
        const int n = parser.value(QStringLiteral("event-pending")).toInt(&ok);
        if (!ok || n < 0 || n > PanelEvents::kMaxPendingSeconds) {
            result.error =
                QStringLiteral("--event-pending needs seconds 0..%1").arg(PanelEvents::kMaxPendingSeconds);
            return result;
        }
        a.panel.eventPendingSeconds = n;
    }
    if (parser.isSet(QStringLiteral("modem-speed"))) {
        const auto n = numberIn(parser, "modem-speed", 300, 115200);
        if (!n) {
            result.error = QStringLiteral("--modem-speed needs bit/s 300..115200");
            return result;
        }
        a.modemOptions.bitsPerSecond = *n;
    }
    if (parser.isSet(QStringLiteral("modem-connect-delay"))) {
        const auto n = numberIn(parser, "modem-connect-delay", 0, 600000);
        if (!n) {
            result.error = QStringLiteral("--modem-connect-delay needs milliseconds 0..600000");
            return result;
        }
        a.modemOptions.connectDelayMs = *n;
    }
    if (parser.isSet(QStringLiteral("modem-line"))) {
        const auto c = lineConditionFrom(parser.value(QStringLiteral("modem-line")));
        if (!c) {
            result.error = QStringLiteral("--modem-line must be ok, busy, nodialtone, noanswer or nocarrier");
            return result;
        }
        a.modemOptions.line = *c;
    }
    // Both identifiers have the same form, so one loop serves them: each name is paired with a
    // pointer to its field in the result, and writing through the pointer fills that field. The
    // two fields must keep the same type for the list to compile.
    for (const auto& [name, target] : {std::pair{"panel-id", &a.panel.commIdentifier},
                                       std::pair{"computer-id", &a.panel.computerIdentifier}}) {
        if (!parser.isSet(QString::fromLatin1(name))) continue;
        const auto id = identifierFrom(parser.value(QString::fromLatin1(name)));
        if (!id) {
            result.error = QStringLiteral("--%1 needs 10 hexadecimal digits").arg(QString::fromLatin1(name));
            return result;
        }
        *target = *id;
    }
    a.modem = parser.isSet(QStringLiteral("modem"));
    a.callBack = parser.isSet(QStringLiteral("callback"));
    a.panel.eventRingWrapped = parser.isSet(QStringLiteral("wrap"));
    // The option switches something off, so the field is its negation and notifications are on
    // without it. The same holds for --basic-only and --no-stdin.
    a.panel.eventNotifications = !parser.isSet(QStringLiteral("no-event-notify"));
    a.lanbo.notReady = parser.isSet(QStringLiteral("lanbo-not-ready"));
    // Has to come after the ports and the modem flag are set. With none of these options it is
    // true, --listen 5000 alone makes it false, --listen 5000 --pty makes it true, and --modem
    // makes it false even with --pty, since the modem then takes the pseudo-terminal.
    a.pty = !a.modem && (parser.isSet(QStringLiteral("pty")) || (!a.listenPort && !a.lanboPort));
    a.panel.keypad.extendedFraming = !parser.isSet(QStringLiteral("basic-only"));
    a.panel.olderPanel = parser.isSet(QStringLiteral("old-panel"));
    a.panel.serviceBlocked = parser.isSet(QStringLiteral("service-blocked"));
    // An explicit --panel-id wins over this switch; the loop above has already stored it.
    if (parser.isSet(QStringLiteral("wrong-identifier")) && !parser.isSet(QStringLiteral("panel-id")))
        a.panel.commIdentifier = kForeignCommIdentifier;
    a.readStdin = !parser.isSet(QStringLiteral("no-stdin"));
    return result;
}

} // namespace tolvex
