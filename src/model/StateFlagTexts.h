#pragma once

#include "StateTable.h"

#include <QString>

namespace tolvex {

// How the map windows describe a set flag of a zone or a partition. The texts carry their own
// separators (most end in ", "), so a window joins the texts of the set flags as they are.
QString zoneFlagText(ZoneFlag flag);
QString partitionFlagText(PartitionFlag flag);

} // namespace tolvex
