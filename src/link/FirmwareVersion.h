#pragma once

#include <QStringView>

namespace tolvex {

// The panel gives its firmware version as three characters in its identification ("100" ..
// "104"). Newer panels carry more in several answers (a longer user record, longer trouble
// messages, the zone mask, the users read through the user protocol): those whose version,
// compared as three-character text, is later than "103". Text, not number: "2" counts as later.
bool firmwareLaterThan103(QStringView firmware);

} // namespace tolvex
