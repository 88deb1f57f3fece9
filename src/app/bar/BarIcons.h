#pragma once

#include <QIcon>
#include <QPixmap>

namespace tolvex {

// The pictures of the bar, its tool buttons and the tray icon, drawn in code so that they scale
// with the screen and need no image files.
namespace BarIcons {

// The picture at the top of the bar that opens the main menu.
QPixmap menuPicture(int size);
// The link button: 0 no link, 1 and 2 the two frames that alternate as messages arrive.
QIcon linkImage(int image);
// The "Stan systemu" button: its normal picture, the alarm picture it blinks with while alarms
// are listed and the alarm window is hidden, and the trouble picture while troubles are listed.
enum class SystemStatePicture
{
    Normal,
    Alarm,
    Trouble,
};
QIcon systemState(SystemStatePicture picture = SystemStatePicture::Normal);
QIcon keypad();
QIcon events();
QIcon users();
QIcon abortReading();

// The tray pictures: 0 idle, 1 link activity, 2 alarm.
inline constexpr int kTrayPictureCount = 3;
QIcon trayPicture(int picture);
// The picture the tray shows: the link image minus one while no alarm is listed; a number
// outside the list shows the first picture.
int trayPictureFor(int linkImage, bool alarmsListed);

// The program's logo for the splash window and the application icon.
QPixmap logo(int size);

} // namespace BarIcons

} // namespace tolvex
