/*
 * Edits a private copy of a map's colours and gives it back only when the dialog is accepted. The
 * constructor builds one button per MapColour value and connects it to pick, which asks picker_
 * for a colour, stores the answer in colours_ and restyles the button through showColour. The
 * number behind a MapColour value is the index into labels(), buttons_ and the group split, so a
 * change to the enum's order has to be followed in the label table. toQColor and fromQColor
 * translate between the stored integers and Qt's colours.
 */
#include "MapColoursDialog.h"

#include "Translation.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {
// "STREFY:" holds the partition colours, the background and the outline; the rest are zones'.
constexpr int kColourPartitionGroupSize = static_cast<int>(MapColour::Frame) + 1;
} // namespace

const std::array<QString, kMapColourCount>& MapColoursDialog::labels()
{
    // The position in this list is the only link between a text and its colour. A text left out
    // would shift all later ones by one and leave the last label empty, without a compile error.
    static const std::array<QString, kMapColourCount> texts = {
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Nie czuwa: ")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Czuwa:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Czas na wyjście:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Czas na wejście:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Alarm:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Pamięć alarmu:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Alarm pożarowy:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Pamięc alarmu poż.:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Tło:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Obwód:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Nie naruszone:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Naruszenie:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Naruszony sabotaż:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Alarm:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Alarm saborażowy:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Blokada:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Pamięć alarmu:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Pamięć sabotażu:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Awaria-brak narusz.:")),
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::MapColoursDialog", "Awaria - dł. narusz.:")),
    };
    // The table is a function-local static, built on the first call, so the returned reference
    // stays valid.
    return texts;
}

QColor MapColoursDialog::toQColor(std::uint32_t colour)
{
    // Red sits in the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue 0x33. The top
    // byte is ignored.
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t MapColoursDialog::fromQColor(const QColor& colour)
{
    // The reverse packing: red 0x99, green 0x66, blue 0x33 give 0x00336699. Alpha is dropped and
    // the top byte stays 0.
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

MapColoursDialog::MapColoursDialog(const MapColours& colours, QWidget* parent)
    : QDialog(parent), colours_(colours)
{
    setObjectName(QStringLiteral("TFormKolor"));
    setWindowTitle(translated("tolvex::MapColoursDialog", kCaption));
    // QColorDialog reports a cancelled choice as an invalid colour; turning that into nullopt lets
    // pick leave the stored colour alone.
    picker_ = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };

    auto* groups = new QHBoxLayout;
    QFormLayout* forms[2] = {};
    const QString titles[2] = {tr("STREFY:"), tr("WEJŚCIA:")};
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(titles[g], this);
        forms[g] = new QFormLayout(box);
        groups->addWidget(box);
    }
    for (int i = 0; i < kMapColourCount; ++i) {
        const auto which = static_cast<MapColour>(i);
        auto* button = new QPushButton(this);
        button->setFixedSize(48, 20);
        button->setObjectName(QStringLiteral("colour%1").arg(i));
        buttons_[static_cast<std::size_t>(i)] = button;
        // Indexes up to and including MapColour::Frame go into the first group box, the later ones
        // into the second.
        forms[i < kColourPartitionGroupSize ? 0 : 1]->addRow(
            translated("tolvex::MapColoursDialog", labels()[static_cast<std::size_t>(i)]), button);
        // The colour is captured by value, so each button keeps its own one after the loop
        // variable has moved on.
        connect(button, &QPushButton::clicked, this, [this, which] { pick(which); });
        // Reads buttons_ at this index, so the button has to be stored there first.
        showColour(which);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

void MapColoursDialog::pick(MapColour which)
{
    // An empty function given to setColourPicker makes the buttons do nothing.
    if (!picker_) return;
    if (const auto chosen = picker_(toQColor(colours_[which]))) {
        colours_[which] = fromQColor(*chosen);
        showColour(which);
    }
}

void MapColoursDialog::showColour(MapColour which)
{
    const QColor colour = toQColor(colours_[which]);
    // name() yields the "#rrggbb" form that a style sheet accepts.
    buttons_[static_cast<std::size_t>(which)]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
}

bool editMapColours(MapColours& colours, QWidget* parent)
{
    // The dialog works on its own copy, so after a cancel the caller's colours are untouched.
    MapColoursDialog dialog(colours, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    colours = dialog.colours();
    return true;
}

} // namespace tolvex
