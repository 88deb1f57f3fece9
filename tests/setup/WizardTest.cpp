// The wizard's pages as the user goes through them, with the modal questions answered by the
// test, and its two question windows.
#include "LicenceWindow.h"
#include "SetupSandbox.h"
#include "Shortcuts.h"
#include "ShortcutsWindow.h"
#include "WizardWindow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace tolvex::setup_testing {
namespace {

// The whole page is compared line by line, and its blank lines are single spaces, not empty
// strings.
const QStringList kWelcome = {
    " ",
    " ",
    "This will install administration",
    "and supervision software",
    "of security system control panels",
    " ",
    "Korda ALTRINA",
    " ",
    "TOLVEX",
    " ",
    "version 1.04 Russian",
};

// The fixture stands in for the user. A test sets chosenFolder and licenceAccepted before it
// drives the wizard, and the callbacks record what they were asked, so no modal window ever blocks
// the run.
class Wizard : public ::testing::Test
{
protected:
    Wizard()
    {
        // The payload is written first because installation was built on that folder and
        // readList() runs right after.
        sandbox.writePayload(editionFiles("1"));
        installation.readList();
    }

    // The callbacks capture this, so the fixture must outlive the wizard. It does, as each wizard
    // is local to a test body.
    WizardServices services()
    {
        WizardServices s;
        // An empty chosenFolder, its initial value, plays a cancelled folder dialog.
        s.chooseFolder = [this](QWidget*, const QString& start) {
            folderStarts << start;
            return chosenFolder;
        };
        s.askLicence = [this](QWidget*) {
            ++licenceAsked;
            return licenceAccepted;
        };
        s.askShortcuts = [this](QWidget*, const QString& program) { shortcutsAskedFor << program; };
        s.showError = [this](QWidget*, const QString& text) { errors << text; };
        return s;
    }

    // Members are built in the order they are declared, and installation takes its paths from
    // sandbox, so sandbox must stay first.
    SetupSandbox sandbox;
    Installation installation{sandbox.payload(), sandbox.target()};
    QStringList folderStarts;
    QString chosenFolder;
    int licenceAsked = 0;
    bool licenceAccepted = true;
    QStringList shortcutsAskedFor;
    QStringList errors;
};

TEST_F(Wizard, WelcomesWithTheVersionAndTheTargetFolder)
{
    WizardWindow wizard(installation, services());
    // A child widget reports isVisible() as true only once its window is shown, so the checks on
    // the buttons need this call.
    wizard.show();
    EXPECT_EQ(wizard.objectName(), QStringLiteral("TForm2"));
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("setup_window_tests")) << "the installer's own name";
    EXPECT_EQ(wizard.textLines(), kWelcome);
    EXPECT_EQ(wizard.folderField()->text(), sandbox.target());
    EXPECT_TRUE(wizard.folderField()->isReadOnly());
    EXPECT_FALSE(wizard.gauge()->isVisible());
    EXPECT_TRUE(wizard.nextButton()->isDefault());
    EXPECT_TRUE(wizard.cancelButton()->isVisible());
    EXPECT_FALSE(wizard.okButton()->isVisible());
}

TEST_F(Wizard, BrowseStartsInTheTargetFolderOrTheRootAndTakesTheChosenFolder)
{
    WizardWindow wizard(installation, services());
    // The target does not exist yet, so this dialog starts in the root. The answer is empty and
    // the target stays as it was.
    wizard.browse();
    chosenFolder = sandbox.path(QStringLiteral("chosen"));
    QDir().mkpath(chosenFolder);
    // Now that the target exists, the second dialog starts there, and its answer becomes the new
    // target.
    QDir().mkpath(sandbox.target());
    wizard.browse();
    // The third dialog is cancelled: it starts in the folder chosen before and must leave that
    // choice in place.
    chosenFolder.clear();
    wizard.browse();
    EXPECT_EQ(folderStarts,
              (QStringList{QStringLiteral("/"), sandbox.target(), sandbox.path(QStringLiteral("chosen"))}));
    EXPECT_EQ(wizard.folderField()->text(), sandbox.path(QStringLiteral("chosen")))
        << "cancelling keeps the folder";
    EXPECT_EQ(wizard.target(), sandbox.path(QStringLiteral("chosen")));
}

