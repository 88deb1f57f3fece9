/*
 * Builds a narrow frameless window whose constructor creates the widgets and menus, and afterwards
 * only changes their state. User input goes out as signals: a menu's aboutToShow is forwarded
 * before it opens, so a listener can refresh the entries through applyMenuState or the rebuild
 * methods. Menu entries are also recorded in groups_, which updateSeparators reads after
 * visibility changes. Because groups_ is filled through its last element, the order of the
 * constructor's menu calls matters. Link pictures take a queued route, so several changes in one
 * burst cost at most one redraw.
 */
#include "MainBar.h"

#include "BarIcons.h"
#include "ProgramHelp.h"
#include "Translation.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

constexpr int kPictureSize = 33;
constexpr int kGaugeWidth = 14;
// The constant holds the source text, marked for the translation tools; it goes through
// translated() where it is shown.
const QString kLinkHint = QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MainBar", "Łączność"));

} // namespace

MainBar::MainBar(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(kCaption);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(212, 208, 200));
    setPalette(face);
    // The bar itself must be able to take the focus, because keyPressEvent handles F10 here; the
    // tool buttons refuse it in addButton.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 4);
    column->setSpacing(2);

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("Image1"));
    picture_->setPixmap(BarIcons::menuPicture(kPictureSize));
    picture_->setFixedSize(kPictureSize, kPictureSize);
    picture_->setToolTip(tr("Menu"));
    // The label has no click signal, so eventFilter turns a left press on it into opening the main
    // menu. The same is done for st2_ below.
    picture_->installEventFilter(this);
    column->addWidget(picture_, 0, Qt::AlignHCenter);

    // The icons must exist before the button is made, since it starts with linkIcons_[0]. That
    // matches the initial shownLinkImage_ of 0.
    for (std::size_t i = 0; i < linkIcons_.size(); ++i)
        linkIcons_[i] = BarIcons::linkImage(static_cast<int>(i));
    linkButton_ =
        addButton(QStringLiteral("ToolButtonCom"), translated("tolvex::MainBar", kLinkHint), linkIcons_[0]);
    column->addWidget(linkButton_, 0, Qt::AlignHCenter);
    st2_ = new QLabel(this);
    st2_->setObjectName(QStringLiteral("ST2"));
    st2_->setAlignment(Qt::AlignCenter);
    st2_->setFixedWidth(kWidth);
    QFont small = st2_->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setBold(true);
    st2_->setFont(small);
    st2_->installEventFilter(this);
    column->addWidget(st2_);

    systemStateButton_ = addButton(QStringLiteral("TB_Podgl_"), tr("Stan systemu"), BarIcons::systemState());
    keypadButton_ = addButton(QStringLiteral("ToolButtonMan"), tr("Manipulator"), BarIcons::keypad());
    eventsButton_ = addButton(QStringLiteral("ToolButtonZda"), tr("Zdarzenia"), BarIcons::events());
    usersButton_ = addButton(QStringLiteral("ToolBtnUsers"), tr("Użytkownicy"), BarIcons::users());
    toolButtonQuit_ = addButton(QStringLiteral("ToolButtonQuit"), tr("Przerwij"), BarIcons::abortReading());
    // There is nothing to abort yet; setProgress switches the button on and off.
    toolButtonQuit_->setEnabled(false);
    for (QToolButton* b : {systemStateButton_, keypadButton_, eventsButton_, usersButton_, toolButtonQuit_})
        column->addWidget(b, 0, Qt::AlignHCenter);

    progressPanel_ = new QWidget(this);
    progressPanel_->setObjectName(QStringLiteral("PanelProgress"));
    progressPanel_->setToolTip(tr("Postęp odczytu"));
    auto* progressLayout = new QVBoxLayout(progressPanel_);
    progressLayout->setContentsMargins(0, 4, 0, 4);
    gauge_ = new QProgressBar(progressPanel_);
    gauge_->setObjectName(QStringLiteral("Gauge"));
    gauge_->setOrientation(Qt::Vertical);
    gauge_->setTextVisible(false);
    gauge_->setFixedWidth(kGaugeWidth);
    gauge_->setMinimumHeight(120);
    progressLayout->addWidget(gauge_, 0, Qt::AlignHCenter);
    progressPanel_->hide();
    column->addWidget(progressPanel_, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // The link indicator's drop-down.
    linkDropDown_ = new QMenu(this);
    link_.settings = linkDropDown_->addAction(tr("TCP/IP, RS-232, Modem"));
    link_.switchOn = linkDropDown_->addAction(tr("Włącz"));
    link_.switchOff = linkDropDown_->addAction(tr("Wyłącz"));
    link_.settings->setProperty(ProgramHelp::kTopicProperty, 210);
    linkButton_->setMenu(linkDropDown_);
    linkButton_->setPopupMode(QToolButton::InstantPopup);
    // The menu's signal is connected straight to the bar's own signal, so listeners can update the
    // entries just before the menu appears.
    connect(linkDropDown_, &QMenu::aboutToShow, this, &MainBar::linkMenuAboutToShow);

    // The drop-downs open from the whole button; no arrow is squeezed into 25 pixels.
    const QString noArrow = QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }");
    linkButton_->setStyleSheet(noArrow);

    previewMenu_ = new QMenu(this);
    systemStateButton_->setMenu(previewMenu_);
    systemStateButton_->setPopupMode(QToolButton::InstantPopup);
    systemStateButton_->setStyleSheet(noArrow);
    connect(previewMenu_, &QMenu::aboutToShow, this, &MainBar::previewMenuAboutToShow);

    // The main menu, group by group.
    mainMenu_ = new QMenu(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    // Qt would otherwise hide leading, trailing and doubled separators by itself. With that off,
    // updateSeparators alone decides which ones show.
    mainMenu_->setSeparatorsCollapsible(false);
    connect(mainMenu_, &QMenu::aboutToShow, this, &MainBar::mainMenuAboutToShow);
    // addEntry and startGroup write to groups_.back(), so a first group has to exist before either
    // is called.
    groups_.push_back({});
    menu_.alarms = addEntry(mainMenu_, QStringLiteral("ALARMY1"), tr("ALARMY"), 201);
    menu_.troubles = addEntry(mainMenu_, QStringLiteral("AWARIE1"), tr("AWARIE"), 202);
    startGroup(mainMenu_);
    menu_.minimise = addEntry(mainMenu_, QStringLiteral("Minimalizuj1"), tr("Minimalizuj"), 207);
    menu_.keypad = addEntry(mainMenu_, QStringLiteral("Manipulator1"), tr("Manipulator"), 204);
    menu_.preview = new QMenu(tr("Podgląd obiektu"), mainMenu_);
    menu_.preview->setObjectName(QStringLiteral("Podglad1"));
    menu_.preview->menuAction()->setProperty(ProgramHelp::kTopicProperty, 203);
    menu_.preview->setProperty(ProgramHelp::kTopicProperty, 203);
    mainMenu_->addMenu(menu_.preview);
    // Submenus are not made by addEntry, so their menu action is put in the group by hand. Without
    // it the separator below would ignore a visible submenu.
    groups_.back().entries.push_back(menu_.preview->menuAction());
    menu_.events = addEntry(mainMenu_, QStringLiteral("ListaZdarzen1"), tr("Lista zdarzeń"), 303);
    menu_.users = addEntry(mainMenu_, QStringLiteral("Uzytkownicy1"), tr("Użytkownicy"), 340);
    startGroup(mainMenu_);
    menu_.connect = addEntry(mainMenu_, QStringLiteral("Polacz1"),
                             translated("tolvex::MenuRules", MenuRules::kConnect), 205);
    menu_.loginAgain = addEntry(mainMenu_, QStringLiteral("ZalogujPonownie1"), tr("Zaloguj ponownie"), 206);
    QFont bold = menu_.loginAgain->font();
    bold.setBold(true);
    menu_.loginAgain->setFont(bold); // the default entry
    startGroup(mainMenu_);
    menu_.configuration = new QMenu(tr("Konfiguracja"), mainMenu_);
    menu_.configuration->setObjectName(QStringLiteral("Konfiguracja1"));
    menu_.configuration->setSeparatorsCollapsible(false);
    mainMenu_->addMenu(menu_.configuration);
    groups_.back().entries.push_back(menu_.configuration->menuAction());
    startGroup(mainMenu_);
    menu_.exit = addEntry(mainMenu_, QStringLiteral("Wyjscie1"), tr("Wyjście"), 0);
    startGroup(mainMenu_);
    menu_.about = addEntry(mainMenu_, QStringLiteral("Oprogramie1"), tr("O programie"), 0);
    menu_.updateCheck = addEntry(mainMenu_, QStringLiteral("Aktualizacja1"), tr("Sprawdź aktualizację"), 0);
    menu_.diagnostics = addEntry(mainMenu_, QStringLiteral("Testy1"), tr("Testy"), 0);
    // The entry starts hidden, and the group it is in has no separator after it, so nothing else
    // needs adjusting.
    menu_.diagnostics->setVisible(false);

    QMenu* conf = menu_.configuration;
    // Starts a fresh group for the configuration submenu without adding a separator. The last main
    // menu group keeps a null separator, and from here on entries must belong to this submenu,
    // because groups_ does not record the menu.
    groups_.push_back({});
    menu_.hide =
        addEntry(conf, QStringLiteral("Ukryj1"), translated("tolvex::MenuRules", MenuRules::kHideBar), 208);
    menu_.stayOnTop = addEntry(conf, QStringLiteral("NaWierzchu1"), tr("Zawsze na wierzchu"), 209);
    menu_.stayOnTop->setCheckable(true);
    startGroup(conf);
    menu_.linkSettings = addEntry(conf, QStringLiteral("TcpIp1"), tr("TCP/IP, Modem/Telefon"), 210);
    menu_.service = new QMenu(tr("Serwis"), conf);
    menu_.service->setObjectName(QStringLiteral("Serwis1"));
    menu_.service->menuAction()->setProperty(ProgramHelp::kTopicProperty, 211);
    conf->addMenu(menu_.service);
    groups_.back().entries.push_back(menu_.service->menuAction());
    // The service entries are added directly and not through addEntry: this submenu has no
    // separators, and recording them would let them count for the group in the menu above.
    menu_.options = menu_.service->addAction(tr("Opcje"));
    menu_.options->setObjectName(QStringLiteral("Opcje1"));
    menu_.options->setProperty(ProgramHelp::kTopicProperty, 211);
    menu_.savePositions = menu_.service->addAction(tr("Zapisz rozmiary/położenie"));
    menu_.savePositions->setObjectName(QStringLiteral("ZapiszPolozenie1"));
    startGroup(conf);
    menu_.maps = addEntry(conf, QStringLiteral("Mapy1"), tr("Mapy"), 212);
    menu_.names =
        addEntry(conf, QStringLiteral("Nazwy1"), translated("tolvex::MenuRules", MenuRules::kNames), 213);
    startGroup(conf);
    menu_.exportMaps = addEntry(conf, QStringLiteral("Exportuj1"), tr("Exportuj mapy"), 214);
    menu_.importMaps = addEntry(conf, QStringLiteral("Importuj1"), tr("Importuj mapy"), 215);
    startGroup(conf);
    menu_.konfigoImport =
        addEntry(conf, QStringLiteral("Wczytaj1"), tr("Wczytaj dane programu Konfigo"), 216);

    // Empty lists give both menus their single disabled entry until the real map names are
    // supplied.
    rebuildMapSubmenu({});
    rebuildPreviewMenu(false, {});

    // The available geometry leaves out areas reserved by the desktop, such as a task bar. Without
    // a primary screen the position is left to the system.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().topLeft());
}

