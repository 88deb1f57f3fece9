/*
 * Edits the connection settings of one system, together with the modem port record shared through
 * the main settings. setSystem supplies the settings object and reload copies it into the widgets;
 * after that, the handlers made in wire write each edit straight back into the objects. OK
 * therefore only has to write the system's file and copy two modem options to the main settings.
 * The flag loading_ separates the two directions: while it is set, changes in the widgets are not
 * written back. The buttons that reveal masked fields follow permissions worked out from the
 * operator and the current values.
 */
#include "ConnectionSettingsDialog.h"

#include "Cp1250.h"
#include "MainSettings.h"
#include "Translation.h"
#include "WindowPositions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// Offsets in the modem port record.
constexpr std::size_t kModemName = 14;
// Like the other offsets, counted from the start of the whole record. The accessors subtract
// kLineSize to get an index into modemSettings.
constexpr std::size_t kDialling = 278;
constexpr std::size_t kExchangeSignals = 279;
constexpr std::size_t kSpeaker = 280;
// A two-byte value with the low byte first, at 282 and 283.
constexpr std::size_t kVolume = 282;
constexpr std::size_t kAnswering = 284;
// Also two bytes, at 286 and 287.
constexpr std::size_t kAnswerRings = 286;
// The longest name read. The length byte is at 14, so the text takes at most the bytes 15 to 44.
constexpr std::size_t kModemNameMax = 30;

// The spin box cannot show less. A smaller port in the settings appears as 1000, but is not
// overwritten by merely loading it.
constexpr int kMinServerPort = 1000;

QString caption(const QString& displayName)
{
    return QCoreApplication::translate("tolvex::ConnectionSettingsDialog", "Połączenie: ") +
           QLatin1Char(' ') + QLatin1Char('"') + displayName + QLatin1Char('"');
}

} // namespace

// The pages are built before wire, which connects their widgets, and reload comes last because it
// fills all of them. With no system set yet, it shows default values on disabled pages.
ConnectionSettingsDialog::ConnectionSettingsDialog(MainSettings& mainSettings, QWidget* parent) : QDialog(parent), main_(mainSettings)
{
    setWindowTitle(translated("tolvex::ConnectionSettingsDialog", kInitialCaption));

    auto* layout = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    layout->addWidget(pages_);
    // The order of these three calls fixes the page indices, which have to agree with kSerialTab,
    // kTcpIpTab and kModemTab as used in openOnTab and reload.
    buildSerialTab();
    buildTcpIpTab();
    buildModemTab();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    ok_ = new QPushButton(QStringLiteral("&OK"), this);
    ok_->setDefault(true);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);

    wire();
    reload();
}

ConnectionSettingsDialog::~ConnectionSettingsDialog() = default;

namespace {

// Puts a field and its button into one widget, since a form row takes a single widget beside its
// label. The zero margins keep it level with the plain fields.
QWidget* row(QWidget* parent, QWidget* field, QWidget* button)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(field);
    h->addWidget(button);
    return w;
}

} // namespace

// Builds one hidden entry with its reveal button and returns both, so that the caller can keep the
// field for loading and the button for permissions.
ConnectionSettingsDialog::MaskedField ConnectionSettingsDialog::addMaskedRow(QFormLayout* form, QWidget* parent, const QString& label,
                                               int maxLength)
{
    MaskedField m;
    m.field = new QLineEdit(parent);
    m.field->setEchoMode(QLineEdit::Password);
    m.field->setMaxLength(maxLength);
    m.field->setToolTip(translated("tolvex::ConnectionSettingsDialog", kMaskedHint));
    m.button = new QPushButton(QStringLiteral("..."), parent);
    m.button->setFixedWidth(24);
    // Off until updatePermissions finds that this operator may see the value.
    m.button->setEnabled(false);
    // Pressing the button leaves the keyboard focus where it was, so typing can go on in the
    // field.
    m.button->setFocusPolicy(Qt::NoFocus);
    // The handlers outlive the local m, so they capture the pointer to the line edit by value.
    QLineEdit* field = m.field;
    // The field is in clear only while the button is held down.
    connect(m.button, &QPushButton::pressed, field, [field] { field->setEchoMode(QLineEdit::Normal); });
    connect(m.button, &QPushButton::released, field, [field] { field->setEchoMode(QLineEdit::Password); });
    auto* caption = new QLabel(label, parent);
    // The form only knows the surrounding row widget, so the label's & shortcut needs the line
    // edit named as its buddy.
    caption->setBuddy(m.field);
    form->addRow(caption, row(parent, m.field, m.button));
    return m;
}

