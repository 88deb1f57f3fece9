#pragma once

#include "BarIcons.h"
#include "MenuRules.h"

#include <QIcon>
#include <QPoint>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace tolvex {

// The program's main window: a narrow frameless bar at the left edge of the screen with the
// picture that opens the main menu, the link indicator with the link kind under it, the tool
// buttons and the reading progress gauge. It only shows and reports; the program decides what
// each entry does.
class MainBar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 33;
    static constexpr int kHeight = 530;
    static constexpr int kButtonSize = 25;
    static inline const QString kCaption = QStringLiteral("Tolvex");
    // The point within the picture where F10 opens the menu.
    static constexpr QPoint kF10MenuPoint{10, 10};

    // The entries of the main menu, in their order.
    struct MainMenu
    {
        QAction* alarms = nullptr;        // "ALARMY"
        QAction* troubles = nullptr;      // "AWARIE"
        QAction* minimise = nullptr;      // "Minimalizuj"
        QAction* keypad = nullptr;        // "Manipulator"
        QMenu* preview = nullptr;         // "Podgląd obiektu"
        QAction* events = nullptr;        // "Lista zdarzeń"
        QAction* users = nullptr;         // "Użytkownicy"
        QAction* connect = nullptr;       // "Połącz..." / "Połącz ponownie..."
        QAction* loginAgain = nullptr;    // "Zaloguj ponownie"
        QMenu* configuration = nullptr;   // "Konfiguracja"
        QAction* hide = nullptr;          //   "Ukryj" / "Ukryj pasek programu" / "Pokaż pasek programu"
        QAction* stayOnTop = nullptr;     //   "Zawsze na wierzchu"
        QAction* linkSettings = nullptr;  //   "TCP/IP, Modem/Telefon"
        QMenu* service = nullptr;         //   "Serwis"
        QAction* options = nullptr;       //     "Opcje"
        QAction* savePositions = nullptr; //     "Zapisz rozmiary/położenie"
        QAction* maps = nullptr;          //   "Mapy"
        QAction* names = nullptr;         //   "Nazwy" / "&Odczytaj konfigurację"
        QAction* exportMaps = nullptr;    //   "Exportuj mapy"
        QAction* importMaps = nullptr;    //   "Importuj mapy"
        QAction* konfigoImport = nullptr; //   "Wczytaj dane programu Konfigo"
        QAction* exit = nullptr;          // "Wyjście"
        QAction* about = nullptr;         // "O programie"
        QAction* updateCheck = nullptr;   // "Sprawdź aktualizację"
        QAction* diagnostics = nullptr;   // "Testy"
    };

    // The drop-down of the link indicator.
    struct LinkMenu
    {
        QAction* settings = nullptr;  // "TCP/IP, RS-232, Modem"
        QAction* switchOn = nullptr;  // "Włącz"
        QAction* switchOff = nullptr; // "Wyłącz"
    };

    static inline const QString kNoMap = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MainBar", " Mapa: BRAK"));

    explicit MainBar(QWidget* parent = nullptr);
    ~MainBar() override;

    const MainMenu& menu() const { return menu_; }
    const LinkMenu& linkMenu() const { return link_; }
    QMenu* mainMenu() const { return mainMenu_; }
    QMenu* previewMenu() const { return previewMenu_; }
    QLabel* picture() const { return picture_; }
    QToolButton* toolButtonCom() const { return linkButton_; }
    QLabel* st2() const { return st2_; }
    QToolButton* tbPodgl() const { return systemStateButton_; }
    // The picture on "Stan systemu" (drawn only when it changes: the alarm blinks it 4 times a
    // second).
    void setSystemStatePicture(BarIcons::SystemStatePicture picture);
    BarIcons::SystemStatePicture systemStatePicture() const { return systemStatePicture_; }
    QToolButton* toolButtonMan() const { return keypadButton_; }
    QToolButton* toolButtonZda() const { return eventsButton_; }
    QToolButton* toolBtnUsers() const { return usersButton_; }
    QToolButton* toolButtonQuit() const { return toolButtonQuit_; }
    QWidget* progressPanel() const { return progressPanel_; }
    QProgressBar* gauge() const { return gauge_; }

    // Opens the main menu at a point on the screen.
    void popupMainMenu(const QPoint& globalPos);

    void setLinkImage(int image);
    int linkImage() const { return linkImage_; }
    // The link kind under the indicator; rewritten only when it changes.
    void setLinkName(const QString& text);
    void setLinkHint(const QString& text);
    // The bar's hint (also the tray's).
    void setBarHint(const QString& text);
    QString barHint() const { return hint_; }

    // "Użytkownicy", "Podgląd obiektu", "Lista zdarzeń", "Mapy" shown, and the buttons and
    // entries that work on an open system enabled, or all of them off.
    void enableSystemEntries(bool on);
    void applyRights(const MenuRules::RightsState& rights);
    void applyMenuState(const MenuRules::MenuState& state);
    // Exclusive mode: the bar stays on top and cannot be minimised or hidden.
    void setExclusive(bool on);
    void setStayOnTop(bool on);

    // The "Stan systemu" drop-down and the "Podgląd obiektu" submenu: "ALARMY" first while
    // alarms are listed, then one entry per map window; without maps a single disabled entry.
    void rebuildPreviewMenu(bool alarmsListed, const QStringList& mapNames);
    void rebuildMapSubmenu(const QStringList& mapNames);

    // The reading progress: the panel with its vertical gauge and the "Przerwij" button.
    void setProgress(bool visible, int maximum, int position, const QString& hint, bool abortEnabled);

    // A separator stays visible only while an entry of the group before it is visible.
    void updateSeparators();

