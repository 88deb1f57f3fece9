/*
 * Loads and stores the update check's settings through the settings store; the server address is
 * only loaded here, so an administrator's entry survives each save.
 */
#include "UpdateSettings.h"

#include "SettingsStore.h"

#include <array>
#include <cstdint>

namespace tolvex {

namespace {

const QString kMain;

} // namespace

void UpdateSettings::load(const SettingsStore& store)
{
    // One byte, zero-filled when missing: a first start checks automatically.
    std::array<std::uint8_t, 1> awww{};
    store.readBinary(kMain, kAwww, awww);
    automatic = awww[0] == 0;
    serverVersion = store.readText(kMain, kWwwver);
    serverAddress = store.readText(kServerGroup, kServerName).trimmed();
}

void UpdateSettings::save(SettingsStore& store) const
{
    // Stored inverted to match load(): true becomes 0 and false becomes 1.
    const std::array<std::uint8_t, 1> awww{static_cast<std::uint8_t>(automatic ? 0 : 1)};
    store.writeBinary(kMain, kAwww, awww);
    store.writeText(kMain, kWwwver, serverVersion);
}

} // namespace tolvex
