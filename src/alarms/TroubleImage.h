#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tolvex {

class SystemModel;
struct PanelLayout;

// The panel's troubles as one bitmap per kind of trouble, one bit per item (zone, module
// address, keypad, wireless detector), the sections following one another from offset 0; two
// status bytes sit at fixed offsets behind them. The program keeps two such images: what is wrong
// now and what went wrong since the panel's trouble memory was last cleared.
inline constexpr std::size_t kTroubleImageSize = 202;
using TroubleImage = std::array<std::uint8_t, kTroubleImageSize>;

namespace trouble {

// The sections, in the order they lie in an image.
enum Section : int
{
    ZoneTamper = 0,
    ZoneTooLong,
    ZoneNoViolation,
    ZoneLineType,
    ModuleAbsent,
    ModuleVerification,
    ModuleTamper,
    ModuleMains,
    ModuleBattery,
    ModuleNoBattery,
    HeadA,
    HeadB,
    ModuleSupplyOutput,
    WirelessExpander,
    WirelessDetectorBattery,
    WirelessDetectorLost,
    WirelessOutputLost,
    MainBoard,
    SynopticBoards,
    Keypads,
    ModuleRestart,
    kSectionCount
};

// Offsets of the two status bytes behind the sections.
inline constexpr std::size_t kMonitoringStatus = 200;
inline constexpr std::size_t kInitErrorStatus = 201;

// Bytes of the keypads section, in this order.
enum KeypadByte : int
{
    KeypadTamper = 0,
    KeypadAbsent,
    KeypadVerification,
    KeypadNetwork,
    KeypadRestart,
    kKeypadBytes
};

} // namespace trouble

// Where each section lies for a panel type: Z bytes per zone section, M per module section,
// W for the wireless expanders and S per wireless detector section.
class TroubleGeometry
{
public:
    explicit TroubleGeometry(const PanelLayout& layout);

    int zoneBytes() const { return z_; }
    int moduleBytes() const { return m_; }
    int wirelessBytes() const { return w_; }
    int slotBytes() const { return s_; }
    std::size_t offset(int section) const { return offsets_[static_cast<std::size_t>(section)]; }
    std::size_t length(int section) const;
    // All sections together: 199, 142, 77 and 74 bytes on a 128, 64, 32 and 24 panel.
    std::size_t sectionsSize() const { return offsets_.back(); }

    // The bytes of one section of an image.
    std::span<std::uint8_t> section(TroubleImage& image, int section) const;
    std::span<const std::uint8_t> section(const TroubleImage& image, int section) const;

    // Copies `from` into the section, no more than the section holds and no more than `from`
    // has; the rest of the section keeps its bytes.
    void fill(TroubleImage& image, int section, std::span<const std::uint8_t> from) const;

private:
    int z_;
    int m_;
    int w_;
    int s_;
    std::array<std::size_t, trouble::kSectionCount + 1> offsets_{};
};

// The jamming level the panel reports for each zone-expander slot; 0 until reported.
using JammingLevels = std::array<std::uint8_t, 16>;

// The percent shown for a jamming level: 0 below 20, rising to 50 at 40 and 100 from 60 on.
int jammingPercent(int level);

// The lines of every set bit of an image, in section order, each with `prefix` in front; names
// and module types come from the model.
QStringList troubleLines(const TroubleImage& image, const SystemModel& model, const JammingLevels& jamming,
                         const QString& prefix = QString());

// Whether any bit of the sections or of the two status bytes is set; the bytes between the
// sections and the status bytes mean nothing.
bool anyTrouble(const TroubleImage& image, const TroubleGeometry& geometry);

} // namespace tolvex
