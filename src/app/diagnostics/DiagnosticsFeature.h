#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"
#include "TimerService.h"

#include <QObject>

#include <memory>

namespace tolvex {

class DiagnosticsWindow;
class ServiceBench;

// The diagnostics window "Testy" and its service bench. The window is made at start like every
// other and lives for the whole run, so the log fills while it is hidden; the bar offers it only
// when the program was started with "/serw". Its place and its page are kept under "pos" from
// one run to the next.
class DiagnosticsFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    static constexpr int kStatusTickMs = 1000;

    explicit DiagnosticsFeature(const ProgramContext& context, QObject* parent = nullptr);
    ~DiagnosticsFeature() override;

    QWidget* createWindow(WindowId id) override;
    void wire() override;
    void start() override;
    void stop() override;

    DiagnosticsWindow& window() const { return *window_; }
    ServiceBench& bench() const { return *bench_; }

private:
    ProgramContext c_;
    std::unique_ptr<ServiceBench> bench_;
    DiagnosticsWindow* window_ = nullptr;
    // The status lines follow the connection step once a second, as the bar's tick does.
    Timer statusTimer_;
    bool positionSaved_ = false;
};

} // namespace tolvex
