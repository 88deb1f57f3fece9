#include "MenuRules.h"

namespace tolvex::MenuRules {

MenuState menuStateFor(const MenuInputs& in)
{
    MenuState s;
    const bool service = in.user == kServiceUser;
    s.alarms = in.alarmsListed;
    s.troubles = in.troublesReported && (in.operatorRights & kRightTroubles) != 0;
    // With an automatic connection (or a modem call that is up) the bar logs in again on the same
    // link; otherwise the operator picks the link in the systems dialog.
    s.loginAgain = in.autoConnect || (in.modemLink && !in.modemDialling);
    s.connect = !s.loginAgain;
    s.service = in.serviceMenu || service;
    s.maps = in.maps || service;
    s.mapExportImport = in.mapExportImport || service;
    s.konfigoImport = in.konfigoImport || service;
    s.namesCaption = (isMaster(in.user) || service || in.offline) ? kNames : kReadConfiguration;
    s.connectCaption = in.panelIdentified ? kConnectAgain : kConnect;
    s.hideCaption = in.barVisible ? kHideBar : kShowBar;
    return s;
}

RightsState rightsStateFor(int user, std::uint32_t rights, bool offline)
{
    RightsState s;
    s.usersVisible = (rights & kRightUsers) != 0;
    s.usersButton = s.usersVisible;
    s.eventsVisible = (rights & kRightEvents) != 0;
    s.eventsButton = s.eventsVisible;
    if (mayEditLocally(user, offline)) {
        const bool notOffline = user != kOfflineUser;
        s.usersEnabled = notOffline;
        s.eventsButton = s.eventsButton || notOffline;
        s.mapsVisible = true;
        s.mapsEnabled = true;
    }
    return s;
}

} // namespace tolvex::MenuRules
