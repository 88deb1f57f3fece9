/*
 * Lets the operator pick or edit a modem and copies the choice into the modem port record. Each
 * new showing runs prepare, which refreshes the catalog, fills the lists and shows the modem held
 * by the record through showModel; choosing another model passes that model's catalog section
 * through showModel too. shownModel reads the widgets back for both takeOk and testRecord. The
 * flag editing_ decides whether OK also writes to the catalog. The record changes only in takeOk,
 * after a catalog write, if one was needed, has succeeded.
 */
#include "ModemSettingsWindow.h"

#include "ModemSettings.h"
#include "PortNameMap.h"
#include "Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// A field shown after the fixed "AT" the string is sent behind.
QWidget* afterAt(QLineEdit* field, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("AT"), row));
    layout->addWidget(field, 1);
    return row;
}

// The speed index of a record, the list's default for one the list does not know.
int baudIndexOf(const PortSettingsRecord& record)
{
    // The record's speed is used directly as a position in the speed list. A value outside
    // kMinBaudIndex to kMaxBaudIndex has no entry there, so the default model's index stands in
    // for it.
    const int index = static_cast<int>(record.baudRate);
    return index >= ModemModel::kMinBaudIndex && index <= ModemModel::kMaxBaudIndex ? index
                                                                                    : ModemModel{}.baudIndex;
}

} // namespace

