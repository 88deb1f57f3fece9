#pragma once

#include <QString>

#include <cstdint>

namespace tolvex {

// The rules that decide what the main bar offers, apart from the widgets that show it.
namespace MenuRules {

inline constexpr int kServiceUser = 255;
inline constexpr int kOfflineUser = 253;
inline constexpr int kFirstMaster = 241;
inline constexpr int kLastMaster = 248;
// The user who may close an exclusive-mode program without shutting the computer down.
inline constexpr int kExclusiveExitUser = 16;

// Rights words bits (values) the bar looks at.
inline constexpr std::uint32_t kRightTroubles = 1024;
inline constexpr std::uint32_t kRightUsers = 128;
inline constexpr std::uint32_t kRightEvents = 2048;

inline bool isMaster(int user)
{
    return user >= kFirstMaster && user <= kLastMaster;
}
// Masters, the service user and anyone working without a connection see the names window and the
// maps; the others only start a new reading of the names.
inline bool mayEditLocally(int user, bool offline)
{
    return isMaster(user) || user == kServiceUser || user == kOfflineUser || offline;
}

// What the main menu looks at each time it opens.
struct MenuInputs
{
    bool alarmsListed = false;
    bool troublesReported = false;
    std::uint32_t operatorRights = 0;
    int user = -1;
    bool autoConnect = false;
    bool modemLink = false;
    bool modemDialling = false;
    bool offline = false;
    bool panelIdentified = false;
    bool barVisible = true;
    bool serviceMenu = true;     // "Se"
    bool maps = true;            // "Ma"
    bool mapExportImport = true; // "ExIm"
    bool konfigoImport = true;   // "Wc"
};

struct MenuState
{
    bool alarms = false;
    bool troubles = false;
    bool loginAgain = false;
    bool connect = false;
    bool service = false;
    bool maps = false;
    bool mapExportImport = false;
    bool konfigoImport = false;
    QString connectCaption;
    QString namesCaption;
    QString hideCaption;
};

MenuState menuStateFor(const MenuInputs& in);

// What applying the logged-in user's rights sets. The entries a rule leaves alone are not
// listed: the caller keeps their state.
struct RightsState
{
    bool usersVisible = false;  // "Użytkownicy"
    bool usersButton = false;   // ToolBtnUsers
    bool usersEnabled = true;   // "Użytkownicy" enabled
    bool eventsVisible = false; // "Lista zdarzeń"
    bool eventsButton = false;  // ToolButtonZda
    bool mapsVisible = false;   // "Mapy"
    bool mapsEnabled = false;
};

RightsState rightsStateFor(int user, std::uint32_t rights, bool offline);

// The captions as written; the bar shows them through translated() with the context
// "tolvex::MenuRules".
inline const QString kConnect = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MenuRules", "Połącz..."));
inline const QString kConnectAgain =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MenuRules", "Połącz ponownie..."));
inline const QString kNames = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MenuRules", "Nazwy"));
inline const QString kReadConfiguration =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MenuRules", "&Odczytaj konfigurację"));
inline const QString kHideBar =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MenuRules", "Ukryj pasek programu"));
inline const QString kShowBar =
    QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MenuRules", "Pokaż pasek programu"));

} // namespace MenuRules

} // namespace tolvex
