#include "DiagnosticsFeature.h"

#include "DiagnosticsWindow.h"
#include "ProgramServices.h"
#include "ServiceBench.h"
#include "SettingsStore.h"
#include "WindowPositions.h"
#include "Workstation.h"

#include <QFileInfo>

namespace tolvex {

namespace {

const QString kPositionSubkey = QStringLiteral("pos");

} // namespace

DiagnosticsFeature::DiagnosticsFeature(const ProgramContext& context, QObject* parent)
    : QObject(parent), c_(context), bench_(std::make_unique<ServiceBench>(context.ws)),
      statusTimer_(context.timers, kStatusTickMs, [this] {
          if (window_ != nullptr) window_->tick();
      })
{
}

DiagnosticsFeature::~DiagnosticsFeature() = default;

QWidget* DiagnosticsFeature::createWindow(WindowId id)
{
    if (id != WindowId::Diagnostics) return nullptr;
    window_ = new DiagnosticsWindow(c_.log, *bench_, c_.timers);
    window_->setDialogs(c_.services.dialogs);
    // The log is the program's own business: it is proposed beside the program's settings.
    window_->setSaveFolder(QFileInfo(c_.setup.settingsFile).absolutePath());
    restoreWindowPositionWithPage(*window_, *window_->pages(), c_.store, kPositionSubkey);
    return window_;
}

void DiagnosticsFeature::wire()
{
    bench_->attach();
}

void DiagnosticsFeature::start()
{
    statusTimer_.start();
}

void DiagnosticsFeature::stop()
{
    statusTimer_.stop();
    // The program stops its features when it closes and again when it is destroyed: the place
    // is the one of the close.
    if (window_ == nullptr || std::exchange(positionSaved_, true)) return;
    saveWindowPositionWithPage(*window_, *window_->pages(), c_.store, kPositionSubkey);
    c_.store.sync();
}

} // namespace tolvex