void ConnectionSettingsDialog::buildSerialTab()
{
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Altrina"), page);
    auto* form = new QFormLayout(group);
    const MaskedField id =
        addMaskedRow(form, group, tr("Identyfikator &centrali:"), ConnectionSettings::kIdentifierLength);
    serialPanelId_ = id.field;
    serialPanelIdShow_ = id.button;
    layout->addWidget(group);
    layout->addStretch();
    pages_->addTab(page, QStringLiteral("RS-232"));
}

void ConnectionSettingsDialog::buildTcpIpTab()
{
    auto* page = new QWidget(pages_);
    auto* form = new QFormLayout(page);
    const MaskedField id =
        addMaskedRow(form, page, tr("Identyfikator &centrali:"), ConnectionSettings::kIdentifierLength);
    tcpPanelId_ = id.field;
    tcpPanelIdShow_ = id.button;

    server_ = new QLineEdit(page);
    server_->setMaxLength(static_cast<int>(workstation::kTextWidth));
    form->addRow(tr("Serwer:"), server_);
    lanbo_ = new QCheckBox(tr("łącznoć z Lanbo-1"), page);
    form->addRow(QString(), lanbo_);
    port_ = new QSpinBox(page);
    // The stored port has 16 bits.
    port_->setRange(kMinServerPort, ConnectionSettings::kMaxServerPort);
    form->addRow(tr("Port serwera:"), port_);
    // Created with the module key's length; applyKeyLength sets the limit that fits the chosen
    // kind of server on each reload.
    const MaskedField key =
        addMaskedRow(form, page, tr("Klucz serwera:"), ConnectionSettings::kModuleKeyLength);
    key_ = key.field;
    keyShow_ = key.button;
    pages_->addTab(page, QStringLiteral("TCP/IP"));
}

