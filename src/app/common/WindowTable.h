/*
 * Ties each window id to its fixed data in a compile-time table and looks rows up in both
 * directions. An id serves directly as the array index, while an object name is compared row by
 * row. The index lookup relies on rows and enumerators having the same order, which a
 * static_assert checks during the build. The table is constant and the helpers only read it, so
 * they can be called at any time and in any order.
 */
#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <optional>

namespace tolvex {

// Every window of the program, in the order the program creates them at start (the windows of
// features still to come are placeholders with their captions until then).
enum class WindowId
{
    // Values start at 0 and rise by one because none is given explicitly. Each is also a row
    // number in kWindowTable, so moving an enumerator means moving its row as well.
    MainBar,
    Diagnostics,
    Keypad,
    ConnectionSettings,
    Events,
    EventFilter,
    Names,
    MapColours,
    LinkProperties,
    Users,
    Password,
    Alarm,
    Maps,
    Troubles,
    Print,
    About,
    ZoneProperties,
    ServiceOptions,
    Saving,
    AreaProperties,
    ModemProgress,
    Modem,
    // Must come after ConnectionSettings: ConnectionFeature passes the settings dialog it has
    // already made to the constructor of SystemsDialog. Here that is 3 before 22.
    Systems,
    RelayStatus,
    Cards,
    UpdateCheck,
};

// One window: the object name the settings store its position under (and tests find it by),
// the caption a placeholder shows, its help topic (0: none) and whether "Zapisz
// rozmiary/położenie" keeps its position.
struct WindowEntry
{
    WindowId id;
    // A UTF-16 literal, so windowByName can compare it through QStringView without converting or
    // allocating. Changing a name cuts the window off from a position already stored under the old
    // one.
    const char16_t* objectName;
    // Marked for the translator (context "tolvex::WindowTable"), translated where it is shown.
    const char* placeholderCaption;
    // ProgramHelp makes the page name from a positive number, so 212 leads to "212.html" when that
    // file exists and to the index otherwise.
    int helpTopic;
    bool positionKept;
};

// clang-format off
inline constexpr std::array kWindowTable{
    WindowEntry{WindowId::MainBar,            u"TForm1",         "",                                                                              0,   false},
    WindowEntry{WindowId::Diagnostics,        u"TFormTesty",     "",                                                                              0,   false},
    WindowEntry{WindowId::Keypad,             u"TFormKeypad",    "",                                                                              204, true},
    WindowEntry{WindowId::ConnectionSettings, u"TFormKonf",      "",                                                                              210, true},
    WindowEntry{WindowId::Events,             u"TFormEvents",    QT_TRANSLATE_NOOP("tolvex::WindowTable", "Lista zdarzeń : wszystkie zdarzenia"), 303, false},
    WindowEntry{WindowId::EventFilter,        u"TFormEventSort", QT_TRANSLATE_NOOP("tolvex::WindowTable", "Wybierz"),                             0,   true},
    WindowEntry{WindowId::Names,              u"TFormNazwy",     "",                                                                              213, true},
    WindowEntry{WindowId::MapColours,         u"TFormKolor",     QT_TRANSLATE_NOOP("tolvex::WindowTable", "Kolory"),                              0,   true},
    WindowEntry{WindowId::LinkProperties,     u"TFormPropLnk",   QT_TRANSLATE_NOOP("tolvex::WindowTable", "Właściwości"),                         0,   false},
    WindowEntry{WindowId::Users,              u"TFormUser",      QT_TRANSLATE_NOOP("tolvex::WindowTable", "Użytkownicy"),                         340, true},
    WindowEntry{WindowId::Password,           u"TFormHaslo",     "",                                                                              0,   false},
    WindowEntry{WindowId::Alarm,              u"TFormAlarm",     QT_TRANSLATE_NOOP("tolvex::WindowTable", "Alarm"),                               201, true},
    WindowEntry{WindowId::Maps,               u"TFormMapy",      QT_TRANSLATE_NOOP("tolvex::WindowTable", "Mapy"),                                212, true},
    WindowEntry{WindowId::Troubles,           u"TFormAwaria",    QT_TRANSLATE_NOOP("tolvex::WindowTable", "Awaria"),                              202, false},
    WindowEntry{WindowId::Print,              u"TFormDrukuj",    QT_TRANSLATE_NOOP("tolvex::WindowTable", "Drukuj"),                              0,   false},
    WindowEntry{WindowId::About,              u"TFormOprog",     "",                                                                              0,   false},
    WindowEntry{WindowId::ZoneProperties,     u"TFormWeProp",    QT_TRANSLATE_NOOP("tolvex::WindowTable", "Wejście "),                            0,   false},
    WindowEntry{WindowId::ServiceOptions,     u"TFormOpcSerw",   QT_TRANSLATE_NOOP("tolvex::WindowTable", "Serwis Tolvex"),                       211, false},
    WindowEntry{WindowId::Saving,             u"TForm2",         QT_TRANSLATE_NOOP("tolvex::WindowTable", "Zapisuje..."),                         0,   false},
    WindowEntry{WindowId::AreaProperties,     u"TFormPropStr",   QT_TRANSLATE_NOOP("tolvex::WindowTable", "Właściwości obszaru"),                 0,   false},
    WindowEntry{WindowId::ModemProgress,      u"TFormModProc",   "",                                                                              0,   false},
    WindowEntry{WindowId::Modem,              u"TFormModem",     "",                                                                              0,   false},
    WindowEntry{WindowId::Systems,            u"TFormPol",       "",                                                                              304, false},
    WindowEntry{WindowId::RelayStatus,        u"TForm3",         "",                                                                              0,   false},
    WindowEntry{WindowId::Cards,              u"TFormPxDl",      QT_TRANSLATE_NOOP("tolvex::WindowTable", "Karta"),                               0,   false},
    WindowEntry{WindowId::UpdateCheck,        u"TForm6",         "",                                                                              0,   false},
};
// clang-format on

// Each entry sits at its id's place: a window is found by its id without a search.
constexpr bool windowTableInOrder()
{
    // Compares every row's id with its position. If the rows of Keypad (2) and ConnectionSettings
    // (3) were swapped, i = 2 would meet id 3 and the result would be false.
    for (std::size_t i = 0; i < kWindowTable.size(); ++i)
        if (static_cast<std::size_t>(kWindowTable[i].id) != i) return false;
    return true;
}
// Evaluated by the compiler, so a misplaced row stops the build instead of giving a window another
// one's name, caption and help topic.
static_assert(windowTableInOrder(), "kWindowTable lists the windows in the order of WindowId");

inline const WindowEntry& windowEntry(WindowId id)
{
    // The id must be an enumerator that has a row, as the index is not range-checked.
    // WindowId::Maps is 12 and reads the row named "TFormMapy". The reference stays valid for the
    // whole run because the table is static.
    return kWindowTable[static_cast<std::size_t>(id)];
}

inline QString windowName(WindowId id)
{
    // Copies the literal up to its terminating zero, so the returned string owns its text.
    return QString::fromUtf16(windowEntry(id).objectName);
}

// The window with this object name; nothing for a name the program does not have.
inline std::optional<WindowId> windowByName(QStringView name)
{
    // The match is exact and case-sensitive: "TFormMapy" gives WindowId::Maps, "tformmapy" gives
    // nothing. Names must be unique in the table, since the first match ends the search.
    for (const WindowEntry& e : kWindowTable)
        if (name == QStringView(e.objectName)) return e.id;
    return std::nullopt;
}

} // namespace tolvex
