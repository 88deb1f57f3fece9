#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"

#include <QObject>

#include <memory>

namespace tolvex {

class MapWindows;

// The maps of the open system: the maps list, one window per map (`MapWindows`), the "Zapisuje..."
// window of export and import, and the shape and colour dialogs' places in the window order. The
// maps open with their system and are stored back with it.
class MapsFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    explicit MapsFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~MapsFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void closeSystemWindows() override;

    MapWindows& windows() const { return *maps_; }
    // Opens the maps of the system in `path`, as its data file lists them.
    void openSystem(const QString& path);
    // Goes before every window: the map windows show the workstation's state.
    void closeAll();

private:
    ProgramContext c_;
    std::unique_ptr<MapWindows> maps_;
};

} // namespace tolvex