void ConnectionSettingsDialog::buildModemTab()
{
    auto* page = new QWidget(pages_);
    auto* layout = new QVBoxLayout(page);

    auto* altrina = new QGroupBox(QStringLiteral("Altrina"), page);
    auto* form = new QFormLayout(altrina);
    const MaskedField panel =
        addMaskedRow(form, altrina, tr("Identyfikator &centrali:"), ConnectionSettings::kIdentifierLength);
    modemPanelId_ = panel.field;
    modemPanelIdShow_ = panel.button;
    const MaskedField computer =
        addMaskedRow(form, altrina, tr("Identyfikator &komputera:"), ConnectionSettings::kIdentifierLength);
    computerId_ = computer.field;
    computerIdShow_ = computer.button;
    telephone_ = new QLineEdit(altrina);
    telephone_->setMaxLength(static_cast<int>(workstation::kTextWidth) - 1);
    form->addRow(tr("Numer telefonu:"), telephone_);
    auto* options = new QWidget(altrina);
    auto* optionsRow = new QHBoxLayout(options);
    optionsRow->setContentsMargins(0, 0, 0, 0);
    externalModem_ = new QCheckBox(tr("Modem zewn."), options);
    doubleCall_ = new QCheckBox(tr("Podwójne wyw."), options);
    rings_ = new QSpinBox(options);
    rings_->setRange(ConnectionSettings::kMinRings, ConnectionSettings::kMaxRings);
    optionsRow->addWidget(externalModem_);
    optionsRow->addWidget(doubleCall_);
    optionsRow->addWidget(new QLabel(tr("dzwonki:"), options));
    optionsRow->addWidget(rings_);
    form->addRow(options);
    layout->addWidget(altrina);

    auto* modem = new QWidget(page);
    auto* modemRow = new QHBoxLayout(modem);
    modemRow->setContentsMargins(0, 0, 0, 0);
    modemName_ = new QLineEdit(modem);
    // The name comes from the modem port record and is changed through the details handler, not
    // typed here.
    modemName_->setReadOnly(true);
    details_ = new QPushButton(tr("Szczegóły"), modem);
    details_->setEnabled(false);
    modemRow->addWidget(modemName_);
    modemRow->addWidget(details_);
    layout->addWidget(modem);

    auto* dialling = new QGroupBox(tr("Wybieranie"), page);
    auto* diallingRow = new QHBoxLayout(dialling);
    // Radio buttons with the same parent exclude each other. The separate group boxes therefore
    // keep dialling, speaker and answering as three independent choices.
    tone_ = new QRadioButton(tr("Tonowe"), dialling);
    pulse_ = new QRadioButton(tr("Impulsowe"), dialling);
    exchangeSignals_ = new QCheckBox(tr("Kontroluj sygnały centrali tel."), dialling);
    diallingRow->addWidget(tone_);
    diallingRow->addWidget(pulse_);
    diallingRow->addWidget(exchangeSignals_);
    layout->addWidget(dialling);

    auto* speaker = new QGroupBox(tr("Głośnik"), page);
    auto* speakerRow = new QHBoxLayout(speaker);
    speakerOff_ = new QRadioButton(tr("W&yłączony"), speaker);
    speakerAuto_ = new QRadioButton(tr("&Auto"), speaker);
    speakerOn_ = new QRadioButton(tr("&Włączony"), speaker);
    volume_ = new QSpinBox(speaker);
    // A stored volume outside 1 to 3 is shown as the nearest limit; the record keeps its value
    // until the user changes the box.
    volume_->setRange(1, 3);
    speakerRow->addWidget(speakerOff_);
    speakerRow->addWidget(speakerAuto_);
    speakerRow->addWidget(speakerOn_);
    speakerRow->addWidget(new QLabel(tr("Głośność:"), speaker));
    speakerRow->addWidget(volume_);
    layout->addWidget(speaker);

    auto* answering = new QGroupBox(tr("Odbieranie telefonu"), page);
    auto* answeringRow = new QHBoxLayout(answering);
    answerAuto_ = new QRadioButton(tr("&Po "), answering);
    answerRings_ = new QSpinBox(answering);
    answerRings_->setRange(1, 9);
    answerManual_ = new QRadioButton(tr("&Ręczne"), answering);
    answeringRow->addWidget(answerAuto_);
    answeringRow->addWidget(answerRings_);
    answeringRow->addWidget(new QLabel(tr("dzwonkach"), answering));
    answeringRow->addWidget(answerManual_);
    layout->addWidget(answering);

    pages_->addTab(page, tr("       Modem      "));
}