ModemSettingsWindow::ModemSettingsWindow(ModemCatalog& catalog, PortSettingsRecord& record, QWidget* parent)
    : QDialog(parent), catalog_(catalog), record_(record)
{
    setWindowTitle(translated("tolvex::ModemSettingsWindow", kCaption));
    // Only the provider is set here. The ports are listed when prepare calls it, so a device
    // plugged in between two showings can appear.
    ports_ = [] { return PortNameMap().availablePorts(PortNameMap::systemSerialDevices()); };

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    port_ = new QComboBox(this);
    port_->setEditable(true);
    // The line edit exists only once the box is editable, so the limit has to come after
    // setEditable.
    port_->lineEdit()->setMaxLength(static_cast<int>(PortSettingsRecord::kNameLength));
    form->addRow(tr("Port:"), port_);
    model_ = new QComboBox(this);
    // With the default policy, pressing Enter on a typed name would add it to the list although
    // nothing was stored under it.
    model_->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(tr("Modem:"), model_);
    reset_ = new QLineEdit(this);
    reset_->setMaxLength(ModemSettings::kMaxResetLength);
    form->addRow(tr("Reset:"), reset_);
    init1_ = new QLineEdit(this);
    init1_->setMaxLength(ModemSettings::kMaxInitLength);
    form->addRow(tr("Inicjalizacja 1:"), afterAt(init1_, this));
    init2_ = new QLineEdit(this);
    init2_->setMaxLength(ModemSettings::kMaxInitLength);
    form->addRow(tr("Inicjalizacja 2:"), afterAt(init2_, this));
    baud_ = new QComboBox(this);
    // Each entry shows bits per second but carries its index as data. showModel finds an entry by
    // that data and shownModel returns it, so the text is never parsed.
    for (int i = ModemModel::kMinBaudIndex; i <= ModemModel::kMaxBaudIndex; ++i)
        baud_->addItem(QString::number(ModemModel::bitsPerSecond(i)), i);
    auto* baudLabel = new QLabel(tr("&Baud Rate"), this);
    baudLabel->setBuddy(baud_);
    form->addRow(baudLabel, baud_);
    isdn_ = new QCheckBox(tr("Modem ISDN"), this);
    form->addRow(QString(), isdn_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    change_ = new QPushButton(tr("&Zmien"), this);
    test_ = new QPushButton(tr("Testuj"), this);
    // Stays off until setTestHandler supplies something to run.
    test_->setEnabled(false);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(tr("Anuluj"), this);
    for (QPushButton* b : {change_, test_, ok_, cancel_})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // Choosing a model from the list loads its section; typing an edited name does not.
    connect(model_, &QComboBox::activated, this, [this](int index) {
        // The signal activated comes from the user's choice and not from setCurrentIndex, so
        // showModel can select an entry without loading it again.
        if (index >= 0) showModel(catalog_.model(model_->itemText(index)));
    });
    connect(change_, &QPushButton::clicked, this, [this] { setEditing(true); });
    connect(test_, &QPushButton::clicked, this, [this] {
        if (testHandler_) testHandler_(testRecord());
    });
    connect(ok_, &QPushButton::clicked, this, &ModemSettingsWindow::takeOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Starts locked, which brings the fields and the change button into line with editing_.
    setEditing(false);
}

ModemSettingsWindow::~ModemSettingsWindow() = default;

void ModemSettingsWindow::setTestHandler(std::function<void(const PortSettingsRecord&)> handler)
{
    testHandler_ = std::move(handler);
    // An empty handler turns the button off again.
    test_->setEnabled(static_cast<bool>(testHandler_));
}

void ModemSettingsWindow::showEvent(QShowEvent* event)
{
    // Coming back from a minimised state is no new showing.
    if (!event->spontaneous()) prepare();
    QDialog::showEvent(event);
}

void ModemSettingsWindow::prepare()
{
    // The maker's modem is always on the list with its current settings. A list that cannot be
    // written is still read: the window works with what there is.
    QString error;
    if (!catalog_.storeBuiltIn(&error)) dialogs_.error(this, error);
    // Read after the write above, so that a section just stored can be part of the list.
    catalog_.load();
    // Ends an edit left over from an earlier showing; otherwise OK would store a model the user
    // never asked to change this time.
    setEditing(false);

    const ModemSettings modem = ModemSettings::fromRecord(record_);
    port_->clear();
    // setPortsProvider may have set an empty function. The list is then empty, but a port can
    // still be typed.
    port_->addItems(ports_ ? ports_() : QStringList{});
    model_->clear();
    model_->addItems(catalog_.modelNames());

    // The fields are filled from the record and not from the catalog section of the same name, so
    // the window shows the settings in use even where the two differ.
    ModemModel shown;
    shown.name = modem.modelName;
    shown.reset = modem.resetCommand;
    shown.init1 = modem.init1;
    shown.init2 = modem.init2;
    shown.baudIndex = baudIndexOf(record_);
    // A record without a port name gets the default model's port.
    shown.port = record_.portName.isEmpty() ? shown.port : record_.portName;
    shown.isdn = modem.isdn;
    showModel(shown);
}

void ModemSettingsWindow::showModel(const ModemModel& model)
{
    // MatchFixedString ignores case, so a name that differs from the list only in its letter case
    // selects the existing entry.
    int index = model_->findText(model.name, Qt::MatchFixedString);
    if (index < 0 && !model.name.isEmpty()) {
        // A model the list does not hold (another workstation's) is still shown by its name.
        model_->insertItem(0, model.name);
        index = 0;
    }
    // An empty name leaves the index at -1, which selects nothing.
    model_->setCurrentIndex(index);
    reset_->setText(model.reset);
    init1_->setText(model.init1);
    init2_->setText(model.init2);
    // An index missing from the list gives -1 and clears the selection; shownModel then falls back
    // to the default speed.
    baud_->setCurrentIndex(baud_->findData(model.baudIndex));
    isdn_->setChecked(model.isdn);
    // A port in the list is selected, ignoring case. Any other name goes into the edit field as it
    // stands, so a port absent at the moment is kept.
    const int port = port_->findText(model.port, Qt::MatchFixedString);
    if (port >= 0)
        port_->setCurrentIndex(port);
    else
        port_->setEditText(model.port);
}

// The reverse of showModel. The port is trimmed here, while the model name is left raw for the
// callers to clean where they need it.
ModemModel ModemSettingsWindow::shownModel() const
{
    ModemModel m;
    m.name = model_->currentText();
    m.reset = reset_->text();
    m.init1 = init1_->text();
    m.init2 = init2_->text();
    m.baudIndex = baud_->currentData().isValid() ? baud_->currentData().toInt() : m.baudIndex;
    m.port = port_->currentText().trimmed();
    m.isdn = isdn_->isChecked();
    return m;
}

void ModemSettingsWindow::setEditing(bool on)
{
    editing_ = on;
    // Read before the box changes its mode, so that editing starts from the name of the chosen
    // model.
    const QString name = model_->currentText();
    model_->setEditable(on);
    if (on) {
        // Leaving the editable mode destroys the line edit, so a new one needs its limit set each
        // time editing begins.
        model_->lineEdit()->setMaxLength(ModemCatalog::kMaxNameLength);
        model_->setEditText(name);
        model_->lineEdit()->selectAll();
        model_->setFocus();
    }
    // The port box is not in this list: the port can be changed without unlocking the model, and
    // OK takes it in both modes.
    for (QWidget* w : std::initializer_list<QWidget*>{reset_, init1_, init2_, baud_, isdn_})
        w->setEnabled(on);
    change_->setEnabled(!on);
}

void ModemSettingsWindow::takeOk()
{
    ModemModel m = shownModel();
    if (editing_) {
        // Only an edited name is cleaned, because only then does it become a key in the catalog.
        m.name = ModemCatalog::cleanModelName(m.name);
        // Without a name there is nothing to store the model under: the window stays.
        if (m.name.isEmpty()) {
            dialogs_.beep();
            model_->setFocus();
            return;
        }
        QString error;
        // A failed write returns before the record is touched and leaves the window open with the
        // entries in it.
        if (!catalog_.store(m, &error)) {
            dialogs_.error(this, error);
            return;
        }
    }
    // Starting from the record keeps the settings this window has no field for, such as the
    // speaker and its volume.
    ModemSettings modem = ModemSettings::fromRecord(record_);
    modem.modelName = m.name;
    modem.resetCommand = m.reset;
    modem.init1 = m.init1;
    modem.init2 = m.init2;
    modem.isdn = m.isdn;
    modem.applyTo(record_);
    // The counterpart of baudIndexOf: the list index is stored as the speed itself.
    record_.baudRate = static_cast<TBaudRate>(m.baudIndex);
    // An empty port field leaves the port already in the record.
    if (!m.port.isEmpty()) record_.setPortName(m.port);
    // Sent while the window is still open but after the last change to the record, so that a
    // receiver reads the finished values.
    Q_EMIT recordChanged();
    accept();
}

PortSettingsRecord ModemSettingsWindow::testRecord() const
{
    const ModemModel m = shownModel();
    // Works on a copy, so a test with unsaved entries leaves the real record as it was.
    PortSettingsRecord r = record_;
    r.stopbits = sb1_0;
    r.parity = paNone;
    r.databits = da8;
    r.dtr = true;
    r.rts = false;
    r.open = false;
    r.baudRate = static_cast<TBaudRate>(m.baudIndex);
    if (!m.port.isEmpty()) r.setPortName(m.port);
    ModemSettings modem = ModemSettings::fromRecord(r);
    // Cleaned even when the model is locked, unlike in takeOk, where a locked name is taken as
    // shown.
    modem.modelName = ModemCatalog::cleanModelName(m.name);
    modem.resetCommand = m.reset;
    modem.init1 = m.init1;
    modem.init2 = m.init2;
    modem.isdn = m.isdn;
    // These two replace the record's own values for the test only.
    modem.speaker = 1;
    modem.volume = 1;
    modem.applyTo(r);
    return r;
}

} // namespace tolvex