MainBar::~MainBar() = default;

QToolButton* MainBar::addButton(const QString& name, const QString& hint, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(icon);
    button->setIconSize(QSize(20, 20));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// The entry joins the most recent group, whatever menu is passed, so calls must follow the order
// of the menu. A help topic of 0 means none, and the property is then left unset.
QAction* MainBar::addEntry(QMenu* menu, const QString& name, const QString& caption, int helpTopic)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (helpTopic > 0) action->setProperty(ProgramHelp::kTopicProperty, helpTopic);
    groups_.back().entries.push_back(action);
    return action;
}

// Closes the current group with a separator and opens the next one. For example, "ALARMY" and
// "AWARIE" share the first group, and its separator is the line above "Minimalizuj".
void MainBar::startGroup(QMenu* menu)
{
    groups_.back().separator = menu->addSeparator();
    groups_.push_back({});
}

void MainBar::updateSeparators()
{
    // Must run after every change to the visibility of grouped entries. With both "ALARMY" and
    // "AWARIE" hidden the first separator goes too; one of them visible is enough to keep it. The
    // last group of each menu has no separator and is skipped.
    for (const Group& group : groups_) {
        if (group.separator == nullptr) continue;
        bool any = false;
        for (const QAction* entry : group.entries)
            any = any || entry->isVisible();
        group.separator->setVisible(any);
    }
}

