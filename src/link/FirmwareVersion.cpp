/*
 * Compares only the first three characters, so "1035" is not later.
 */
#include "FirmwareVersion.h"

namespace tolvex {

bool firmwareLaterThan103(QStringView firmware)
{
    return firmware.left(3).compare(u"103") > 0;
}

} // namespace tolvex
