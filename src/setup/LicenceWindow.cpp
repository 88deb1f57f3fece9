/*
 * Builds the licence dialog and ties its buttons together, so that the dialog's result alone tells
 * the caller whether the licence was accepted. The licence text is loaded from the resources while
 * the window is constructed.
 */
#include "LicenceWindow.h"

#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tolvex {

LicenceWindow::LicenceWindow(QWidget* parent)
    : QDialog(parent), text_(new QPlainTextEdit(this)),
      accept_(new QRadioButton(QStringLiteral("Accept"), this)),
      decline_(new QRadioButton(QStringLiteral("Do not accept"), this)),
      next_(new QPushButton(QStringLiteral("&Next"), this)),
      cancel_(new QPushButton(QStringLiteral("C&ancel"), this))
{
    setObjectName(QStringLiteral("TFormLicencjaE"));
    setWindowTitle(QStringLiteral("Licence agreement"));
    setModal(true);
    resize(560, 420);

    text_->setReadOnly(true);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font comes first, with "monospace" as the fallback family.
    fixed.setFamilies({fixed.family(), QStringLiteral("monospace")});
    fixed.setStyleHint(QFont::Monospace);
    fixed.setFixedPitch(true);
    text_->setFont(fixed);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setPlainText(licenceText());

    decline_->setChecked(true);
    // Set by hand, because accept_ starts unchecked and so sends no toggled() that would disable
    // the button.
    next_->setEnabled(false);
    // The two radio buttons share a parent and exclude each other, so choosing decline_ also
    // unchecks accept_ and disables next_ again.
    connect(accept_, &QRadioButton::toggled, next_, &QPushButton::setEnabled);
    connect(next_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* choice = new QVBoxLayout;
    choice->addWidget(accept_);
    choice->addWidget(decline_);
    auto* buttons = new QHBoxLayout;
    buttons->addLayout(choice);
    buttons->addStretch();
    buttons->addWidget(next_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addLayout(buttons);
}

QString LicenceWindow::licenceText()
{
    QFile file(QStringLiteral(":/setup/Licence.txt"));
    // An unreadable resource gives an empty text, and the window still opens.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace tolvex