TEST_F(Wizard, ADeclinedLicenceLeavesTheFolderCreatedAndEmptyAndTheWizardAsItWas)
{
    licenceAccepted = false;
    WizardWindow wizard(installation, services());
    wizard.show();
    // The target folder is created before the licence is asked, so declining leaves an empty
    // folder behind and the page unchanged.
    wizard.next();
    EXPECT_EQ(licenceAsked, 1);
    EXPECT_TRUE(QFileInfo(sandbox.target()).isDir());
    EXPECT_TRUE(QDir(sandbox.target()).isEmpty());
    EXPECT_EQ(wizard.textLines(), kWelcome);
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    EXPECT_TRUE(wizard.browseButton()->isEnabled());
    EXPECT_FALSE(wizard.gauge()->isVisible());
}

TEST_F(Wizard, AFolderThatCannotBeCreatedIsReportedAndAnotherMayBeChosen)
{
    // A plain file where a parent folder is needed makes creation fail whatever rights the test
    // runs with, which a read-only folder would not do for an administrator.
    SetupSandbox::write(sandbox.path(QStringLiteral("plain-file")), "x");
    chosenFolder = sandbox.path(QStringLiteral("plain-file/Tolvex"));
    WizardWindow wizard(installation, services());
    wizard.browse();
    wizard.next();
    // The comparison covers the whole list, so it also proves that the error is shown just once.
    EXPECT_EQ(errors, QStringList{QStringLiteral("Unable to create folder: ") + chosenFolder +
                                  QStringLiteral(". \nChose another one.")});
    EXPECT_EQ(wizard.textLines(), kWelcome);
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    EXPECT_TRUE(wizard.browseButton()->isEnabled());
}

TEST_F(Wizard, ASuccessfulInstallationAsksForShortcutsAndLeavesOnlyOk)
{
    WizardWindow wizard(installation, services());
    wizard.show();
    // With the licence accepted by default, this one call runs the whole installation, and the
    // checks below see its final state.
    wizard.next();
    EXPECT_EQ(wizard.result(), Installation::Success);
    EXPECT_EQ(wizard.textLines(), (QStringList{" ", " ", " ", " ", "Morvel installed successfully."}));
    EXPECT_EQ(shortcutsAskedFor, QStringList{QDir(sandbox.target()).filePath(QStringLiteral("tolvex"))});
    EXPECT_TRUE(wizard.gauge()->isVisible());
    // Value and maximum are checked together, because a full gauge is what shows that the last
    // step was counted.
    EXPECT_EQ(wizard.gauge()->maximum(), 8);
    EXPECT_EQ(wizard.gauge()->value(), 8);
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    EXPECT_FALSE(wizard.browseButton()->isEnabled());
    EXPECT_FALSE(wizard.cancelButton()->isVisible());
    EXPECT_TRUE(wizard.okButton()->isVisible());
    wizard.okButton()->click();
    EXPECT_FALSE(wizard.isVisible());
}

TEST_F(Wizard, AFailedInstallationSaysWhatFailedAndLeavesOnlyExit)
{
    // Each path names a folder put where the installer needs a file. The inner folder "kept" makes
    // it non-empty, so it cannot simply be removed and replaced. The first blocks the program, the
    // second the translation, and each has its own message.
    const std::pair<const char*, const char*> cases[] = {
        {"tolvex/kept", "Errors encountered during copying."},
        {"Tolvex.qm/kept", "Errors encountered during installing Russian language version."},
    };
    for (const auto& [inTheWay, failure] : cases) {
        SCOPED_TRACE(inTheWay);
        // What the case before installed or blocked is cleared, so just one obstacle is in the
        // way.
        QDir(sandbox.target()).removeRecursively();
        QDir().mkpath(QDir(sandbox.target()).filePath(QString::fromUtf8(inTheWay)));
        WizardWindow wizard(installation, services());
        wizard.show();
        wizard.next();
        EXPECT_EQ(wizard.textLines(), (QStringList{" ", " ", " ", " ", "Copy files to target folder...",
                                                   failure, "Setup failed."}));
        EXPECT_FALSE(wizard.nextButton()->isEnabled());
        EXPECT_FALSE(wizard.browseButton()->isEnabled());
        EXPECT_TRUE(wizard.cancelButton()->isVisible());
        EXPECT_EQ(wizard.cancelButton()->text(), QStringLiteral("Exit"));
        EXPECT_FALSE(wizard.okButton()->isVisible());
    }
    // The list gathers over both cases, so neither failure led to the question about shortcuts.
    EXPECT_TRUE(shortcutsAskedFor.isEmpty());
}

