/*
 * Asks which shortcuts to make and has them written before the dialog closes. The constructor
 * builds the tick boxes and buttons; a click on "Yes" runs createTicked() and then accepts, while
 * "No" rejects without writing anything. The caller learns nothing of a shortcut that could not be
 * written, since the results of Shortcuts::create are dropped.
 */
#include "ShortcutsWindow.h"

#include "Shortcuts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace tolvex {

ShortcutsWindow::ShortcutsWindow(QString programFile, QWidget* parent)
    : QDialog(parent), programFile_(std::move(programFile)),
      desktop_(new QCheckBox(QStringLiteral("Desktop"), this)),
      menu_(new QCheckBox(QStringLiteral("Start Menu"), this)),
      yes_(new QPushButton(QStringLiteral("Yes"), this)), no_(new QPushButton(QStringLiteral("No"), this))
{
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("Shorcut"));
    setModal(true);

    desktop_->setChecked(true);
    menu_->setChecked(true);
    yes_->setDefault(true);
    connect(yes_, &QPushButton::clicked, this, [this] {
        createTicked();
        accept();
    });
    connect(no_, &QPushButton::clicked, this, &QDialog::reject);

    // The tick boxes start as children of the dialog; adding them to the group's layout makes the
    // group their parent.
    auto* group = new QGroupBox(QStringLiteral("Create program shortcut:"), this);
    auto* boxes = new QVBoxLayout(group);
    boxes->addWidget(desktop_);
    boxes->addWidget(menu_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes_);
    buttons->addWidget(no_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // expandedTo takes the larger value of each dimension: at least 300 pixels wide, with the
    // height as the layout asks.
    setFixedSize(sizeHint().expandedTo({300, 0}));
}

void ShortcutsWindow::createTicked()
{
    // A shortcut that cannot be written is no failure of the installation: the program is in
    // place and starts without it.
    if (desktop_->isChecked()) Shortcuts::create(Shortcuts::desktopFolder(), programFile_);
    if (menu_->isChecked()) Shortcuts::create(Shortcuts::menuFolder(), programFile_);
}

} // namespace tolvex
