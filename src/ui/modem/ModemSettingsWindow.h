#pragma once

#include "DialogServices.h"
#include "ModemCatalog.h"
#include "PortSettingsRecord.h"
#include "Translation.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tolvex {

// The modem settings window "Modem": the modem's port, the model from the modem list
// "modem.ini", its reset command, the two initialisation strings (each sent after "AT"), the
// speed and the ISDN flag. The model's fields are locked until "&Zmien" turns the model list
// into an editable name; choosing a model loads its section. "OK" stores an edited model under
// its name and copies the window into the modem port record; "Testuj" hands a temporary record
// made from the window to the program, which initialises the modem with it.
class ModemSettingsWindow : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::ModemSettingsWindow", "Modem"));

    // record: the modem port record the window edits (the main settings' "ModemRS"); it and the
    // catalog must outlive the window.
    ModemSettingsWindow(ModemCatalog& catalog, PortSettingsRecord& record, QWidget* parent = nullptr);
    ~ModemSettingsWindow() override;

    void setDialogs(const DialogServices& dialogs)
    {
        dialogs_ = dialogs.completedWith(DialogServices::desktop());
    }
    // The serial ports to offer; by default the port map's names and the detected adapters.
    void setPortsProvider(std::function<QStringList()> provider) { ports_ = std::move(provider); }
    // "Testuj": runs the modem's initialisation with the given record; without a handler the
    // button is disabled.
    void setTestHandler(std::function<void(const PortSettingsRecord&)> handler);

    // Fills the window from "modem.ini" (its maker's section written first) and the record, as
    // each showing does.
    void prepare();
    // The record "Testuj" hands over: the window's modem on 8 data bits, no parity, 1 stop bit,
    // DTR on, RTS off, the speaker on auto at volume 1; tone dialling and the exchange-tone check
    // as the record has them.
    PortSettingsRecord testRecord() const;

    QComboBox* portBox() const { return port_; }
    QComboBox* modelBox() const { return model_; }
    QLineEdit* resetField() const { return reset_; }
    QLineEdit* init1Field() const { return init1_; }
    QLineEdit* init2Field() const { return init2_; }
    QComboBox* baudBox() const { return baud_; }
    QCheckBox* isdnBox() const { return isdn_; }
    QPushButton* changeButton() const { return change_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* okButton() const { return ok_; }
    bool editing() const { return editing_; }

Q_SIGNALS:
    // "OK" copied the window into the record.
    void recordChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showModel(const ModemModel& model);
    ModemModel shownModel() const;
    void setEditing(bool on);
    void takeOk();

    ModemCatalog& catalog_;
    PortSettingsRecord& record_;
    DialogServices dialogs_ = DialogServices::desktop(translated("tolvex::ModemSettingsWindow", kCaption));
    std::function<QStringList()> ports_;
    std::function<void(const PortSettingsRecord&)> testHandler_;
    bool editing_ = false;

    QComboBox* port_ = nullptr;
    QComboBox* model_ = nullptr;
    QLineEdit* reset_ = nullptr;
    QLineEdit* init1_ = nullptr;
    QLineEdit* init2_ = nullptr;
    QComboBox* baud_ = nullptr;
    QCheckBox* isdn_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* test_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tolvex
