// A data file of the programming software for the demonstration of "Wczytaj dane programu
// Konfigo", written with the workstation's own record code (so its check value is the one the
// import verifies):
//   tolvex-konfigo-file PLIK [WERSJA]   an Altrina 128 with named partitions, zones and outputs;
//                                       WERSJA (default 104) tries the version rules, e.g. 105

#include "KonfigoImport.h"
#include "PanelLayout.h"
#include "SystemModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace tolvex;

namespace {

// A partition's name lies inside its record, so the names are 32 bytes apart and start 16 bytes
// in. The third one, "Garaż" with i = 2, goes to partitionTable + 16 + 2 * 32, that is 80 bytes
// past the table's start.
constexpr std::uint32_t kPartitionRecordSize = 32;
constexpr std::uint32_t kPartitionNameOffset = 16;

// The stride is separate from the field width so that one loop serves both kinds of table: names
// inside larger records, and names packed end to end, where the stride equals kNameWidth. Entries
// past the list's end are not written.
void writeNames(SystemModel& model, std::uint32_t table, std::uint32_t stride, const QStringList& names)
{
    for (qsizetype i = 0; i < names.size(); ++i)
        model.writeText(table + static_cast<std::uint32_t>(i) * stride, SystemModel::kNameWidth, names[i]);
}

KonfigoImport::Contents demoContents(const QString& version)
{
    // The panel type is selected before the layout is read, because the addresses used below come
    // from that layout.
    SystemModel model;
    model.selectPanelType(kAltrina128);
    const PanelLayout& l = model.layout();
    writeNames(model, l.partitionTable + kPartitionNameOffset, kPartitionRecordSize,
               {QStringLiteral("Parter"), QStringLiteral("Piętro"), QStringLiteral("Garaż"),
                QStringLiteral("Ogród")});
    writeNames(model, l.zoneNames, SystemModel::kNameWidth,
               {QStringLiteral("Drzwi wejściowe"), QStringLiteral("Salon PIR"), QStringLiteral("Kuchnia PIR"),
                QStringLiteral("Okno tarasowe"), QStringLiteral("Sypialnia PIR"),
                QStringLiteral("Pokój dzieci"), QStringLiteral("Brama garażu"),
                QStringLiteral("Czujnik dymu")});
    writeNames(
        model, l.outputNames, SystemModel::kNameWidth,
        {QStringLiteral("Syrena wewn."), QStringLiteral("Syrena zewn."), QStringLiteral("Oświetlenie")});
    writeNames(model, l.areaNames, SystemModel::kNameWidth, {QStringLiteral("Dom")});
    model.setHexField(l.computerIdentifier, QStringLiteral("0102030405"));
    model.setHexField(l.commIdentifier, QStringLiteral("A1B2C3D4E5"));

    KonfigoImport::Contents contents;
    contents.panelType = model.panelType();
    contents.image = model.image();
    contents.version = version;
    return contents;
}

} // namespace

// Exit codes let a script tell the outcomes apart: 2 for wrong arguments, 1 when the file could
// not be written, 0 on success.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        std::fprintf(stderr, "Użycie: tolvex-konfigo-file PLIK [WERSJA]\n");
        return 2;
    }
    // value() returns the default when the second argument is absent, so no size check is needed.
    const QString version = args.value(1, KonfigoImport::kNewestVersion);
    QFile file(args.at(0));
    const QByteArray data = KonfigoImport::makeFile(demoContents(version));
    // An existing file is replaced. write() returns -1 on an error and may report fewer bytes than
    // asked, so comparing with the full size catches both; it is not reached when open() fails.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "Nie udało się zapisać pliku %s\n", qPrintable(args.at(0)));
        return 1;
    }
    return 0;
}
