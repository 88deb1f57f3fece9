/*
 * Runs the installer's single page: it shows the welcome text and the target folder, then on
 * "Next" asks for the licence, drives the Installation and reports the outcome in the same text
 * area. Questions and error messages go through the WizardServices given at construction, so the
 * same flow works with real dialogs or with ready answers. The target is held by the Installation,
 * and the folder field only mirrors it. A declined licence or a missing folder leaves the page as
 * it was, while a finished run, good or bad, disables "Next" and "Browse...".
 */
#include "WizardWindow.h"

#include "LicenceWindow.h"
#include "ShortcutsWindow.h"
#include "WizardPicture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

#include <utility>

namespace tolvex {

namespace {

const QColor kSkyBlue(166, 202, 240);

// Returns the cleaned path of an existing folder, offering to create a missing one. The result is
// empty when the user cancels, refuses the creation or the creation fails; browse() takes that as
// "keep the current target".
QString chooseFolderOnDesktop(QWidget* parent, const QString& start)
{
    QFileDialog dialog(parent, QStringLiteral("Browse"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog lets the user type a folder that does not exist yet.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    const QString folder = QDir::cleanPath(dialog.selectedFiles().front());
    if (QFileInfo(folder).isDir()) return folder;
    const auto answer =
        QMessageBox::question(parent, QStringLiteral("Browse"),
                              QStringLiteral("The folder %1 does not exist. Create it?").arg(folder));
    if (answer != QMessageBox::Yes) return {};
    if (!QDir().mkpath(folder)) {
        QMessageBox::warning(parent, QStringLiteral("Browse"),
                             QStringLiteral("Unable to create folder: %1.").arg(folder));
        return {};
    }
    return folder;
}

} // namespace

WizardServices WizardServices::desktop()
{
    WizardServices services;
    services.chooseFolder = chooseFolderOnDesktop;
    // The temporary window lives until the whole expression is evaluated, so it is still there
    // while exec() runs and is gone when the answer is returned.
    services.askLicence = [](QWidget* parent) { return LicenceWindow(parent).exec() == QDialog::Accepted; };
    services.askShortcuts = [](QWidget* parent, const QString& programFile) {
        ShortcutsWindow(programFile, parent).exec();
    };
    services.showError = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    };
    return services;
}

// `installation` is kept by reference and must outlive the window. folderGroup_ is the parent of
// folder_ and browse_, so it must stay declared before them in the class: members are initialised
// in the order of declaration.
WizardWindow::WizardWindow(Installation& installation, WizardServices services, QWidget* parent)
    : QWidget(parent), installation_(installation), services_(std::move(services)),
      text_(new QTextEdit(this)), gauge_(new QProgressBar(this)),
      folderGroup_(new QGroupBox(QStringLiteral("Target folder:"), this)),
      folder_(new QLineEdit(folderGroup_)),
      browse_(new QPushButton(QStringLiteral("Browse..."), folderGroup_)),
      next_(new QPushButton(QStringLiteral("Next"), this)),
      cancel_(new QPushButton(QStringLiteral("Cancel"), this)),
      ok_(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    QPalette sky = palette();
    sky.setColor(QPalette::Window, kSkyBlue);
    setPalette(sky);
    setAutoFillBackground(true);

    auto* picture = new QLabel(this);
    picture->setPixmap(wizardPicture(QSize(150, 380)));

    text_->setReadOnly(true);
    text_->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    QFont bold = text_->font();
    bold.setBold(true);
    text_->setFont(bold);
    QPalette blue = text_->palette();
    blue.setColor(QPalette::Text, QColor(0, 0, 160));
    text_->setPalette(blue);
    gauge_->setVisible(false);
    gauge_->setTextVisible(false);

    folder_->setReadOnly(true);
    auto* folderRow = new QHBoxLayout(folderGroup_);
    folderRow->addWidget(folder_);
    folderRow->addWidget(browse_);

    // "OK" takes the place of "Cancel" once the installation succeeded.
    ok_->setVisible(false);
    next_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);

    auto* right = new QVBoxLayout;
    right->addWidget(text_, 1);
    right->addWidget(gauge_);
    right->addWidget(folderGroup_);
    right->addLayout(buttons);
    right->setContentsMargins(4, 8, 8, 8);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture, 0, Qt::AlignTop);
    layout->addLayout(right, 1);

    connect(browse_, &QPushButton::clicked, this, &WizardWindow::browse);
    connect(next_, &QPushButton::clicked, this, &WizardWindow::next);
    connect(cancel_, &QPushButton::clicked, this, &QWidget::close);
    connect(ok_, &QPushButton::clicked, this, &QWidget::close);

