#pragma once

#include <QWidget>

#include <memory>

class QLabel;

namespace tolvex {

class TimerService;
class Timer;

// The start-up splash, also shown by "O programie": a borderless yellow window in the middle of
// the screen with the program's picture, its description and version. Any click or key closes
// it; it closes by itself after a few seconds.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kAutoCloseMs = 5000;
    static const QString kDescription;
    // The platform named after the version.
    static const QString kPlatform;

    AboutWindow(TimerService& timers, QWidget* parent = nullptr);
    ~AboutWindow() override;

    // The version text ("1.04.136") as the version line shows it.
    void setVersion(const QString& version);
    // "Wersja " + version + " ".
    static QString versionLine(const QString& version);
    // A version marked as a test version is drawn in fuchsia.
    static bool isTestVersion(const QString& version);

    // Shows the window in the middle of the screen and starts the automatic close.
    void showSplash();

    QLabel* versionLabel() const { return version_; }

Q_SIGNALS:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TimerService& timers_;
    std::unique_ptr<Timer> autoClose_;
    QLabel* version_ = nullptr;
};

} // namespace tolvex
