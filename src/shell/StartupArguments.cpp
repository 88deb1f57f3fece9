/*
 * Turns the command line into a StartupArguments value without acting on it. The first argument is
 * checked for the diagnostics entry and a link word, all arguments are searched for the code, and
 * only then is a system chosen. Two early returns ask for a connection with the current choices.
 */
#include "StartupArguments.h"

#include "SystemsCatalog.h"

#include <array>

namespace tolvex {

namespace {

// Searched in this order, so "COM6" wins over "COM1" in an argument that holds both.
const std::array<QString, 7> kLinkWords = {
    QStringLiteral("COM6"), QStringLiteral("COM5"), QStringLiteral("COM4"),   QStringLiteral("COM3"),
    QStringLiteral("COM2"), QStringLiteral("COM1"), QStringLiteral("TCP/IP"),
};
const QString kTcpIpWord = QStringLiteral("TCP/IP");

bool isPasswordArgument(const QString& argument)
{
    return argument.startsWith(StartupArguments::kPasswordPrefix, Qt::CaseInsensitive);
}

} // namespace

StartupArguments StartupArguments::parse(const QStringList& arguments, bool ipLink,
                                         const QString& keypadPortName)
{
    StartupArguments result;
    result.hasArguments = !arguments.isEmpty();
    if (!result.hasArguments) {
        result.connectAtOnce = true;
        return result;
    }
    const QString& first = arguments.front();
    // Compared exactly, so "/SERW" does not match; "/serw" alone still ends in connectAtOnce
    // below.
    result.serviceEntry = first == kServiceArgument;

    qsizetype passwordIndex = -1;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (isPasswordArgument(arguments[i])) {
            passwordIndex = i;
            break;
        }
    }
    if (passwordIndex >= 0) {
        // Cut to eight characters before trimming, so leading spaces use up the limit. A bare
        // "PASS:" gives a code that is empty but present.
        result.password = arguments[passwordIndex].mid(kPasswordPrefix.size(), kMaxPasswordLength).trimmed();
    }

    const QString upper = first.toUpper();
    for (const QString& word : kLinkWords) {
        if (upper.contains(word)) {
            result.connection = word == kTcpIpWord ? SystemsCatalog::kTcpIpEntry : word;
            break;
        }
    }
    if (result.connection.isEmpty() && !result.password) {
        result.connectAtOnce = true;
        return result;
    }

    // Only a code in first place picks the link folder; "COM3 Office PASS:1234" selects "Office"
    // by name.
    if (passwordIndex == 0) {
        result.systemChoice = SystemChoice::LinkFolder;
        result.linkFolder = ipLink ? QStringLiteral("IP_") : keypadPortName + QLatin1Char('_');
    } else if (arguments.size() > 1) {
        result.systemChoice = SystemChoice::ByName;
        result.systemName = arguments[1];
    }
    return result;
}

} // namespace tolvex
