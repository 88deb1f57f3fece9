#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPaintDevice;
class QPainter;
class QPrinter;

namespace tolvex {

class EventTable;
class EventTextLibrary;
class SystemModel;

// The body area of a printed page in device units: x from left to right, y from top to bottom.
struct PageArea
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The page frame and heading of every event printout: frame, four rules, "System alarmowy:" with
// the system's name, "Data wydruku:" with the date and time of printing, the centred title and
// "Strona: " + the page number. With a painter (mode 0) it draws on the painter's current page;
// without one (mode 1) it only works out the body area of `device`. Positions are device units
// from the printable page's top left corner.
PageArea drawPageFrame(QPaintDevice& device, QPainter* painter, const QString& systemName,
                       const QString& title, int pageNumber, const QString& printedAt);

// "Courier New" bold, 10 points, made smaller one point at a time until `dots` dots fit `width`.
QFont fitBodyFont(QPaintDevice& device, int dots, int width);
// The body's line height: the font's text height + 4.
int bodyLineHeight(QPaintDevice& device, const QFont& font);

// Lines per page of the body area with the body font fitted for `dots`.
int linesPerPage(QPaintDevice& device, int dots);

// The print job of the event list: from `firstSlot` page after page until the table's read
// slots end or `lastSlot` (< 0: no selection) is passed, then the closing line; at most
// `pageLimit` pages, and a printout cut off by the page limit has no closing line.
struct EventPrintJob
{
    QString systemName;
    QString title;
    QString printedAt;
    bool withStatus = false;
    int firstSlot = 0;
    int lastSlot = -1;
    int pageLimit = 1;
};
// Returns the number of pages printed; 0 when the printer could not be started.
int printEventPages(QPrinter& printer, const EventTable& table, const EventPrintJob& job,
                    const SystemModel& model, const EventTextLibrary& library);

// The automatic printout of the last hours: the lines given (eventprint::lastHoursLines) under
// the column heading, then the closing line. Returns the number of pages printed.
int printLines(QPrinter& printer, const QStringList& lines, const QString& systemName, const QString& title,
               const QString& printedAt);

} // namespace tolvex
