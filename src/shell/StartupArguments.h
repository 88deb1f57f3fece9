#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tolvex {

// What the command line asks of the program's start: the hidden diagnostics entry, and, for the
// automatic connection, an operator code, a connection and a system. Pure: the program applies
// the result to the systems dialog and the password window.
//
// The rules, in this order (arguments are the program's arguments without its own path):
//  - the first argument exactly "/serw" offers the diagnostics entry "Testy";
//  - the first argument that begins with "PASS:" (any case) gives the operator code: its
//    characters after "PASS:", at most 8, trimmed;
//  - the first argument, upper-cased, is searched for "COM6" ... "COM1", then "TCP/IP"; the
//    first found names the entry of the connection list to select ("Połączenie TCP/IP" for
//    "TCP/IP"); with none found and no code, the program connects at once with the dialog's
//    current choices and nothing else applies;
//  - when the code came from the first argument, the system is the folder named after the
//    stored link ("IP_" for the TCP/IP link, else the keypad port's name and "_", "Com2_") if
//    that folder exists beside the program, else the system selected in the dialog;
//  - otherwise the second argument, when it is the name of a listed system (any case), selects
//    that system.
struct StartupArguments
{
    enum class SystemChoice
    {
        Current,    // keep the system selected in the dialog
        LinkFolder, // the folder linkFolder, when it exists; else Current
        ByName,     // the listed system named systemName, when there is one; else Current
    };

    bool serviceEntry = false; // "/serw"
    bool hasArguments = false;
    std::optional<QString> password;
    // The connection list entry to select ("COM3", "Połączenie TCP/IP"), empty for none.
    QString connection;
    // Connect with the dialog's current choices and apply nothing more (also with no arguments).
    bool connectAtOnce = false;
    SystemChoice systemChoice = SystemChoice::Current;
    QString linkFolder;
    QString systemName;

    static inline const QString kServiceArgument = QStringLiteral("/serw");
    static inline const QString kPasswordPrefix = QStringLiteral("PASS:");
    static constexpr int kMaxPasswordLength = 8;

    // ipLink and keypadPortName are the stored link ("UDP" and the port name of "PortRS").
    static StartupArguments parse(const QStringList& arguments, bool ipLink, const QString& keypadPortName);
};

} // namespace tolvex
