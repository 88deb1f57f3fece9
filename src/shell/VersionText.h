#pragma once

#include <QString>

namespace tolvex {

// The program's version as the splash shows it: major "." minor release "." build, each number
// taken as its low 8 bits and the build written with at least three digits (file version
// 1.0.4.136 gives "1.04.136").
QString versionText(int major, int minor, int release, int build);

} // namespace tolvex
