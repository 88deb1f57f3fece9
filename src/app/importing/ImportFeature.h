#pragma once

#include "ProgramFeature.h"
#include "ProgramHost.h"

#include <QObject>
#include <QString>

namespace tolvex {

// "Wczytaj dane programu Konfigo": the data file of the maker's programming software becomes the
// open system's data. The windows showing the old data close, the operator picks the file and
// types its password, and only a record that passed every check replaces the model's contents;
// the system's "Std.dat" is stored with its maps and the names and the systems dialog follow.
// It makes no window of its own.
class ImportFeature : public QObject, public ProgramFeature
{
    Q_OBJECT

public:
    static inline const QString kDialogTitle =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ImportFeature", "Otwórz plik programu Konfigo:"));
    static inline const QString kNameFilter =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ImportFeature", "Dane ALTRINA (*.*CX)"));
    // The password window's title: the operation the password is for.
    static inline const QString kPasswordTitle =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ImportFeature", "Wczytaj dane programu Konfigo"));

    explicit ImportFeature(const ProgramContext& context, QObject* parent = nullptr);

    QWidget* createWindow(WindowId) override { return nullptr; }
    void wire() override {}

    // The menu entry's operation. True when the file's data replaced the model's.
    bool importKonfigoData();

    // Where the file dialog opens: the folder of the last file chosen, the desktop before that.
    QString startFolder() const;

private:
    // Dialog, password, reading and applying; true when the model took the data.
    bool importChosenFile();
    void showError(const QString& text);
    // What follows every import, also a cancelled or refused one.
    void refreshAfterImport();

    ProgramContext c_;
    QString lastFolder_;
};

} // namespace tolvex
