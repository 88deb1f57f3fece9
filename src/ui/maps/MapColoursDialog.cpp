#include "MapColoursDialog.h"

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
    static const std::array<QString, kMapColourCount> texts = {
        QStringLiteral("Nie czuwa: "),          QStringLiteral("Czuwa:"),
        QStringLiteral("Czas na wyjście:"),     QStringLiteral("Czas na wejście:"),
        QStringLiteral("Alarm:"),               QStringLiteral("Pamięć alarmu:"),
        QStringLiteral("Alarm pożarowy:"),      QStringLiteral("Pamięc alarmu poż.:"),
        QStringLiteral("Tło:"),                 QStringLiteral("Obwód:"),
        QStringLiteral("Nie naruszone:"),       QStringLiteral("Naruszenie:"),
        QStringLiteral("Naruszony sabotaż:"),   QStringLiteral("Alarm:"),
        QStringLiteral("Alarm saborażowy:"),    QStringLiteral("Blokada:"),
        QStringLiteral("Pamięć alarmu:"),       QStringLiteral("Pamięć sabotażu:"),
        QStringLiteral("Awaria-brak narusz.:"), QStringLiteral("Awaria - dł. narusz.:"),
    };
    return texts;
}

QColor MapColoursDialog::toQColor(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

std::uint32_t MapColoursDialog::fromQColor(const QColor& colour)
{
    return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
           (static_cast<std::uint32_t>(colour.blue()) << 16);
}

MapColoursDialog::MapColoursDialog(const MapColours& colours, QWidget* parent)
    : QDialog(parent), colours_(colours)
{
    setObjectName(QStringLiteral("TFormKolor"));
    setWindowTitle(kCaption);
    picker_ = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };

    auto* groups = new QHBoxLayout;
    QFormLayout* forms[2] = {};
    const QString titles[2] = {QStringLiteral("STREFY:"), QStringLiteral("WEJŚCIA:")};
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
        forms[i < kColourPartitionGroupSize ? 0 : 1]->addRow(labels()[static_cast<std::size_t>(i)], button);
        connect(button, &QPushButton::clicked, this, [this, which] { pick(which); });
        showColour(which);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

void MapColoursDialog::pick(MapColour which)
{
    if (!picker_) return;
    if (const auto chosen = picker_(toQColor(colours_[which]))) {
        colours_[which] = fromQColor(*chosen);
        showColour(which);
    }
}

void MapColoursDialog::showColour(MapColour which)
{
    const QColor colour = toQColor(colours_[which]);
    buttons_[static_cast<std::size_t>(which)]->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid black;").arg(colour.name()));
}

bool editMapColours(MapColours& colours, QWidget* parent)
{
    MapColoursDialog dialog(colours, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    colours = dialog.colours();
    return true;
}

} // namespace tolvex
