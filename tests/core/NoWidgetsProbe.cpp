// Must not compile: core libraries may not use Qt Widgets.
#include <QtWidgets/QWidget>

int probeWidgetSize()
{
    return static_cast<int>(sizeof(QWidget));
}
