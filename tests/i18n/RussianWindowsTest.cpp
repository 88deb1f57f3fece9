// The program in Russian: with the translator made from translations/tolvex_ru.ts installed (as
// the program installs it at start when its language switch says so) the windows, the bar, its
// menus and the messages are Russian, the Russian event-text library's descriptions are read in
// their code page and the event list draws them in a font with Cyrillic letters; without the
// translator the same windows are Polish again.
#include "ProgramFixture.h"

#include "DiagnosticsLog.h"
#include "EventArchive.h"
#include "EventListRows.h"
#include "EventListWindow.h"
#include "EventReader.h"
#include "EventTextLibrary.h"
#include "FakeLinkPort.h"
#include "LinkSession.h"
#include "MainBar.h"
#include "ModemCallWindow.h"
#include "ModemDialogue.h"
#include "ModemSettings.h"
#include "SystemModel.h"
#include "TimerService.h"
#include "Translation.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace tolvex {
namespace {

using testing_program::ProgramFixture;

// The Russian translation installed for as long as it lives.
class RussianTranslation
{
public:
    RussianTranslation()
    {
        loaded_ = translator_.load(QStringLiteral(TOLVEX_QM_FILE));
        if (loaded_) QCoreApplication::installTranslator(&translator_);
    }
    ~RussianTranslation() { QCoreApplication::removeTranslator(&translator_); }
    RussianTranslation(const RussianTranslation&) = delete;
    RussianTranslation& operator=(const RussianTranslation&) = delete;

    bool loaded() const { return loaded_; }

private:
    QTranslator translator_;
    bool loaded_ = false;
};

QStringList buttonTexts(const QWidget& window)
{
    QStringList texts;
    for (const QPushButton* b : window.findChildren<QPushButton*>())
        texts << b->text();
    return texts;
}

class RussianProgram : public ProgramFixture
{
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(russian_.loaded()) << TOLVEX_QM_FILE;
    }

private:
    RussianTranslation russian_;
};

TEST_F(RussianProgram, WindowsBarMenusDialogsAndMessagesAreRussian)
{
    EXPECT_EQ(programLanguage(), QStringLiteral("RU"));
    addSystem(QStringLiteral("Biuro"), QStringLiteral("Biuro Kowalskich"));
    writeSettings([this](SettingsStore& s) {
        s.writeText(QStringLiteral("ports"), QStringLiteral("COM5"),
                    dir.filePath(QStringLiteral("no-such-port")));
    });
    Program& p = makeProgram();

    const std::pair<const char*, const char*> captions[] = {
        {"TFormTesty", "Тесты"},
        {"TFormKonf", "TCP/IP / Модем"},
        {"TFormEvents", "Список событий : все события"},
        {"TFormEventSort", "Выбор"},
        {"TFormUser", "Пользователи"},
        {"TFormWeProp", "Зона "},
        {"TFormOpcSerw", "Сервис Tolvex"},
        {"TForm2", "Сохранение..."},
        {"TFormModProc", "Инициализация модема"},
        {"TFormModem", "Модем"},
        {"TFormPol", "Tolvex - подключение"},
        {"TForm3", "Состояние клиента TCP/IP"},
        {"TFormPxDl", "Карта доступа"},
    };
    for (const auto& [name, caption] : captions)
        EXPECT_EQ(p.window(QString::fromLatin1(name))->windowTitle(), QString::fromUtf8(caption)) << name;

    const MainBar& bar = p.bar();
    const MainBar::MainMenu& menu = bar.menu();
    const std::pair<const QAction*, const char*> entries[] = {
        {menu.alarms, "ТРЕВОГИ"},
        {menu.troubles, "НЕИСПРАВНОСТИ"},
        {menu.keypad, "Клавиатура"},
        {menu.preview->menuAction(), "Просмотр объекта"},
        {menu.events, "Список событий"},
        {menu.users, "Пользователи"},
        {menu.loginAgain, "Войти заново"},
        {menu.configuration->menuAction(), "Конфигурация"},
        {menu.stayOnTop, "Всегда наверху"},
        {menu.service->menuAction(), "Сервис"},
        {menu.konfigoImport, "Загрузить данные программы Konfigo"},
        {menu.exit, "Выход"},
        {menu.about, "О программе"},
        {menu.updateCheck, "Проверить обновление"},
    };
    for (const auto& [action, text] : entries)
        EXPECT_EQ(action->text(), QString::fromUtf8(text));
    EXPECT_EQ(bar.toolButtonMan()->toolTip(), QStringLiteral("Клавиатура"));
    EXPECT_EQ(bar.toolButtonZda()->toolTip(), QStringLiteral("События"));
    EXPECT_EQ(bar.previewMenu()->actions().first()->text(), QStringLiteral(" Карта: НЕТ"));

    // A dialog: the systems dialog with its buttons and its list of connections.
    throughSplash();
    ASSERT_TRUE(p.systemsDialog().isVisible());
    const QStringList buttons = buttonTexts(p.systemsDialog());
    for (const char* text : {"Конфигурация", "Пуск", "Закрыть"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(text)))
            << text << " in " << buttons.join('|').toStdString();

    // A message box: the port the connection asks for is missing.
    EXPECT_FALSE(startFromDialog(QStringLiteral("COM5"), QStringLiteral("Biuro")));
    EXPECT_EQ(errors, QStringList{QStringLiteral("Порт COM5 недоступен или уже используется. ")});

    // The captions the menu's rules choose as it opens.
    ASSERT_TRUE(startFromDialog(SystemsCatalog::kOfflineEntry, QStringLiteral("Biuro")));
    ticks(2);
    Q_EMIT bar.mainMenu()->aboutToShow();
    EXPECT_EQ(menu.connect->text(), QStringLiteral("Подключить заново..."));
    EXPECT_EQ(menu.names->text(), QStringLiteral("Названия"));
    EXPECT_EQ(menu.hide->text(), QStringLiteral("Скрыть панель программы"));
}

