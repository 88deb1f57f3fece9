#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace tolvex {

class Program;

// The program's look, saved as pictures: the splash, the bar, its main menu with the
// configuration submenu, the systems dialog, each tab of the connection settings, the alarm and
// troubles windows with an example house's alarms and troubles, its event list (without and with
// colours), the event filter, both tabs of the service options, the user and card windows with
// the example house's users, and a map of it in edit mode and in alarm. Each view
// is shown the way the operator opens it, given a moment to draw, and saved both as the window
// itself and as the whole screen around it.
class ScreenshotTour : public QObject
{
    Q_OBJECT

public:
    ScreenshotTour(Program& program, QString folder, QObject* parent = nullptr);

    // Runs the views one after another on the event loop; finished() follows the last.
    void start();
    const QStringList& saved() const { return saved_; }
    const QStringList& failures() const { return failures_; }

Q_SIGNALS:
    void finished();

private:
    void next();
    void save(QWidget* widget, const QString& name);
    void prepareExampleHouse();
    void showAlarmExample();
    void showTroublesExample();
    void showEventsExample();
    void showUsersExample();
    void showMapExample(bool editing);

    Program& program_;
    QString folder_;
    std::vector<std::function<void()>> steps_;
    std::size_t step_ = 0;
    std::unique_ptr<QTemporaryDir> exampleFolder_;
    std::unique_ptr<QTemporaryDir> mapFolder_;
    QStringList saved_;
    QStringList failures_;
};

} // namespace tolvex
