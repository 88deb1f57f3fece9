#pragma once

#include <QCoreApplication>
#include <QString>

namespace tolvex {

// Texts that several parts of the program show alike: kept once so they never drift apart.

// The caption and hint of the workstation while it works without a connection.
inline QString offlineTitle()
{
    return QCoreApplication::translate("tolvex::CommonTexts", "Tolvex - bez połączenia");
}

} // namespace tolvex
