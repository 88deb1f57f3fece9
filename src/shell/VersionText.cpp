/*
 * Joins minor and release without a separator and pads the build, so 1, 0, 4, 7 gives "1.04.007".
 */
#include "VersionText.h"

namespace tolvex {

QString versionText(int major, int minor, int release, int build)
{
    const auto low = [](int n) { return n & 0xFF; };
    return QStringLiteral("%1.%2%3.%4")
        .arg(low(major))
        .arg(low(minor))
        .arg(low(release))
        .arg(low(build), 3, 10, QLatin1Char('0'));
}

} // namespace tolvex
