#pragma once

#include "CardTeaching.h"
#include "DialogServices.h"

#include <QIcon>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tolvex {

class CardProtocol;
class SystemModel;
class TimerService;
class UserTable;

// The card window "TFormPxDl": teaches the panel a proximity card ("Karta") or a Dallas key
// ("Dallas") for the user on display in the user window, from a reader of the panel or as a
// typed number, and deletes it. One instance for the whole run; not modal, it stays on top. The
// step machine (CardTeaching) does the work; the window shows its messages and binds the
// buttons. Closing the window abandons whatever is under way.
class CardWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCardCodeDigits = 10;
    static constexpr int kKeyCodeDigits = 12;
    static inline const QString kOwnedMark = QStringLiteral("**********");

    // What the window needs of the user window and the program.
    struct Hooks
    {
        // The user on display in the user window.
        std::function<int()> displayedUser;
        // "Poprzedni" / "Następny": whether a user number has an entry in the user window's tree,
        // and selecting one there (the user window then calls displayedUserChanged).
        std::function<bool(int user)> hasTreeEntry;
        std::function<void(int user)> selectUser;
        // The user window's tree shows ownership in its pictures.
        std::function<void()> redrawTree;
        // The operator's password: the password window's remember box, clearing it, and asking
        // for the password (nothing when cancelled).
        std::function<bool()> rememberTicked;
        std::function<void()> clearRemember;
        std::function<std::optional<QString>()> askPassword;
        // The picture of the user window's "Karta" (kind 11) or "Dallas" (10) button.
        std::function<QIcon(int kind)> addButtonIcon;
        // Message boxes (information, error; a warning shows as an error box) and the beep.
        DialogServices dialogs;
    };

    CardWindow(CardProtocol& protocol, SystemModel& model, UserTable& users, TimerService& timers,
               QWidget* parent = nullptr);
    ~CardWindow() override;

    void setHooks(Hooks hooks);

    // Shows the window for proximity cards (kProximityCards) or Dallas keys (kDallasKeys).
    void showFor(int kind);
    // The user window shows another user.
    void displayedUserChanged();

    CardTeaching& teaching() { return teaching_; }
    QLabel* messageLabel() const { return message_; }
    QLineEdit* codeField() const { return code_; }
    QComboBox* readerList() const { return readers_; }
    QRadioButton* fromReaderButton() const { return fromReader_; }
    QRadioButton* typedCodeButton() const { return typed_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* removeButton() const { return remove_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    QPushButton* closeButton() const { return close_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int displayed() const;
    int readerDevice() const;
    void showUser();
    void fillReaders();
    void setControls(bool idle, bool removable);
    void setCodeColour(CardTeaching::CodeColour colour);
    void stepUser(bool forward);
    QWidget* boxParent();

    SystemModel& model_;
    UserTable& users_;
    CardTeaching teaching_;
    Hooks hooks_;
    QLabel* message_ = nullptr;
    QLineEdit* code_ = nullptr;
    QComboBox* readers_ = nullptr;
    QRadioButton* fromReader_ = nullptr;
    QRadioButton* typed_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* previous_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* close_ = nullptr;
    // The user the window shows (the caption and the code field are his).
    int shownUser_ = -1;
};

} // namespace tolvex