void ConnectionSettingsDialog::wire()
{
    // textEdited reports only typing, not setText, so copying the identifier to the other tabs
    // does not call this handler again.
    for (QLineEdit* field : {serialPanelId_, tcpPanelId_, modemPanelId_}) {
        connect(field, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { setPanelIdentifier(text, field); });
    }
    // Makes a handler that writes one member of the settings. The pointer settings_ is read when
    // the signal comes, so the connections stay valid when setSystem switches to another system.
    // Without a system, or during loading, the value is ignored.
    const auto edit = [this](auto apply) {
        return [this, apply](auto value) {
            if (loading_ || settings_ == nullptr) return;
            apply(*settings_, value);
        };
    };
    connect(computerId_, &QLineEdit::textEdited, this,
            edit([](ConnectionSettings& s, const QString& t) { s.computerIdentifier = t; }));
    connect(server_, &QLineEdit::textEdited, this,
            edit([](ConnectionSettings& s, const QString& t) { s.serverAddress = t; }));
    connect(key_, &QLineEdit::textEdited, this,
            edit([](ConnectionSettings& s, const QString& t) { s.serverKey = t; }));
    connect(port_, &QSpinBox::valueChanged, this,
            edit([](ConnectionSettings& s, int v) { s.serverPort = v; }));
    connect(lanbo_, &QCheckBox::toggled, this, [this](bool lanbo) {
        if (loading_ || settings_ == nullptr) return;
        // The box means the opposite of the stored flag: ticked stores relayServer as false. The
        // key's length limit depends on this flag and is renewed at once.
        settings_->relayServer = !lanbo;
        applyKeyLength();
    });
    connect(telephone_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (loading_ || settings_ == nullptr) return;
        // Unwanted characters vanish as they are typed. The field is rewritten only if cleaning
        // changed something, because setText moves the cursor to the end and would disturb an edit
        // in the middle of the number.
        settings_->telephoneNumber = cleanTelephoneNumber(text);
        if (telephone_->text() != settings_->telephoneNumber) telephone_->setText(settings_->telephoneNumber);
    });
    connect(externalModem_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_ || settings_ == nullptr) return;
        settings_->externalModem = on;
    });
    connect(doubleCall_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_ || settings_ == nullptr) return;
        settings_->doubleCall = on;
    });
    connect(rings_, &QSpinBox::valueChanged, this, edit([](ConnectionSettings& s, int v) { s.rings = v; }));

    // Makes a handler that stores a fixed byte for a radio button. A change of choice toggles two
    // buttons, and only the one switched on may write: going from tone to pulse stores 0 at
    // kDialling, while the tone button's own signal is ignored.
    const auto modemEdit = [this](std::size_t offset, auto value) {
        return [this, offset, value](bool checked) {
            if (!loading_ && checked) setModemByte(offset, static_cast<std::uint8_t>(value));
        };
    };
    // The values here must match those reload tests when it picks the buttons: 1 for tone, 0 for
    // pulse.
    connect(tone_, &QRadioButton::toggled, this, modemEdit(kDialling, 1));
    connect(pulse_, &QRadioButton::toggled, this, modemEdit(kDialling, 0));
    connect(speakerOff_, &QRadioButton::toggled, this, modemEdit(kSpeaker, 0));
    connect(speakerAuto_, &QRadioButton::toggled, this, modemEdit(kSpeaker, 1));
    connect(speakerOn_, &QRadioButton::toggled, this, modemEdit(kSpeaker, 2));
    // Answering after a number of rings is 1 and manual answering 0; the number itself is kept
    // apart at kAnswerRings, so switching to manual does not lose it.
    connect(answerAuto_, &QRadioButton::toggled, this, modemEdit(kAnswering, 1));
    connect(answerManual_, &QRadioButton::toggled, this, modemEdit(kAnswering, 0));
    connect(exchangeSignals_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) setModemByte(kExchangeSignals, on ? 1 : 0);
    });
    connect(volume_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!loading_) setModemWord(kVolume, v);
    });
    connect(answerRings_, &QSpinBox::valueChanged, this, [this](int v) {
        if (!loading_) setModemWord(kAnswerRings, v);
    });
    connect(details_, &QPushButton::clicked, this, [this] {
        if (showDetails_) showDetails_();
        // The handler may have changed the modem port record, so the page is filled again from it.
        reload();
    });
    // Permissions depend on the identifiers and the key as they are now, so they are worked out
    // anew whenever the tab changes.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { updatePermissions(); });
    connect(ok_, &QPushButton::clicked, this, &ConnectionSettingsDialog::storeSettings);
}

void ConnectionSettingsDialog::setDetailsHandler(std::function<void()> handler)
{
    showDetails_ = std::move(handler);
    details_->setEnabled(static_cast<bool>(showDetails_));
}

// Maps the stored speaker byte to its button: 0 is off, 1 is auto, and any other value counts as
// on, so reload always has a button to check.
QRadioButton* ConnectionSettingsDialog::speakerButton(int value) const
{
    switch (value) {
    case 0:
        return speakerOff_;
    case 1:
        return speakerAuto_;
    default:
        return speakerOn_;
    }
}

// Keeps digits, commas and the letters W, D, E and F, made upper case, and drops the rest. For
// example, "0-22 w555" becomes "022W555".
QString ConnectionSettingsDialog::cleanTelephoneNumber(const QString& text)
{
    QString clean;
    for (const QChar ch : text) {
        const QChar upper = ch.toUpper();
        if ((upper >= QLatin1Char('0') && upper <= QLatin1Char('9')) || upper == QLatin1Char(',') ||
            upper == QLatin1Char('W') || upper == QLatin1Char('D') || upper == QLatin1Char('E') ||
            upper == QLatin1Char('F'))
            clean += upper;
    }
    return clean;
}

