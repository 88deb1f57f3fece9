/*
 * Lays out and prints event pages, one loop serving both a range of table slots and a ready list
 * of lines. For each page the loop draws the frame, takes the body area that the frame hands back,
 * fits the body font to its width and asks a row callback for text until it returns nothing or the
 * page limit is reached. Sizes come from font metrics of the target device, so the layout follows
 * its resolution. The line count per page can also be had without drawing.
 */
#include "EventPrinting.h"

#include "EventPrintText.h"
#include "EventTable.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include <algorithm>

namespace tolvex {

namespace {

QFont arial(int points, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

// Text placed by its top left corner, as the page layout gives positions.
void textAt(QPainter& painter, const QFont& font, int x, int y, const QString& text)
{
    painter.setFont(font);
    // drawText takes the baseline, so the ascent turns a top edge into one; the metrics must be
    // the painter's device's, or the offset would be in another resolution.
    painter.drawText(x, y + QFontMetrics(font, painter.device()).ascent(), text);
}

} // namespace

PageArea drawPageFrame(QPaintDevice& device, QPainter* painter, const QString& systemName,
                       const QString& title, int pageNumber, const QString& printedAt)
{
    const int w = device.width();
    const int h = device.height();
    const QFont bold10 = arial(10, true);
    const QFont plain10 = arial(10, false);
    const QFont plain8 = arial(8, false);
    const QFontMetrics boldMetrics(bold10, &device);
    const int hB = boldMetrics.height();
    const int hP = QFontMetrics(plain10, &device).height();
    const int r = w - 20;

    // The body starts 4 units below the third rule and ends on the fourth. These values must stay
    // in step with the rules drawn below, as the body text is placed from them alone.
    PageArea area;
    area.left = 14;
    area.right = r;
    area.top = 10 + 4 * hP + hB + 4;
    area.bottom = h - 40 - hP;
    // The name, title, page number and time do not affect the area, so a caller that only measures
    // may pass them empty.
    if (!painter) return area;

    QPainter& p = *painter;
    p.save();
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    for (const int y : {10 + hP + hB, 10 + 3 * hP + hB, 10 + 4 * hP + hB, h - 40 - hP}) p.drawLine(10, y, r, y);
    textAt(p, plain8, 13, 13, QCoreApplication::translate("tolvex::EventPrinting", "System alarmowy:"));

    const int wD = boldMetrics.horizontalAdvance(printedAt);
    textAt(p, bold10, r - wD - 10, hP + 6, printedAt);
    textAt(p, plain8, r - wD - 7, 13, QCoreApplication::translate("tolvex::EventPrinting", "Data wydruku:"));
    p.drawLine(r - wD - 20, 10, r - wD - 20, 10 + 2 * hP);

    QFont titleFont = arial(10, true);
    // A long title loses one point at a time until it fits the frame's width, stopping at 1 point
    // even if it is still too wide.
    while (titleFont.pointSize() > 1 && QFontMetrics(titleFont, &device).horizontalAdvance(title) > r - 10)
        titleFont.setPointSize(titleFont.pointSize() - 1);
    const int titleWidth = QFontMetrics(titleFont, &device).horizontalAdvance(title);
    textAt(p, titleFont, (r - 10 - titleWidth) / 2, 10 + 2 * hP + hB / 2, title);

    const int nameWidth = boldMetrics.horizontalAdvance(systemName);
    // Centred between the frame's left edge at 10 and the vertical line at r - wD - 20, a space r
    // - wD - 30 wide.
    textAt(p, bold10, 10 + std::max(0, (r - wD - 30) / 2) - nameWidth / 2, 10 + hP / 2, systemName);

    const QString page =
        QCoreApplication::translate("tolvex::EventPrinting", "Strona: ") + QString::number(pageNumber);
    const int pageWidth = QFontMetrics(plain8, &device).horizontalAdvance(page);
    textAt(p, plain8, 10 + (r - 10) / 2 - pageWidth / 2, h - 40 - hP + 3, page);

    // With a device of 600 by 800, r is 580 and the frame runs from (10, 10) to (580, 760).
    p.drawRect(10, 10, r - 10, h - 50); // the frame last
    p.restore();
    return area;
}

QFont fitBodyFont(QPaintDevice& device, int dots, int width)
{
    QFont font(QStringLiteral("Courier New"));
    // The hint asks for a typewriter face if the named font is missing; the row of dots measures a
    // line's width only while all characters are equally wide.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(10);
    font.setBold(true);
    const QString dotted(dots, QLatin1Char('.'));
    while (font.pointSize() > 1 && QFontMetrics(font, &device).horizontalAdvance(dotted) > width)
        font.setPointSize(font.pointSize() - 1);
    return font;
}

int bodyLineHeight(QPaintDevice& device, const QFont& font)
{
    return QFontMetrics(font, &device).height() + 4;
}

int linesPerPage(QPaintDevice& device, int dots)
{
    const PageArea a = drawPageFrame(device, nullptr, {}, {}, 1, {});
    const QFont font = fitBodyFont(device, dots, a.right - a.left);
    // Same sum as in printPages, so both agree on the count for the same device and dots.
    return std::max(1, (a.bottom - a.top) / bodyLineHeight(device, font));
}

namespace {

// Pages of numbered rows: `rowText(i)` gives row i's text or nothing at the end (the closing
// line is then printed). Stops at the page limit.
template <typename RowText>
int printPages(QPrinter& printer, const QString& systemName, const QString& title, const QString& printedAt,
               int dots, bool withStatus, int pageLimit, RowText rowText)
{
    printer.setDocName(eventprint::kPrintJobTitle);
    QPainter painter;
    if (!painter.begin(&printer)) return 0;
    // Runs on across pages and is never reset, so each page continues where the last one stopped.
    int row = 0;
    int page = 1;
    for (;; ++page) {
        const PageArea a = drawPageFrame(printer, &painter, systemName, title, page, printedAt);
        const QFont font = fitBodyFont(printer, dots, a.right - a.left);
        const int lh = bodyLineHeight(printer, font);
        // At least one line even on a tiny page: with none, rowText would never be asked and an
        // unlimited job would not end.
        const int perPage = std::max(1, (a.bottom - a.top) / lh);
        // Has to follow drawPageFrame, whose restore() puts back the painter's earlier font.
        painter.setFont(font);
        const int ascent = QFontMetrics(font, &printer).ascent();
        painter.drawText(a.left, a.top - lh - 4 + ascent, eventprint::columnHeading(withStatus));
        bool finished = false;
        for (int j = 0; j < perPage; ++j, ++row) {
            const std::optional<QString> text = rowText(row);
            // The closing line takes a body line of its own. With 50 lines per page, 49 rows close
            // on page 1, while 50 rows put it alone on page 2, or nowhere if the limit is 1.
            if (!text) {
                painter.drawText(a.left, a.top + j * lh + ascent, eventprint::kClosingLinePaper);
                finished = true;
                break;
            }
            painter.drawText(a.left, a.top + j * lh + ascent, *text);
        }
        // Tested after the page is drawn, so a limit below 1 still gives one page, and newPage()
        // runs only when another page follows.
        if (finished || page >= pageLimit) break;
        printer.newPage();
    }
    painter.end();
    return page;
}

} // namespace

int printEventPages(QPrinter& printer, const EventTable& table, const EventPrintJob& job,
                    const SystemModel& model, const EventTextLibrary& library)
{
    const int dots = job.withStatus ? eventprint::kDotsWithStatus : eventprint::kDotsPlain;
    return printPages(printer, job.systemName, job.title, job.printedAt, dots, job.withStatus, job.pageLimit,
                      [&](int row) -> std::optional<QString> {
                          const int slot = job.firstSlot + row;
                          if (eventprint::printEndsAt(table, slot, job.lastSlot)) return std::nullopt;
                          return eventprint::slotLine(table, slot, job.withStatus, model, library);
                      });
}

int printLines(QPrinter& printer, const QStringList& lines, const QString& systemName, const QString& title,
               const QString& printedAt)
{
    return printPages(printer, systemName, title, printedAt, eventprint::kLastHoursDots, false,
                      std::numeric_limits<int>::max(), [&](int row) -> std::optional<QString> {
                          // An empty list ends at row 0 and still prints one page, with the
                          // closing line as its only body line.
                          if (row >= lines.size()) return std::nullopt;
                          return lines[row];
                      });
}

} // namespace tolvex
