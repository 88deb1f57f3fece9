/*
 * Lays out a form for the MQTT settings and copies them between a MqttSettings value and the
 * controls. The constructor ends by showing a default-constructed MqttSettings, so settings() has
 * defined values to read before setSettings() is first called. No control is connected to a
 * handler here: edits stay in the controls until settings() collects them.
 */
#include "MqttSettingsPage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

namespace tolvex {

MqttSettingsPage::MqttSettingsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MqttSettingsPage"));
    auto* form = new QFormLayout(this);
    enabled_ = new QCheckBox(tr("Publikuj stan systemu w brokerze MQTT"), this);
    host_ = new QLineEdit(this);
    port_ = new QSpinBox(this);
    // The range has to be set before a port is shown: a spin box starts with 0 to 99 and would
    // turn 8883 into 99. A port of 0 is shown, and read back, as 1.
    port_->setRange(1, 65535);
    caFile_ = new QLineEdit(this);
    caFile_->setPlaceholderText(tr("bez TLS"));
    certFile_ = new QLineEdit(this);
    keyFile_ = new QLineEdit(this);
    user_ = new QLineEdit(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    prefix_ = new QLineEdit(this);
    prefix_->setPlaceholderText(tr("tolvex/<nazwa systemu>"));
    discovery_ = new QCheckBox(tr("Wykrywanie w Home Assistant"), this);
    commands_ = new QCheckBox(tr("Przyjmuj polecenia (z kodem użytkownika centrali)"), this);

    form->addRow(enabled_);
    form->addRow(tr("Broker:"), host_);
    form->addRow(tr("Port:"), port_);
    form->addRow(tr("Plik CA (TLS):"), caFile_);
    form->addRow(tr("Certyfikat klienta:"), certFile_);
    form->addRow(tr("Klucz klienta:"), keyFile_);
    form->addRow(tr("Użytkownik:"), user_);
    form->addRow(tr("Hasło:"), password_);
    form->addRow(tr("Prefiks tematów:"), prefix_);
    form->addRow(discovery_);
    form->addRow(commands_);
    setSettings(MqttSettings{});
}

void MqttSettingsPage::setSettings(const MqttSettings& s)
{
    enabled_->setChecked(s.enabled);
    host_->setText(s.host);
    port_->setValue(s.port);
    caFile_->setText(s.caFile);
    certFile_->setText(s.certFile);
    keyFile_->setText(s.keyFile);
    user_->setText(s.user);
    password_->setText(s.password);
    prefix_->setText(s.prefix);
    discovery_->setChecked(s.discovery);
    commands_->setChecked(s.commands);
}

// Host, file paths and prefix lose their surrounding spaces; user and password are taken exactly
// as typed, since a space may belong to them.
MqttSettings MqttSettingsPage::settings() const
{
    MqttSettings s;
    s.enabled = enabled_->isChecked();
    s.host = host_->text().trimmed();
    s.port = port_->value();
    s.caFile = caFile_->text().trimmed();
    s.certFile = certFile_->text().trimmed();
    s.keyFile = keyFile_->text().trimmed();
    s.user = user_->text();
    s.password = password_->text();
    s.prefix = prefix_->text().trimmed();
    s.discovery = discovery_->isChecked();
    s.commands = commands_->isChecked();
    return s;
}

} // namespace tolvex