Q_SIGNALS:
    void mainMenuAboutToShow();
    void linkMenuAboutToShow();
    void previewMenuAboutToShow();
    void alarmsChosen();
    // A map window chosen in a drop-down, by its index in the list of map windows.
    void mapChosen(int index);
    void linkNameClicked();
    // The window manager (or Alt+F4) asked to close the bar: the program decides.
    void closeRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& hint, const QIcon& icon);
    QAction* addEntry(QMenu* menu, const QString& name, const QString& caption, int helpTopic);
    void startGroup(QMenu* menu);
    void fillMapEntries(QMenu* menu, const QStringList& mapNames);
    void showLinkImage();

    MainMenu menu_;
    LinkMenu link_;
    QMenu* mainMenu_ = nullptr;
    QMenu* linkDropDown_ = nullptr;
    QMenu* previewMenu_ = nullptr;
    BarIcons::SystemStatePicture systemStatePicture_ = BarIcons::SystemStatePicture::Normal;
    std::array<QIcon, 3> systemStateIcons_;
    QLabel* picture_ = nullptr;
    QToolButton* linkButton_ = nullptr;
    QLabel* st2_ = nullptr;
    QToolButton* systemStateButton_ = nullptr;
    QToolButton* keypadButton_ = nullptr;
    QToolButton* eventsButton_ = nullptr;
    QToolButton* usersButton_ = nullptr;
    QToolButton* toolButtonQuit_ = nullptr;
    QWidget* progressPanel_ = nullptr;
    QProgressBar* gauge_ = nullptr;

    // Each separator with the group of entries before it.
    struct Group
    {
        std::vector<QAction*> entries;
        QAction* separator = nullptr;
    };
    std::vector<Group> groups_;

    QString hint_;
    int linkImage_ = -1;
    // The link button's pictures, drawn once: the picture changes with every message received.
    std::array<QIcon, 3> linkIcons_;
    // The picture on the link button, and whether a new one waits to be put there.
    int shownLinkImage_ = 0;
    bool linkIconPending_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

} // namespace tolvex