// Nothing translated is kept past the translator: a program made after it is gone is Polish.
TEST_F(ProgramFixture, WithoutTheTranslatorTheSameWindowsArePolish)
{
    {
        const RussianTranslation russian;
        ASSERT_TRUE(russian.loaded());
        EXPECT_EQ(makeProgram().bar().menu().alarms->text(), QStringLiteral("ТРЕВОГИ"));
        program.reset();
    }
    EXPECT_EQ(programLanguage(), QStringLiteral("PL"));
    Program& p = makeProgram();
    EXPECT_EQ(p.bar().menu().alarms->text(), QStringLiteral("ALARMY"));
    EXPECT_EQ(p.window(QStringLiteral("TFormPol"))->windowTitle(), QStringLiteral("Tolvex - połącz"));
    EXPECT_EQ(p.window(QStringLiteral("TFormEvents"))->windowTitle(),
              QStringLiteral("Lista zdarzeń : wszystkie zdarzenia"));
    EXPECT_EQ(p.bar().toolButtonMan()->toolTip(), QStringLiteral("Manipulator"));
}

// The modem dialogue decides the modem window's texts and writes its lines to the diagnostics log
// too: the window shows them in Russian, the log keeps them Polish.
TEST(RussianModemWindow, ShowsTheDialogueInRussianWhileTheLogKeepsPolish)
{
    const RussianTranslation russian;
    ASSERT_TRUE(russian.loaded());
    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    ModemDialogue dialogue{session, timers, log, ModemDialogue::Hooks{}};
    ModemCallWindow window{dialogue};
    dialogue.setView(&window);
    QStringList boxes;
    DialogServices dialogs;
    dialogs.information = [&boxes](QWidget*, const QString& text) { boxes << text; };
    dialogs.error = dialogs.information;
    window.setDialogs(dialogs);

    ModemSettings modem;
    modem.modelName = QStringLiteral("Testowy");
    PortSettingsRecord record;
    record.setPortName(QStringLiteral("COM2"));
    modem.applyTo(record);
    session.setModemPort(record);
    session.useModemLink();
    ASSERT_TRUE(session.openModemPort(false));
    dialogue.begin(session.modemPort(), false);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Инициализация модема"));
    EXPECT_EQ(window.label()->text(), QStringLiteral("МОДЕМ: Testowy на COM2"));
    EXPECT_EQ(window.closeButton()->text(), QStringLiteral("&Закрыть"));
    EXPECT_EQ(window.button(ModemCallView::Button::Connect)->text(), QStringLiteral("Позвонить"));
    dialogue.dial();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Модем не готов.")});

    // The modem never answers its reset: the window says so in Russian, the log in Polish.
    timers.advanceBy(10 * ModemDialogue::kCommandMs);
    EXPECT_EQ(window.lines().last(), QStringLiteral("*** МОДЕМ НЕ ОТВЕЧАЕТ ***"));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("MODEM: *** MODEM NIE ODPOWIADA ***")))
        << log.lines().join('|').toStdString();
}

struct ArchiveHost : EventReaderHost
{
    QString path;
    QString archivePath() const override { return path; }
};

TEST(RussianEventList, DescriptionsOfTheRussianLibraryAreShownInACyrillicFont)
{
    const RussianTranslation russian;
    ASSERT_TRUE(russian.loaded());
    // Loaded as the program loads it, after the translator: the program's language chooses the
    // code page.
    const EventTextLibrary library = EventTextLibrary::load(QStringLiteral(TOLVEX_KALVENT_RU_PATH));
    ASSERT_TRUE(library.loaded()) << library.loadError().toStdString();
    EXPECT_EQ(library.codePage(), EventTextLibrary::CodePage::Cp1251);

    QTemporaryDir dir;
    ArchiveHost host;
    host.path = dir.filePath(QStringLiteral("Std.nev"));
    // Arming (class 2, code 1) and a zone alarm (class 0, code 1) on 1 and 2 June 2024.
    std::vector<EventRecord> records;
    for (const auto& [address, eventClass, day] : {std::tuple{0x4000, 2, 1}, std::tuple{0x4008, 0, 2}}) {
        EventRecord r;
        r.address = address;
        r.entry = {0x0F, static_cast<std::uint8_t>((eventClass << 5) | day), 0x62, 0x58, 0x00, 0x01, 0x00,
                   0x00};
        r.year = {0, 20, 24};
        records.push_back(r);
    }
    ASSERT_TRUE(EventArchive::write(host.path, records));

    VirtualTimerService timers;
    DiagnosticsLog log;
    test::FakeLinkPort port{timers};
    LinkSession session{timers, log, port};
    SystemModel model;
    EventReader reader{model, session, timers, log};
    reader.setHost(&host);
    reader.table().setGeometry(EventGeometry::of(model.layout(), model.largePanel()));
    EventListWindow window{reader, model, library};
    window.show();

    const auto cell = [&window](int row, int column) {
        return window.listModel()->index(row, column).data().toString();
    };
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Список событий : все события"));
    EXPECT_EQ(window.listModel()->headerData(kColDescription, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("Событие"));
    EXPECT_TRUE(cell(1, kColDescription).contains(QStringLiteral("Тревога зоны")))
        << cell(1, kColDescription).toStdString();
    EXPECT_TRUE(cell(2, kColDescription).contains(QStringLiteral("Постановка на охрану")))
        << cell(2, kColDescription).toStdString();
    const QString family = QFontInfo(window.grid()->font()).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Cyrillic))
        << family.toStdString();
}

} // namespace
} // namespace tolvex