// The settings are kept by pointer and edited in place, so the object must live until another call
// replaces it. Null means no system: the pages then show defaults and are disabled.
void ConnectionSettingsDialog::setSystem(const QString& dataFilePath, const QString& displayName,
                          ConnectionSettings* settings)
{
    dataFilePath_ = dataFilePath;
    displayName_ = displayName;
    settings_ = settings;
    reload();
}

// Only remembers the operator. The reveal buttons follow at the next showing or tab change.
void ConnectionSettingsDialog::setOperator(int user, bool offline)
{
    user_ = user;
    offline_ = offline;
}

void ConnectionSettingsDialog::openOnTab(int tab)
{
    // A tab number out of range opens the nearest existing page.
    pages_->setCurrentIndex(std::clamp(tab, kSerialTab, kModemTab));
    reload();
    show();
    raise();
    activateWindow();
}

void ConnectionSettingsDialog::showEvent(QShowEvent* event)
{
    updateCaption();
    // The position is restored only when the program shows the window. A spontaneous event, such
    // as a return from the minimised state, must not move it from where the user has put it.
    if (positionStore_ != nullptr && !event->spontaneous())
        restoreWindowPosition(*this, *positionStore_, kPositionKey);
    QDialog::showEvent(event);
    updatePermissions();
}

void ConnectionSettingsDialog::updateCaption()
{
    // The system's name appears only when there are both settings and a data file, the same
    // condition under which OK stores anything.
    setWindowTitle(settings_ != nullptr && !dataFilePath_.isEmpty()
                       ? caption(displayName_)
                       : translated("tolvex::ConnectionSettingsDialog", kInitialCaption));
}

void ConnectionSettingsDialog::reload()
{
    // setChecked and setValue send the same signals as a user's change. Without this flag, the
    // handlers would write values back while the widgets are only half filled.
    loading_ = true;
    // A copy, replaced by default settings when there is no system, so the lines below need no
    // null checks.
    const ConnectionSettings s = settings_ != nullptr ? *settings_ : ConnectionSettings{};
    for (QLineEdit* field : {serialPanelId_, tcpPanelId_, modemPanelId_})
        field->setText(s.panelIdentifier);
    computerId_->setText(s.computerIdentifier);
    server_->setText(s.serverAddress);
    lanbo_->setChecked(!s.relayServer);
    port_->setValue(s.serverPort);
    // Must come before the key is set, as a limit left from another system could cut a longer key.
    // The handler of lanbo_ does not do it here, because it returns early during loading.
    applyKeyLength();
    key_->setText(s.serverKey);
    telephone_->setText(s.telephoneNumber);
    externalModem_->setChecked(s.externalModem);
    doubleCall_->setChecked(s.doubleCall);
    rings_->setValue(s.rings);

    const std::span<const std::uint8_t> m(main_.modemPort.modemSettings);
    // The name is stored as a length byte followed by its characters, so the text begins one byte
    // further on.
    const std::size_t nameAt = kModemName - PortSettingsRecord::kLineSize;
    // The length byte can hold up to 255, but no more than 30 characters are read: a byte of 200
    // still gives 30, which keeps the text within its own field.
    const std::size_t nameLength = std::min<std::size_t>(m[nameAt], kModemNameMax);
    modemName_->setText(cp1250::decode(m.subspan(nameAt + 1, nameLength)));
    (modemByte(kDialling) == 1 ? tone_ : pulse_)->setChecked(true);
    exchangeSignals_->setChecked(modemByte(kExchangeSignals) != 0);
    speakerButton(modemByte(kSpeaker))->setChecked(true);
    // As with the other spin boxes, setValue brings the number into the box's range, and loading_
    // keeps that adjusted number out of the record.
    volume_->setValue(modemWord(kVolume));
    (modemByte(kAnswering) == 1 ? answerAuto_ : answerManual_)->setChecked(true);
    answerRings_->setValue(modemWord(kAnswerRings));
    for (QWidget* w : std::initializer_list<QWidget*>{pages_->widget(kSerialTab), pages_->widget(kTcpIpTab),
                                                      pages_->widget(kModemTab)})
        w->setEnabled(settings_ != nullptr);
    // Cleared only after the last widget is set; from here on, changes are the user's and are
    // written back.
    loading_ = false;
    updateCaption();
}