void MainBar::popupMainMenu(const QPoint& globalPos)
{
    mainMenu_->popup(globalPos);
}

void MainBar::setLinkImage(int image)
{
    // linkImage_ starts at -1 while the button already shows picture 0, so a first call with 0 is
    // queued, but showLinkImage then finds nothing to draw.
    if (image == linkImage_) return;
    linkImage_ = image;
    // Messages arrive in bursts and each one flips the picture: the button is drawn once the
    // burst has been taken, with the picture it leaves, and not at all when that picture is
    // already on it.
    if (linkIconPending_) return;
    linkIconPending_ = true;
    QMetaObject::invokeMethod(this, &MainBar::showLinkImage, Qt::QueuedConnection);
}

void MainBar::showLinkImage()
{
    // Cleared before the early return; if it stayed set, setLinkImage would never queue another
    // update. A burst of 1 and then 0 on a button showing 0 ends at the next line.
    linkIconPending_ = false;
    if (linkImage_ == shownLinkImage_) return;
    shownLinkImage_ = linkImage_;
    const auto index = static_cast<std::size_t>(linkImage_);
    // A negative number becomes a huge index in the conversion, so it fails the size test like any
    // number above 2 and the icon is requested from BarIcons instead of the array.
    linkButton_->setIcon(index < linkIcons_.size() ? linkIcons_[index] : BarIcons::linkImage(linkImage_));
}

