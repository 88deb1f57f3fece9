// The program's file dialogs on the offscreen platform: Qt's own dialog in Polish, opening in the
// folder asked for, else in the one last chosen - never in the folder the program started in.
#include "DialogServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace tolvex {
namespace {

QString canonical(const QString& folder)
{
    return QDir(folder).canonicalPath();
}

// The file dialog on screen (run modally by the code under test).
QFileDialog* shownFileDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// The export's dialog opened in the source folder the program was started from, with the
// desktop's English month names.
TEST(FileDialogs, OpenInTheFolderAskedForOrTheLastChosenInPolishNeverInTheStartFolder)
{
    QTemporaryDir system;
    QTemporaryDir started;
    QTemporaryDir reports;
    ASSERT_TRUE(system.isValid() && started.isValid() && reports.isValid());
    const QString startedIn = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(started.path()));

    FileDialogRequest request{QStringLiteral("Eksportuj do CSV"), system.path(),
                              QStringLiteral("zdarzenia.csv"), QStringLiteral("Plik CSV (*.csv)"),
                              QStringLiteral("csv")};
    auto dialog = makeFileDialog(nullptr, request);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->locale().language(), QLocale::Polish);
    EXPECT_EQ(canonical(dialog->directory().path()), canonical(system.path()));
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("csv"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Eksportuj do CSV"));

    // Without a folder (or with one that is gone): the home folder before anything was chosen.
    for (const QString& folder : {QString(), system.filePath(QStringLiteral("brak"))}) {
        request.folder = folder;
        dialog = makeFileDialog(nullptr, request);
        EXPECT_NE(canonical(dialog->directory().path()), canonical(started.path()));
        if (lastChosenFolder().isEmpty()) {
            EXPECT_EQ(canonical(dialog->directory().path()), canonical(QDir::homePath()));
        }
    }

    // The operator saves into another folder: the next dialog without a folder opens there.
    const QString target = QDir(reports.path()).filePath(QStringLiteral("wybrane.csv"));
    QTimer::singleShot(0, [&] {
        QFileDialog* shown = shownFileDialog();
        ASSERT_NE(shown, nullptr);
        shown->selectFile(target);
        static_cast<QDialog*>(shown)->accept(); // the file dialog's own accept, which checks the name
    });
    request.folder = system.path();
    EXPECT_EQ(chooseFileToSave(nullptr, request), target);
    EXPECT_EQ(canonical(lastChosenFolder()), canonical(reports.path()));
    request.folder.clear();
    EXPECT_EQ(canonical(makeFileDialog(nullptr, request)->directory().path()), canonical(reports.path()));

    // Cancelled: nothing chosen, the last folder kept.
    QTimer::singleShot(0, [] {
        if (QFileDialog* shown = shownFileDialog()) shown->reject();
    });
    EXPECT_EQ(chooseFolder(nullptr, QStringLiteral("Wybierz folder"), system.path()), QString());
    EXPECT_EQ(canonical(lastChosenFolder()), canonical(reports.path()));

    QDir::setCurrent(startedIn);
}

} // namespace
} // namespace tolvex
