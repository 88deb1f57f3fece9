#pragma once

#include "DemoSystem.h"
#include "PortNameMap.h"
#include "Program.h"
#include "SerialPortDevice.h"
#include "SettingsStore.h"
#include "SystemsCatalog.h"
#include "AboutWindow.h"
#include "SystemsDialog.h"
#include "TimerService.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace tolvex::testing_program {

// One program in virtual time, in a program folder of its own, with every message box, question
// and started command recorded instead of shown or run.
class ProgramFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(home())); }
    void TearDown() override { program.reset(); }

    QString home() const { return dir.filePath(QStringLiteral("home")); }
    QString settingsFile() const { return dir.filePath(QStringLiteral("settings.ini")); }
    QString systemPath(const QString& folder) const { return QDir(home()).filePath(folder); }

    void addSystem(const QString& folder, const QString& name)
    {
        ASSERT_TRUE(DemoSystem::create(systemPath(folder), name));
    }

    void writeSettings(const std::function<void(SettingsStore&)>& edit)
    {
        SettingsStore store(settingsFile());
        edit(store);
        store.sync();
    }

    // The connection list as the systems dialog builds it from these settings.
    int connectionIndex(const QString& entry)
    {
        PortNameMap map = SettingsStore(settingsFile()).portNameMap();
        return static_cast<int>(
            SystemsCatalog::connectionList(map.availablePorts(PortNameMap::systemSerialDevices()))
                .indexOf(entry));
    }
    int systemIndex(const QString& folder)
    {
        SystemsCatalog catalog(home());
        catalog.rebuild();
        return catalog.indexOfFolder(folder);
    }
    // The last choice of the systems dialog: this system over this connection.
    void rememberChoice(const QString& folder, const QString& connection)
    {
        const int system = systemIndex(folder);
        const int link = connectionIndex(connection);
        ASSERT_GE(system, 0);
        ASSERT_GE(link, 0);
        writeSettings([&](SettingsStore& s) { SystemsCatalog::writeLastChoice(s, {system, link}); });
    }

    ProgramServices services()
    {
        ProgramServices s;
        s.dialogs.information = [this](QWidget*, const QString& text) { informations << text; };
        s.dialogs.error = [this](QWidget*, const QString& text) { errors << text; };
        s.dialogs.question = [this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        };
        s.dialogs.questionWithCancel = [this](QWidget*, const QString& text) {
            questions << text;
            return 0;
        };
        s.startDetached = [this](const QString& program, const QStringList& arguments) {
            started.emplace_back(program, arguments);
            return true;
        };
        s.openUrl = [this](const QUrl& url) { opened << url; };
        s.dialogs.beep = [this] { ++beeps; };
        s.dialogs.askText = [this](QWidget*, const QString&, const QString&) { return std::optional<QString>(newSystemName); };
        s.quit = [this] { ++quits; };
        s.pickFileToOpen = [this](QWidget*, const FileDialogRequest& request) {
            fileRequests.push_back(request);
            return fileToOpen;
        };
        s.trayAllowed = false;
        return s;
    }

    Program& makeProgram(const QStringList& arguments = {})
    {
        ProgramSetup setup;
        setup.programFolder = home();
        setup.settingsFile = settingsFile();
        setup.arguments = arguments;
        setup.helpFolder = dir.filePath(QStringLiteral("help"));
        setup.version = QStringLiteral("1.04.136");
        program = std::make_unique<Program>(clock, port, setup, services());
        program->start();
        return *program;
    }

    void ticks(int n) { clock.advanceBy(static_cast<std::int64_t>(n) * Program::kIdleTickMs); }

    // The first tick shows the splash; it closes by itself and the tick after it runs the
    // start-up connection.
    void throughSplash()
    {
        ticks(1);
        ASSERT_TRUE(program->splash().isVisible());
        clock.advanceBy(AboutWindow::kAutoCloseMs);
        ASSERT_FALSE(program->splash().isVisible());
        ticks(1);
    }

    // Chooses in the systems dialog and presses "Start".
    bool startFromDialog(const QString& connection, const QString& folder)
    {
        SystemsDialog& pol = program->systemsDialog();
        if (!pol.selectConnection(connection) || !pol.selectSystemByFolder(folder)) return false;
        return pol.connectChosen();
    }

    QTemporaryDir dir;
    VirtualTimerService clock;
    SerialPortDevice port;
    std::unique_ptr<Program> program;

    QStringList informations;
    QStringList errors;
    QStringList questions;
    bool answer = false;
    std::vector<std::pair<QString, QStringList>> started;
    QList<QUrl> opened;
    QString newSystemName = QStringLiteral("Nowy obiekt");
    int beeps = 0;
    int quits = 0;
    // The file the file dialog answers with (nothing: cancelled), and what it was asked.
    std::optional<QString> fileToOpen;
    std::vector<FileDialogRequest> fileRequests;
};

} // namespace tolvex::testing_program