TEST(LicenceWindow, NextOnlyWhileAcceptIsChosenAndOnlyNextAccepts)
{
    LicenceWindow licence;
    EXPECT_EQ(licence.objectName(), QStringLiteral("TFormLicencjaE"));
    EXPECT_EQ(licence.windowTitle(), QStringLiteral("Licence agreement"));
    EXPECT_TRUE(licence.text()->isReadOnly());
    EXPECT_TRUE(licence.text()->font().fixedPitch());
    EXPECT_TRUE(licence.text()->toPlainText().contains(QStringLiteral("LICENCE AGREEMENT")));
    EXPECT_TRUE(licence.declineButton()->isChecked());
    EXPECT_FALSE(licence.nextButton()->isEnabled());
    licence.acceptButton()->setChecked(true);
    EXPECT_TRUE(licence.nextButton()->isEnabled());
    // Going back to decline must disable Next again, so the button follows the current choice
    // rather than the first acceptance.
    licence.declineButton()->setChecked(true);
    EXPECT_FALSE(licence.nextButton()->isEnabled());

    // Accept has to be chosen again before the click, as clicking a disabled button does nothing.
    licence.acceptButton()->setChecked(true);
    licence.show();
    licence.nextButton()->click();
    EXPECT_EQ(licence.result(), QDialog::Accepted);
    // The accept choice is still set from before, yet Cancel must end in Rejected: the result
    // depends on the button pressed, not on the choice.
    licence.show();
    licence.cancelButton()->click();
    EXPECT_EQ(licence.result(), QDialog::Rejected);
}

TEST(ShortcutsWindow, YesCreatesTheTickedShortcutsAndNoCreatesNone)
{
    SetupSandbox sandbox;
    const QString program = sandbox.path(QStringLiteral("opt/Tolvex/tolvex"));
    // Both paths are asked for after the sandbox is set up, so they lead into it and not into the
    // real user's folders.
    const QString onDesktop = QDir(Shortcuts::desktopFolder()).filePath(Shortcuts::kFileName);
    const QString inMenu = QDir(Shortcuts::menuFolder()).filePath(Shortcuts::kFileName);
    {
        // Both boxes start ticked, so finding no files after No shows that the button, not the
        // boxes, prevented them.
        ShortcutsWindow window(program);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Shorcut"));
        EXPECT_TRUE(window.desktopBox()->isChecked());
        EXPECT_TRUE(window.menuBox()->isChecked());
        window.show();
        window.noButton()->click();
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(QFileInfo::exists(onDesktop));
        EXPECT_FALSE(QFileInfo::exists(inMenu));
    }
    {
        ShortcutsWindow window(program);
        window.menuBox()->setChecked(false);
        window.show();
        window.yesButton()->click();
        EXPECT_FALSE(window.isVisible());
        // Comparing the bytes with desktopEntry() ties the window to the same text that Shortcuts
        // produces for this program.
        EXPECT_EQ(SetupSandbox::read(onDesktop), Shortcuts::desktopEntry(program).toUtf8());
        EXPECT_FALSE(QFileInfo::exists(inMenu));
    }
    {
        // Both boxes stay ticked this time. The desktop entry exists already from the window
        // before, so the menu entry is the new result to check.
        ShortcutsWindow window(program);
        window.show();
        window.yesButton()->click();
        EXPECT_EQ(SetupSandbox::read(inMenu), Shortcuts::desktopEntry(program).toUtf8())
            << "the menu's group folder is created";
    }
}

} // namespace
} // namespace tolvex::setup_testing
