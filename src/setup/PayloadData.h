#pragma once

namespace tolvex {

// The payload built into the installer: Qt resources in rcc's binary form, for
// QResource::registerResource().
const unsigned char* payloadData();

} // namespace tolvex
