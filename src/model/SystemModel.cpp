#include "SystemModel.h"

namespace tolvex {

SystemModel::SystemModel()
{
    selectPanelType(3);
}

void SystemModel::selectPanelType(std::uint8_t type)
{
    type_ = type;
}

} // namespace tolvex