void ConnectionSettingsDialog::applyKeyLength()
{
    // A relay and a module take keys of different lengths. Without a system, the module's limit
    // applies.
    const bool relay = settings_ != nullptr && settings_->relayServer;
    key_->setMaxLength(relay ? ConnectionSettings::kRelayKeyLength : ConnectionSettings::kModuleKeyLength);
}

// Stores the identifier typed on one tab and copies it to the other two. The field being typed in
// is skipped, since setText would move its cursor.
void ConnectionSettingsDialog::setPanelIdentifier(const QString& text, QLineEdit* from)
{
    if (loading_ || settings_ == nullptr) return;
    settings_->panelIdentifier = text;
    // The three tabs show one identifier.
    for (QLineEdit* field : {serialPanelId_, tcpPanelId_, modemPanelId_}) {
        if (field != from) field->setText(text);
    }
}

void ConnectionSettingsDialog::clearPermissions()
{
    for (QPushButton* b : {serialPanelIdShow_, tcpPanelIdShow_, modemPanelIdShow_, computerIdShow_, keyShow_})
        b->setEnabled(false);
}

void ConnectionSettingsDialog::updatePermissions()
{
    // With no settings there are no values to judge, so the buttons are all switched off.
    if (settings_ == nullptr) {
        clearPermissions();
        return;
    }
    // The key is judged against the initial and default server keys from the main settings, while
    // the identifiers need only the operator and their own value.
    const bool key = ConnectionSettings::keyViewAllowed(user_, settings_->serverKey, main_.initialServerKey,
                                                        main_.defaultServerKey);
    const bool panel = ConnectionSettings::identifierViewAllowed(user_, settings_->panelIdentifier);
    const bool computer = ConnectionSettings::identifierViewAllowed(user_, settings_->computerIdentifier);
    keyShow_->setEnabled(key);
    // The three panel fields show the same identifier, so one answer serves for their buttons.
    for (QPushButton* b : {serialPanelIdShow_, tcpPanelIdShow_, modemPanelIdShow_})
        b->setEnabled(panel);
    computerIdShow_->setEnabled(computer);
}

void ConnectionSettingsDialog::storeSettings()
{
    // Without a system or a file path there is nothing to write, and OK simply closes the dialog.
    if (settings_ != nullptr && !dataFilePath_.isEmpty()) {
        QString error;
        if (!settings_->storeFile(dataFilePath_, &error)) {
            // Nothing was stored: the dialog stays open with the operator's entries.
            dialogs_.error(this, error);
            return;
        }
        // Copied only once the file is written, so a failed save does not change these two main
        // settings.
        main_.externalModem = settings_->externalModem;
        main_.doubleCall = settings_->doubleCall;
    }
    accept();
}

std::uint8_t ConnectionSettingsDialog::modemByte(std::size_t offset) const
{
    // The offset must be at least kLineSize; a smaller one would wrap round in the unsigned
    // subtraction and index far outside the settings.
    return main_.modemPort.modemSettings[offset - PortSettingsRecord::kLineSize];
}

void ConnectionSettingsDialog::setModemByte(std::size_t offset, std::uint8_t value)
{
    main_.modemPort.modemSettings[offset - PortSettingsRecord::kLineSize] = value;
}

int ConnectionSettingsDialog::modemWord(std::size_t offset) const
{
    // Low byte first: the bytes 0x03 and 0x01 give 0x0103, which is 259.
    return modemByte(offset) | (modemByte(offset + 1) << 8);
}

void ConnectionSettingsDialog::setModemWord(std::size_t offset, int value)
{
    // Splits the value the way modemWord joins it: 300 is 0x012C, stored as 0x2C and then 0x01.
    // Only the lowest 16 bits are kept.
    setModemByte(offset, static_cast<std::uint8_t>(value & 0xFF));
    setModemByte(offset + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

} // namespace tolvex
