#pragma once

#include "DialogServices.h"
#include "ConnectionSettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tolvex {

struct MainSettings;
class SettingsStore;

// The connection settings of one system: the RS-232, TCP/IP and modem tabs. Every change goes
// at once into the ConnectionSettings it is given (those of the systems dialog) or into the
// modem port record of the main settings; "&OK" stores the settings into the system's
// "Std.dat".
//
// The server key and the identifiers are masked. Each has a button that shows the field in
// clear only while it is held down, offered only where viewing is allowed (see
// ConnectionSettings::keyViewAllowed and identifierViewAllowed); the permissions are worked out
// when the dialog is shown and when its tab changes, and cleared when another system is chosen.
class ConnectionSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kSerialTab = 0;
    static constexpr int kTcpIpTab = 1;
    static constexpr int kModemTab = 2;
    static inline const QString kInitialCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ConnectionSettingsDialog", "TCP/IP / Modem"));
    static inline const QString kMaskedHint = QStringLiteral(
        QT_TRANSLATE_NOOP("tolvex::ConnectionSettingsDialog",
                          "Podgląd dostępny tylko po połączeniu z Altriną przy użyciu hasła serwisowego."));

    explicit ConnectionSettingsDialog(MainSettings& mainSettings, QWidget* parent = nullptr);
    ~ConnectionSettingsDialog() override;

    // The system the dialog edits: its data file, its display name (for the caption) and the
    // settings held for it. settings must outlive the dialog's use of it; null: nothing to edit.
    void setSystem(const QString& dataFilePath, const QString& displayName, ConnectionSettings* settings);
    // The logged-in user (-1 none) and whether working without connection.
    void setOperator(int user, bool offline);
    // Selects the tab and shows the dialog (the caller decides on modality).
    void openOnTab(int tab);
    // Shows every field again from the settings and the modem record.
    void reload();
    void clearPermissions();
    int user() const { return user_; }
    bool offline() const { return offline_; }

    // Where the dialog's place is kept (subkey "pos", value named after the caption, so each
    // system's dialog has its own); restored whenever the dialog is shown. Null: not kept.
    void setPositionStore(SettingsStore* store) { positionStore_ = store; }
    static inline const QString kPositionKey = QStringLiteral("pos");

    // Shows an error text; by default a message box. Tests replace it.
    // The boxes the dialog tells its errors through (by default the desktop's under its caption).
    void setDialogs(const DialogServices& dialogs) { dialogs_ = dialogs.completedWith(DialogServices::desktop()); }
    // "Szczegóły": the modem settings dialog, when the program has one.
    void setDetailsHandler(std::function<void()> handler);

    QTabWidget* pages() const { return pages_; }
    QLineEdit* serialPanelIdField() const { return serialPanelId_; }
    QPushButton* serialPanelIdButton() const { return serialPanelIdShow_; }
    QLineEdit* tcpPanelIdField() const { return tcpPanelId_; }
    QPushButton* tcpPanelIdButton() const { return tcpPanelIdShow_; }
    QLineEdit* serverField() const { return server_; }
    QCheckBox* lanboBox() const { return lanbo_; }
    QSpinBox* portField() const { return port_; }
    QLineEdit* keyField() const { return key_; }
    QPushButton* keyButton() const { return keyShow_; }
    QLineEdit* modemPanelIdField() const { return modemPanelId_; }
    QPushButton* modemPanelIdButton() const { return modemPanelIdShow_; }
    QLineEdit* computerIdField() const { return computerId_; }
    QPushButton* computerIdButton() const { return computerIdShow_; }
    QLineEdit* telephoneField() const { return telephone_; }
    QCheckBox* externalModemBox() const { return externalModem_; }
    QCheckBox* doubleCallBox() const { return doubleCall_; }
    QSpinBox* ringsField() const { return rings_; }
    QLineEdit* modemNameField() const { return modemName_; }
    QRadioButton* toneButton() const { return tone_; }
    QRadioButton* pulseButton() const { return pulse_; }
    QCheckBox* exchangeSignalsBox() const { return exchangeSignals_; }
    QRadioButton* speakerButton(int value) const;
    QSpinBox* volumeField() const { return volume_; }
    QRadioButton* answerAutoButton() const { return answerAuto_; }
    QRadioButton* answerManualButton() const { return answerManual_; }
    QSpinBox* answerRingsField() const { return answerRings_; }
    QPushButton* okButton() const { return ok_; }

    // The characters of a telephone number that dialling understands: digits, "," and the
    // letters W, D, E, F (upper-cased); everything else is dropped.
    static QString cleanTelephoneNumber(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A masked field with its hold-to-show button.
    struct MaskedField
    {
        QLineEdit* field = nullptr;
        QPushButton* button = nullptr;
    };
    // A labelled row of a form: the masked field and its hold-to-show button.
    MaskedField addMaskedRow(QFormLayout* form, QWidget* parent, const QString& label, int maxLength);
    void buildSerialTab();
    void buildTcpIpTab();
    void buildModemTab();
    void wire();
    void updatePermissions();
    void updateCaption();
    void storeSettings();
    void setPanelIdentifier(const QString& text, QLineEdit* from);
    void applyKeyLength();

    // The modem port record's bytes the modem tab edits.
    std::uint8_t modemByte(std::size_t offset) const;
    void setModemByte(std::size_t offset, std::uint8_t value);
    int modemWord(std::size_t offset) const;
    void setModemWord(std::size_t offset, int value);

    MainSettings& main_;
    SettingsStore* positionStore_ = nullptr;
    ConnectionSettings* settings_ = nullptr;
    QString dataFilePath_;
    QString displayName_;
    int user_ = -1;
    bool offline_ = false;
    bool loading_ = false;
    DialogServices dialogs_ = DialogServices::desktop();
    std::function<void()> showDetails_;

    QTabWidget* pages_ = nullptr;
    QLineEdit* serialPanelId_ = nullptr;
    QPushButton* serialPanelIdShow_ = nullptr;
    QLineEdit* tcpPanelId_ = nullptr;
    QPushButton* tcpPanelIdShow_ = nullptr;
    QLineEdit* server_ = nullptr;
    QCheckBox* lanbo_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* key_ = nullptr;
    QPushButton* keyShow_ = nullptr;
    QLineEdit* modemPanelId_ = nullptr;
    QPushButton* modemPanelIdShow_ = nullptr;
    QLineEdit* computerId_ = nullptr;
    QPushButton* computerIdShow_ = nullptr;
    QLineEdit* telephone_ = nullptr;
    QCheckBox* externalModem_ = nullptr;
    QCheckBox* doubleCall_ = nullptr;
    QSpinBox* rings_ = nullptr;
    QLineEdit* modemName_ = nullptr;
    QPushButton* details_ = nullptr;
    QRadioButton* tone_ = nullptr;
    QRadioButton* pulse_ = nullptr;
    QCheckBox* exchangeSignals_ = nullptr;
    QRadioButton* speakerOff_ = nullptr;
    QRadioButton* speakerAuto_ = nullptr;
    QRadioButton* speakerOn_ = nullptr;
    QSpinBox* volume_ = nullptr;
    QRadioButton* answerAuto_ = nullptr;
    QRadioButton* answerManual_ = nullptr;
    QSpinBox* answerRings_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace tolvex