void MainBar::setSystemStatePicture(BarIcons::SystemStatePicture picture)
{
    if (picture == systemStatePicture_) return;
    systemStatePicture_ = picture;
    const auto index = static_cast<std::size_t>(picture);
    // Each icon is created on first use and kept, so a blinking picture swaps ready icons. The
    // enumerator's value is the array index and must stay below 3.
    if (systemStateIcons_[index].isNull()) systemStateIcons_[index] = BarIcons::systemState(picture);
    systemStateButton_->setIcon(systemStateIcons_[index]);
}

void MainBar::setLinkName(const QString& text)
{
    if (st2_->text() != text) st2_->setText(text);
}

void MainBar::setLinkHint(const QString& text)
{
    // An empty text restores the default hint instead of removing the tooltip.
    linkButton_->setToolTip(text.isEmpty() ? translated("tolvex::MainBar", kLinkHint) : text);
}

void MainBar::setBarHint(const QString& text)
{
    hint_ = text;
    setToolTip(text);
}

// A coarse switch for all these entries at once. The enabled state of the "Użytkownicy" entry is
// not touched here; applyRights sets it. Since both methods write the same visibility flags, the
// later call wins.
void MainBar::enableSystemEntries(bool on)
{
    for (QAction* entry : {menu_.users, menu_.preview->menuAction(), menu_.events, menu_.maps})
        entry->setVisible(on);
    for (QToolButton* button : {usersButton_, systemStateButton_, keypadButton_, eventsButton_})
        button->setEnabled(on);
    menu_.names->setEnabled(on);
    menu_.keypad->setEnabled(on);
    menu_.maps->setEnabled(on);
    updateSeparators();
}

void MainBar::applyRights(const MenuRules::RightsState& r)
{
    menu_.users->setVisible(r.usersVisible);
    menu_.users->setEnabled(r.usersEnabled);
    usersButton_->setEnabled(r.usersButton);
    // The system preview, keypad and names need no particular right, so they are turned on
    // whatever r holds.
    systemStateButton_->setEnabled(true);
    menu_.preview->menuAction()->setVisible(true);
    menu_.events->setVisible(r.eventsVisible);
    eventsButton_->setEnabled(r.eventsButton);
    menu_.maps->setVisible(r.mapsVisible);
    menu_.maps->setEnabled(r.mapsEnabled);
    menu_.keypad->setEnabled(true);
    menu_.names->setEnabled(true);
    keypadButton_->setEnabled(true);
    updateSeparators();
}

// Sets visibility and captions only, never the enabled state, so it can run each time the menu
// opens without undoing applyRights there. The visibility of "Mapy" is written by both, and the
// last call decides.
void MainBar::applyMenuState(const MenuRules::MenuState& s)
{
    menu_.alarms->setVisible(s.alarms);
    menu_.troubles->setVisible(s.troubles);
    menu_.loginAgain->setVisible(s.loginAgain);
    menu_.connect->setVisible(s.connect);
    menu_.connect->setText(translated("tolvex::MenuRules", s.connectCaption));
    menu_.service->menuAction()->setVisible(s.service);
    menu_.maps->setVisible(s.maps);
    menu_.exportMaps->setVisible(s.mapExportImport);
    menu_.importMaps->setVisible(s.mapExportImport);
    menu_.konfigoImport->setVisible(s.konfigoImport);
    menu_.names->setText(translated("tolvex::MenuRules", s.namesCaption));
    menu_.hide->setText(translated("tolvex::MenuRules", s.hideCaption));
    updateSeparators();
}

