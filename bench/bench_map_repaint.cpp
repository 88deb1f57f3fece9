// One map window's plan repainted offscreen, in real time: a 1280 × 960 see-through picture with
// 100 shapes over it (30 partition polygons with their names, 60 zones with their numbers, 10
// links), the live state changing and blinking as in an alarm. Each round runs the window's
// 800 ms refresh and paints the whole plan into an image; the figures are the mean, median and
// worst round. The goal is a repaint under 16 ms (one frame).
//
//   ./build/release/bench/bench_map_repaint [--rounds N] [--save FILE.png]

#include "LiveState.h"
#include "MapWindow.h"
#include "SystemModel.h"
#include "TimerService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

using namespace tolvex;

namespace {

constexpr QSize kPlan(1280, 960);
constexpr int kPartitions = 30;
constexpr int kZones = 60;
constexpr int kLinks = 10;

QImage floorPlan()
{
    QImage picture(kPlan, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(Qt::black, 3));
    for (int x = 0; x < kPlan.width(); x += 160)
        p.drawLine(x, 0, x, kPlan.height());
    for (int y = 0; y < kPlan.height(); y += 160)
        p.drawLine(0, y, kPlan.width(), y);
    return picture;
}

MapDocument benchMap()
{
    // The shapes are laid out by index arithmetic so that they stay inside the 1280 × 960 plan.
    // The link row at the bottom overlaps the last partition row, so some shapes are painted over
    // others.
    MapDocument map;
    map.number = 1;
    map.name = QStringLiteral("Hala produkcyjna");
    map.picture = floorPlan();
    map.pictureTransparent = true;
    // Six columns by five rows. The last shape, i = 29, has left 5 * 210 + 5 = 1055 and top 4 *
    // 190 + 5 = 765; its polygon reaches 187 further right and 167 further down, to 1242 and 932.
    for (int i = 0; i < kPartitions; ++i) {
        PartitionShape s;
        s.left = (i % 6) * 210 + 5;
        s.top = (i / 6) * 190 + 5;
        s.tag = mapTag::withNumber(mapTag::kShowName, i % 32 + 1);
        s.textCentred = true;
        s.font.face = QStringLiteral("MS Sans Serif");
        s.font.size = 10;
        // An eight-sided room.
        for (int k = 0; k < 8; ++k) {
            // Corners lie 45 degrees apart on an ellipse with radii 90 and 80, and the casts cut
            // off fractions: k = 0 gives (187, 87), k = 1 gives (160, 143).
            const double a = k * 3.14159265 / 4;
            s.vertices.emplace_back(2 + static_cast<int>(95 + 90 * std::cos(a)),
                                    2 + static_cast<int>(85 + 80 * std::sin(a)));
        }
        map.partitions.push_back(std::move(s));
    }
    for (int i = 0; i < kZones; ++i) {
        ZoneShape z;
        z.zone = i + 1;
        z.left = (i % 12) * 105 + 20;
        z.top = (i / 12) * 180 + 60;
        z.width = 24;
        z.height = 20;
        // The four tag forms take turns, 15 zones each. Because a row holds 12 zones and 12 is a
        // multiple of 4, each column shows a single form.
        const std::uint32_t forms[] = {mapTag::kNewZoneLow, mapTag::kAutomaticZoneLow,
                                       mapTag::kZone | mapTag::kShowNumber,
                                       mapTag::kZone | mapTag::kTriangleUp | mapTag::kShowNumber};
        z.tag = mapTag::withNumber(forms[i % 4], z.zone);
        map.zones.push_back(z);
    }
    // Ten links at a pitch of 125 with a width of 120 leave gaps of 5; the last one ends at 9 *
    // 125 + 5 + 120 = 1250.
    for (int i = 0; i < kLinks; ++i) {
        LinkShape l;
        l.left = i * 125 + 5;
        l.top = 890;
        l.width = 120;
        l.height = 60;
        l.tag = mapTag::withNumber(mapTag::kLink | mapTag::kShowName | mapTag::kFilled | mapTag::kOutline, 1);
        l.hint = QStringLiteral("Piętro %1").arg(i + 1);
        l.font.size = 9;
        map.links.push_back(l);
    }
    return map;
}

// Raises one flag per partition and per zone, chosen by the remainder, so neighbouring numbers
// show different states: partition 10 gets flag value 2 and zone 10 gets value 1. The casts rely
// on PartitionFlag covering 0 to 7 and ZoneFlag covering 0 to 8.
void setState(LiveState& live)
{
    for (int p = 1; p <= 32; ++p)
        live.setPartitionFlag(p, static_cast<PartitionFlag>(p % 8), true);
    for (int z = 1; z <= kZones; ++z)
        live.setZoneFlag(z, static_cast<ZoneFlag>(z % 9), true);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to run before QApplication is constructed, since Qt picks its platform plugin there. A
    // value already set in the environment wins, so the same run can be measured on another
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 300;
    QString save;
    const QStringList args = QApplication::arguments();
    // The bound i + 1 < size means an option in last place, without a value, is ignored. A count
    // that is not a number parses as 0 and is raised to 1, which keeps the mean's division and the
    // percentile indexes below valid.
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--rounds"))
            rounds = std::max(1, args.at(++i).toInt());
        else if (args.at(i) == QStringLiteral("--save"))
            save = args.at(++i);
    }

    // Declaration order matters: the model, the live state and the timers are passed to the
    // window, and being declared earlier they are destroyed after it.
    VirtualTimerService timers;
    SystemModel model;
    LiveState live(model);
    setState(live);
    MapWindow window(model, live, timers);
    MapWindow::Hooks hooks;
    hooks.mapCount = [] { return 10; };
    hooks.mapName = [](int position) { return QStringLiteral("Piętro %1").arg(position); };
    window.setHooks(hooks);
    window.setMap(benchMap());
    window.resize(800, 600);
    window.show();
    // Handles the events queued by showing and resizing the window now, so that they don't fall
    // into the first timed round.
    QApplication::processEvents();

    // Allocated once outside the timed loop, so the figures hold no image allocation. It has the
    // size of the plan, not of the 800 × 600 window.
    QImage target(kPlan, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(rounds));
    QElapsedTimer clock;
    for (int r = 0; r < rounds; ++r) {
        clock.start();
        // Moves virtual time on by one refresh period, so the refresh work falls inside the timed
        // section without any real waiting.
        timers.advanceBy(MapWindow::kRefreshMs);
        QPainter painter(&target);
        window.paintPlan(painter, QRect(QPoint(0, 0), kPlan));
        // Ends painting before the clock is read, so the painter's closing work is counted too.
        painter.end();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    // Sorting a copy leaves ms in round order, which the search for the worst round's number
    // needs.
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
    std::printf("map repaint, %d × %d plan with a see-through picture, %d shapes, platform %s\n",
                kPlan.width(), kPlan.height(), kPartitions + kZones + kLinks,
                qPrintable(QApplication::platformName()));
    const auto worst = std::max_element(ms.begin(), ms.end());
    // Indexes are whole-number divisions: with 300 rounds the median is element 150 and the 99th
    // percentile element 297. With one round both are element 0. The worst round is printed
    // counting from 1, and the first one wins a tie.
    std::printf(
        "  %d rounds (refresh + whole plan): mean %.2f ms, median %.2f ms, 99th percentile %.2f ms, "
        "max %.2f ms in round %d (goal < 16 ms)\n",
        rounds, mean, sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100], *worst,
        static_cast<int>(worst - ms.begin()) + 1);
    // The last plan, to look at.
    if (!save.isEmpty()) target.save(save);
    return 0;
}
