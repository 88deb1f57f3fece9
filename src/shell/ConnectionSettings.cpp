/*
 * Moves a system's connection settings between a plain struct, a SystemModel and the data file.
 * load() and store() are mirror images: server, telephone and text file fields sit at fixed
 * addresses, while identifiers, link flags and rings are found through the model's layout, so the
 * panel type must be selected before either runs. loadFile() and storeFile() wrap that pair around
 * a record read from disk. Two separate checks decide who may see a masked field.
 */
#include "ConnectionSettings.h"

#include "SystemDataFile.h"
#include "SystemModel.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tolvex {

namespace {

using namespace workstation;

// Leaves the other bits of the byte alone: 7 with bit 4 switched off becomes 3. The cast is needed
// because the bit operators work on int.
void setBit(std::uint8_t& byte, std::uint8_t bit, bool on)
{
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

// A model around a panel image, with the panel type that image stores.
std::unique_ptr<SystemModel> modelOf(std::span<const std::uint8_t, kPanelImageSize> image)
{
    auto model = std::make_unique<SystemModel>();
    std::ranges::copy(image, model->image().begin());
    // Must follow the copy, since the type is read from the image itself.
    model->selectStoredPanelType();
    return model;
}

} // namespace

// Fields not set here keep the defaults of their declarations, panelType and systemName included,
// so nothing but the modem options passes from the current system to the new one.
ConnectionSettings ConnectionSettings::newSystem(const QString& defaultKey, const ConnectionSettings& current)
{
    ConnectionSettings s;
    s.serverKey = defaultKey;
    s.externalModem = current.externalModem;
    s.doubleCall = current.doubleCall;
    s.rings = current.rings;
    return s;
}

ConnectionSettings ConnectionSettings::load(const SystemModel& model)
{
    const PanelLayout& l = model.layout();
    ConnectionSettings s;
    s.relayServer = model.byteAt(kRelayServerFlag) != 0;
    s.serverAddress = model.readText(kServerAddress, kTextWidth);
    s.serverKey = model.readText(kServerKey, kTextWidth);
    s.eventTextFile = model.readText(kEventTextFile, kTextWidth);
    // High byte first: 0x1F and 0x9A give 8090. store() splits the port in the same order.
    s.serverPort = (model.byteAt(kServerPort) << 8) | model.byteAt(kServerPort + 1);
    s.telephoneNumber = model.readText(kTelephoneNumber, kTextWidth);
    s.computerIdentifier = model.hexField(l.computerIdentifier);
    s.panelIdentifier = model.hexField(l.commIdentifier);
    const std::uint8_t flags = model.byteAt(l.linkFlags);
    s.externalModem = (flags & kExternalModemBit) != 0;
    s.doubleCall = (flags & kDoubleCallBit) != 0;
    // A stored 0 is read as one ring; larger values come through unchanged, even above kMaxRings.
    s.rings = std::max<int>(model.byteAt(l.linkOptionByte), kMinRings);
    s.panelType = model.panelType();
    s.systemName = model.readText(kSystemName, kSystemNameWidth);
    return s;
}

void ConnectionSettings::store(SystemModel& model) const
{
    const PanelLayout& l = model.layout();
    PanelImage& image = model.image();
    model.writeText(kTelephoneNumber, kTextWidth, telephoneNumber);
    if (computerIdentifier.size() > kIdentifierLength - 1)
        model.setHexField(l.computerIdentifier, computerIdentifier);
    if (panelIdentifier.size() > kIdentifierLength - 1) model.setHexField(l.commIdentifier, panelIdentifier);
    setBit(image[l.linkFlags], kExternalModemBit, externalModem);
    setBit(image[l.linkFlags], kDoubleCallBit, doubleCall);
    // The upper bound is what a byte can hold, not kMaxRings: 0 becomes 1, 12 stays 12 and 300
    // becomes 255.
    image[l.linkOptionByte] = static_cast<std::uint8_t>(std::clamp(rings, kMinRings, 255));
    image[kRelayServerFlag] = relayServer ? 1 : 0;
    model.writeText(kServerAddress, kTextWidth, serverAddress);
    // The two bytes hold 16 bits. Without the upper limit 70000 would lose its top bit and come
    // back as 4464.
    const int port = std::min(std::abs(serverPort), kMaxServerPort);
    image[kServerPort] = static_cast<std::uint8_t>(port >> 8);
    image[kServerPort + 1] = static_cast<std::uint8_t>(port & 0xFF);
    model.writeText(kServerKey, kTextWidth, serverKey);
    model.writeText(kEventTextFile, kTextWidth, eventTextFile);
}

std::optional<ConnectionSettings> ConnectionSettings::loadFile(const QString& path)
{
    const SystemDataFile::ReadResult read = SystemDataFile::readRecord(path);
    if (!read.record) return std::nullopt;
    return load(*modelOf(read.record->image()));
}

bool ConnectionSettings::storeFile(const QString& path, QString* error) const
{
    SystemDataFile::ReadResult read = SystemDataFile::readRecord(path);
    if (!read.record) {
        if (error != nullptr) *error = SystemDataFile::unreadableFileText();
        return false;
    }
    const auto model = modelOf(read.record->image());
    store(*model);
    // store() changed the model's own copy of the image. Copying it back into the record that was
    // read keeps the rest of that record for the write.
    std::ranges::copy(model->image(), read.record->image().begin());
    const SystemDataFile::WriteResult written = SystemDataFile::writeRecord(path, *read.record);
    if (!written.ok && error != nullptr) *error = written.error;
    return written.ok;
}

bool ConnectionSettings::keyViewAllowed(int user, const QString& key, const QString& initialKey,
                                        const QString& defaultKey)
{
    // The comparisons are exact: eleven blanks, or the default key in other letter case, stay
    // masked for other users.
    return user == kServiceUser || key.isEmpty() || key == QString(kModuleKeyLength, QLatin1Char(' ')) ||
           key == initialKey || key == defaultKey;
}

bool ConnectionSettings::identifierViewAllowed(int user, const QString& identifier)
{
    // Exactly ten zeros count as unset; nine zeros stay masked.
    return user == kServiceUser || identifier.size() <= 1 ||
           identifier == QString(kIdentifierLength, QLatin1Char('0'));
}

} // namespace tolvex