void MainBar::setExclusive(bool on)
{
    menu_.minimise->setEnabled(!on);
    menu_.hide->setEnabled(!on);
    // The check mark is set before the entry is locked, and setStayOnTop below reads it. Leaving
    // exclusive mode unlocks the entry but keeps the mark, so the bar remains on top until it is
    // unchecked.
    if (on) menu_.stayOnTop->setChecked(true);
    menu_.stayOnTop->setEnabled(!on);
    setStayOnTop(menu_.stayOnTop->isChecked());
}

void MainBar::setStayOnTop(bool on)
{
    // Setting a flag hides the window, so an unchanged state is skipped once the native window
    // exists, which avoids needless flicker.
    if (testAttribute(Qt::WA_WState_Created) && windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show(); // changing the flags hides a window
}

void MainBar::fillMapEntries(QMenu* menu, const QStringList& mapNames)
{
    if (mapNames.isEmpty()) {
        menu->addAction(translated("tolvex::MainBar", kNoMap))->setEnabled(false);
        return;
    }
    // The index is captured by value and counts maps, not menu positions: with "ALARMY" and its
    // separator on top, the first map still reports 0.
    for (int i = 0; i < mapNames.size(); ++i)
        connect(menu->addAction(mapNames.at(i)), &QAction::triggered, this,
                [this, i] { Q_EMIT mapChosen(i); });
}

void MainBar::rebuildPreviewMenu(bool alarmsListed, const QStringList& mapNames)
{
    // Clearing deletes the actions the menu owns, and their connections go with them, so repeated
    // rebuilds do not pile up signals.
    previewMenu_->clear();
    if (alarmsListed) {
        QAction* alarms = previewMenu_->addAction(tr("ALARMY"));
        QFont bold = alarms->font();
        bold.setBold(true);
        alarms->setFont(bold);
        connect(alarms, &QAction::triggered, this, &MainBar::alarmsChosen);
        previewMenu_->addSeparator();
    }
    fillMapEntries(previewMenu_, mapNames);
}

void MainBar::rebuildMapSubmenu(const QStringList& mapNames)
{
    menu_.preview->clear();
    fillMapEntries(menu_.preview, mapNames);
}

void MainBar::setProgress(bool visible, int maximum, int position, const QString& hint, bool abortEnabled)
{
    // A range of 0 to 0 would turn the gauge into a busy indicator, hence the minimum of 1. The
    // maximum goes first because setValue ignores values outside the range. Position 55 of 40
    // shows as 40; position 5 with maximum 0 shows as 1 of 1.
    gauge_->setMaximum(std::max(1, maximum));
    gauge_->setValue(std::clamp(position, 0, std::max(1, maximum)));
    gauge_->setToolTip(hint);
    progressPanel_->setVisible(visible);
    toolButtonQuit_->setEnabled(abortEnabled);
}

// Returning true consumes the press, so a left click on the picture or link name does not reach
// mousePressEvent and start a drag. Everything else passes on.
bool MainBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == picture_) {
            popupMainMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        if (watched == st2_) {
            Q_EMIT linkNameClicked();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    dragging_ = true;
    // Keeps the distance from the window corner to the pointer. Pressed at (20, 100) with the bar
    // at (0, 0), a move to (120, 150) puts the bar at (100, 50).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void MainBar::mouseMoveEvent(QMouseEvent* event)
{
    // The button state is checked as well, so a release that never arrived does not leave the bar
    // following the pointer.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - dragOffset_);
}

void MainBar::mouseReleaseEvent(QMouseEvent* event)
{
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void MainBar::keyPressEvent(QKeyEvent* event)
{
    // Only plain F10 counts; combinations such as Shift+F10 go to the base class.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::NoModifier) {
        popupMainMenu(picture_->mapToGlobal(kF10MenuPoint));
        return;
    }
    QWidget::keyPressEvent(event);
}

void MainBar::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open; whoever receives closeRequested has to end the
    // program by other means.
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace tolvex
