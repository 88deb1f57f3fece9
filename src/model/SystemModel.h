#pragma once

#include "PanelImage.h"

#include <cstdint>

namespace tolvex {

class SystemModel
{
public:
    SystemModel();

    PanelImage& image() { return image_; }
    const PanelImage& image() const { return image_; }

    std::uint8_t panelType() const { return type_; }
    void selectPanelType(std::uint8_t type);

private:
    PanelImage image_{};
    std::uint8_t type_ = 3;
};

} // namespace tolvex
