#pragma once

#include "SystemArchive.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tolvex {

// The small window "Zapisuje..." ("TForm2") shown while a system is exported or imported. The copy
// runs on the main thread and calls step() before each file: the window shows the file, lets the
// desktop handle its events (so "Anuluj" can be pressed) and tells whether to go on.
class SavingWindow : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::SavingWindow", "Zapisuje..."));

    explicit SavingWindow(QWidget* parent = nullptr);

    // Clears a previous cancel and shows the window.
    void start();
    // Before each file: true to go on, false once "Anuluj" was pressed.
    bool step(const QString& fileName);
    // Hides the window when the copy has ended.
    void finish();
    // step() as the progress of an export or import.
    systemArchive::Progress progress()
    {
        return [this](const QString& fileName) { return step(fileName); };
    }

    bool cancelled() const { return cancelled_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* fileLabel() const { return file_; }

public Q_SLOTS:
    void reject() override; // Escape or closing the window: as "Anuluj"

private:
    QLabel* file_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool cancelled_ = false;
};

} // namespace tolvex
