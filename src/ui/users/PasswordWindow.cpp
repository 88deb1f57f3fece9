/*
 * Builds the password dialog and keeps it in step with an OperatorLogin, holding no rules of its
 * own. What the operator types or clicks goes to login_ (editCode, pressOk, setRemember, escape);
 * its changed signal leads back to refresh, which copies the whole state into the widgets. The
 * dialog closes when closeRequested arrives, not directly on OK or Escape.
 */
#include "PasswordWindow.h"

#include "OperatorLogin.h"
#include "Translation.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace tolvex {

PasswordWindow::PasswordWindow(OperatorLogin& login, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), login_(login)
{
    auto* layout = new QVBoxLayout(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, OperatorLogin::kLockScale);
    bar_->setTextVisible(false);
    bar_->setFixedHeight(4);
    layout->addWidget(bar_);

    system_ = new QLabel(this);
    system_->hide();
    layout->addWidget(system_);

    auto* row = new QHBoxLayout;
    prompt_ = new QLabel(this);
    row->addWidget(prompt_);
    field_ = new QLineEdit(this);
    field_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    field_->setMaxLength(OperatorLogin::kMaxCodeLength);
    field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,16}")), field_));
    row->addWidget(field_);
    ok_ = new QPushButton(translated("tolvex::OperatorLogin", OperatorLogin::kOkCaption), this);
    ok_->setDefault(true);
    row->addWidget(ok_);
    layout->addLayout(row);

    rememberPanel_ = new QWidget(this);
    rememberPanel_->setFixedHeight(kRememberExtraHeight);
    auto* rememberRow = new QHBoxLayout(rememberPanel_);
    rememberRow->setContentsMargins(0, 0, 0, 0);
    remember_ = new QCheckBox(tr("zapamiętaj hasło"), rememberPanel_);
    rememberRow->addWidget(remember_);
    rememberPanel_->hide();
    layout->addWidget(rememberPanel_);

    // textEdited fires for typing but not for setText, so refresh can write the field without the
    // text going back to login_.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) { login_.editCode(text); });
    connect(ok_, &QPushButton::clicked, this, [this] { login_.pressOk(); });
    // setChecked in refresh emits toggled too; refreshing_ keeps that from reaching login_ as a
    // choice of the operator.
    connect(remember_, &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_) login_.setRemember(on);
    });
    connect(&login_, &OperatorLogin::changed, this, &PasswordWindow::refresh);
    connect(&login_, &OperatorLogin::closeRequested, this, &PasswordWindow::onCloseRequested);
    connect(&login_, &OperatorLogin::focusCode, field_, [this] { field_->setFocus(); });
    refresh();
}

PasswordWindow::~PasswordWindow() = default;

void PasswordWindow::setLink(bool ipLink, bool modemLink, const QString& keypadPortName)
{
    ipLink_ = ipLink;
    modemLink_ = modemLink;
    portName_ = keypadPortName;
    refresh();
}

void PasswordWindow::setSystemName(const QString& name)
{
    system_->setText(name.isEmpty() ? QString() : OperatorLogin::systemLabel(name));
    system_->setVisible(!name.isEmpty());
}

// QDialog's handling of the close button also ends in reject(), so both ways out ask login_ first;
// the window stays open until closeRequested comes back.
void PasswordWindow::reject()
{
    login_.escape();
}

void PasswordWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    refresh();
    field_->setFocus();
}

void PasswordWindow::refresh()
{
    refreshing_ = true;
    setWindowTitle(login_.caption(ipLink_, modemLink_, portName_));
    prompt_->setText(login_.labelText());
    // setText moves the cursor to the end, so an unchanged text is left alone and the operator can
    // edit in the middle of the code.
    if (field_->text() != login_.fieldText()) field_->setText(login_.fieldText());
    field_->setEchoMode(login_.masked() ? QLineEdit::Password : QLineEdit::Normal);
    field_->setReadOnly(login_.readOnly());
    field_->setStyleSheet(login_.readOnly() ? QStringLiteral("color: blue;") : QString());
    field_->setEnabled(login_.fieldEnabled());
    ok_->setText(login_.okCaption());
    ok_->setEnabled(login_.okEnabled());
    bar_->setValue(login_.progress());
    rememberPanel_->setVisible(login_.showRemember());
    remember_->setChecked(login_.remember());
    if (login_.busy())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    refreshing_ = false;
}

// The base class versions are called by name: the overridden reject() would only hand the request
// back to login_.escape(). A request that comes while the window is hidden is dropped and sets no
// result.
void PasswordWindow::onCloseRequested(bool accepted)
{
    if (!isVisible()) return;
    if (accepted)
        QDialog::accept();
    else
        QDialog::reject();
}

} // namespace tolvex
