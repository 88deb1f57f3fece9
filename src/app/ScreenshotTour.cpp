#include "ScreenshotTour.h"

#include "Program.h"
#include "MainBar.h"
#include "ConnectionSettingsDialog.h"
#include "AboutWindow.h"
#include "SystemsDialog.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

namespace tolvex {

namespace {
constexpr int kDrawPauseMs = 400;
}

ScreenshotTour::ScreenshotTour(Program& program, QString folder, QObject* parent)
    : QObject(parent), program_(program), folder_(std::move(folder))
{
    MainBar& bar = program_.bar();
    steps_ = {
        [this] { program_.splash().showSplash(); },
        [this] {
            save(&program_.splash(), QStringLiteral("splash"));
            program_.splash().close();
            program_.bar().show();
        },
        [this, &bar] {
            save(&bar, QStringLiteral("bar"));
            bar.popupMainMenu(bar.picture()->mapToGlobal(MainBar::kF10MenuPoint));
        },
        [this, &bar] {
            save(bar.mainMenu(), QStringLiteral("menu"));
            bar.mainMenu()->setActiveAction(bar.menu().configuration->menuAction());
            bar.menu().configuration->popup(bar.mainMenu()->mapToGlobal(
                bar.mainMenu()->actionGeometry(bar.menu().configuration->menuAction()).topRight()));
        },
        [this, &bar] {
            save(bar.menu().configuration, QStringLiteral("menu-konfiguracja"));
            bar.menu().configuration->close();
            bar.mainMenu()->close();
            bar.toolButtonCom()->menu()->popup(
                bar.toolButtonCom()->mapToGlobal(QPoint(MainBar::kButtonSize, 0)));
        },
        [this, &bar] {
            save(bar.toolButtonCom()->menu(), QStringLiteral("link-menu"));
            bar.toolButtonCom()->menu()->close();
            program_.showSystemsDialog();
        },
        [this] {
            save(&program_.systemsDialog(), QStringLiteral("systems-dialog"));
            program_.systemsDialog().openSettings();
        },
    };
    for (int tab = 0; tab < 3; ++tab) {
        steps_.push_back([this, tab] {
            ConnectionSettingsDialog& konf = program_.connectionSettings();
            if (auto* pages = konf.findChild<QTabWidget*>()) pages->setCurrentIndex(tab);
        });
        steps_.push_back([this, tab] {
            save(&program_.connectionSettings(), QStringLiteral("connection-settings-%1").arg(tab + 1));
        });
    }
    steps_.push_back([this] {
        program_.connectionSettings().hide();
        program_.systemsDialog().hide();
    });
}

void ScreenshotTour::start()
{
    QDir().mkpath(folder_);
    step_ = 0;
    QTimer::singleShot(kDrawPauseMs, this, &ScreenshotTour::next);
}

void ScreenshotTour::next()
{
    if (step_ >= steps_.size()) {
        Q_EMIT finished();
        return;
    }
    steps_.at(step_++)();
    QTimer::singleShot(kDrawPauseMs, this, &ScreenshotTour::next);
}

void ScreenshotTour::save(QWidget* widget, const QString& name)
{
    const QDir dir(folder_);
    if (!widget->isVisible() || !widget->grab().save(dir.filePath(name + QStringLiteral(".png")))) {
        failures_ << name;
        return;
    }
    saved_ << name;
    // The whole screen shows the window where the operator sees it, with the bar beside it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QPixmap whole = screen->grabWindow(0);
        if (!whole.isNull()) whole.save(dir.filePath(name + QStringLiteral("-screen.png")));
    }
}

} // namespace tolvex