    setTarget(installation_.target());
    showWelcome();
    // The height matches the 150 x 380 picture, which therefore fills the left edge from top to
    // bottom with the outer margins at zero.
    setFixedSize(560, 380);
    // This comes after setFixedSize because rect() must have its final size. On a free area of
    // 1920 x 1080 at the origin the centres are (959, 539) and (279, 189), which puts the window
    // at (680, 350).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void WizardWindow::showWelcome()
{
    text_->clear();
    for (const QString& line :
         {QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("This will install administration"),
          QStringLiteral("and supervision software"), QStringLiteral("of security system control panels"),
          QStringLiteral(" "), QStringLiteral("Korda ALTRINA"), QStringLiteral(" "), QStringLiteral("TOLVEX"),
          QStringLiteral(" "),
          QStringLiteral("version ") + installation_.list().version + QStringLiteral(" Russian")})
        addLine(line);
}

void WizardWindow::addLine(const QString& line)
{
    text_->append(line);
}

// Each appended line is a paragraph of its own, and toPlainText() separates paragraphs with a line
// feed. An empty text area gives a list with one empty string, not an empty list.
QStringList WizardWindow::textLines() const
{
    return text_->toPlainText().split(QLatin1Char('\n'));
}

QString WizardWindow::target() const
{
    return installation_.target();
}

// The field is filled from what the Installation holds after the call, not from `folder`, so it
// shows the path that will really be used.
void WizardWindow::setTarget(const QString& folder)
{
    installation_.setTarget(folder);
    folder_->setText(installation_.target());
}

void WizardWindow::browse()
{
    const QString current = installation_.target();
    // The target may not exist yet, as next() is what creates it; browsing then starts at the
    // root.
    const QString start = QFileInfo(current).isDir() ? current : QDir::rootPath();
    const QString chosen = services_.chooseFolder(this, start);
    if (!chosen.isEmpty()) setTarget(chosen);
}

// Goes through the installation in one call. Both early returns come before the text is cleared
// and leave "Next" enabled, so the user can choose another folder or accept the licence at a
// second try.
void WizardWindow::next()
{
    // The folder is made before the licence is shown; declining leaves it, empty.
    installation_.createTarget();
    if (!services_.askLicence(this)) return;
    if (!installation_.targetExists()) {
        services_.showError(this, QStringLiteral("Unable to create folder: ") + installation_.target() +
                                      QStringLiteral(". \nChose another one."));
        return;
    }

    text_->clear();
    for (int i = 0; i < 4; ++i)
        addLine(QStringLiteral(" "));
    addLine(Installation::kCopyingLine);
    // One step for each file in the list. A range of 0 to 0, as an empty list would give, makes
    // QProgressBar show a busy indicator instead of a position.
    gauge_->setRange(0, static_cast<int>(installation_.list().files.size()));
    gauge_->setValue(0);
    gauge_->setVisible(true);
    // The files are written on the GUI thread, and the callback handles events in between. User
    // input is held back there, so a click on "Next" cannot start a second run inside this one; by
    // the time held clicks are delivered, finish() has closed that way.
    const Installation::Result result = installation_.run([this](int written) {
        gauge_->setValue(written);
        // The gauge moves while the files are written.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    finish(result);
}

void WizardWindow::finish(Installation::Result result)
{
    // Set before anything else, so result() is already right while the shortcuts question is open.
    result_ = result;
    if (result == Installation::Success) {
        text_->clear();
        for (int i = 0; i < 4; ++i)
            addLine(QStringLiteral(" "));
        addLine(Installation::kSuccessLine);
        // Asked before the buttons change: with the modal window of desktop(), "OK" appears only
        // once the question is answered.
        services_.askShortcuts(this, installation_.programFile());
        next_->setEnabled(false);
        browse_->setEnabled(false);
        cancel_->setVisible(false);
        ok_->setVisible(true);
        ok_->setFocus();
        return;
    }
    // Unlike the success branch this one keeps the text, so the reason stands below the copying
    // line. "Next" is disabled for good, which means another attempt needs a new start of the
    // program.
    addLine(Installation::failureText(result));
    addLine(Installation::kFailedLine);
    next_->setEnabled(false);
    browse_->setEnabled(false);
    // Only the caption changes; the button still closes the window.
    cancel_->setText(QStringLiteral("Exit"));
}

} // namespace tolvex
