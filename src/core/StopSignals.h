#pragma once

#include <QObject>

class QSocketNotifier;

namespace tolvex {

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so the program ends through its
// event loop: files are stored, ports and sockets closed the ordinary way.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    bool isInstalled() const { return notifier_ != nullptr; }

Q_SIGNALS:
    void stopRequested(int signal);

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace tolvex
