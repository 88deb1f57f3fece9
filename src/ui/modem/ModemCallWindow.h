#pragma once

#include "DialogServices.h"
#include "ModemCallView.h"

#include <QAction>
#include <QWidget>

#include <functional>

class QLabel;
class QListWidget;
class QPushButton;
class QSystemTrayIcon;

namespace tolvex {

class ModemDialogue;

// The modem window "TFormModProc": what the modem dialogue tells (caption, the modem's label,
// the list of what happened, which buttons show and what the close button reads) and the
// operator's presses handed back to it. Boxes go through the program's dialog services, sounds
// through its sound player. "Minimalizuj" hides the window to its own tray icon, whose menu
// "Przywróć" brings it back.
class ModemCallWindow : public QWidget, public ModemCallView
{
    Q_OBJECT

public:
    static inline const QString kInitialCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ModemCallWindow", "Inicjowanie modemu"));

    // What the window asks of the program.
    struct Hooks
    {
        std::function<void()> openSystemsDialog;
        std::function<void()> hideReadProgress;
        // A named sound; by default the program's sound player, a beep when it has no such sound.
        std::function<void(const QString& name)> playSound;
    };

    explicit ModemCallWindow(ModemDialogue& dialogue, QWidget* parent = nullptr);
    ~ModemCallWindow() override;

    void setDialogs(const DialogServices& dialogs)
    {
        dialogs_ = dialogs.completedWith(DialogServices::desktop());
    }
    void setHooks(Hooks hooks);

    // ---- ModemCallView ----
    void setCaption(const QString& text) override;
    void setLabel(const QString& text) override;
    void clearList() override;
    void addLine(const QString& text) override;
    void replaceLastLine(const QString& text) override;
    void setCloseCaption(const QString& text) override;
    void setButtonVisible(Button button, bool visible) override;
    void showWindow() override;
    void hideToTray() override;
    void closeWindow() override;
    void showBox(Box kind, const QString& text) override;
    void playSound(const QString& name) override;
    void openSystemsDialog() override;
    void hideReadProgress() override;

    // Hidden to the tray ("Minimalizuj"), waiting for "Przywróć".
    bool inTray() const { return inTray_; }
    QStringList lines() const;
    QLabel* label() const { return label_; }
    QListWidget* list() const { return list_; }
    QPushButton* button(Button button) const;
    QPushButton* closeButton() const { return close_; }
    QAction* restoreAction() const { return restore_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ModemDialogue& dialogue_;
    DialogServices dialogs_ = DialogServices::desktop();
    Hooks hooks_;
    bool inTray_ = false;

    QLabel* label_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* answer_ = nullptr;
    QPushButton* suspend_ = nullptr;
    QPushButton* minimize_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* close_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QAction* restore_ = nullptr;
};

} // namespace tolvex
