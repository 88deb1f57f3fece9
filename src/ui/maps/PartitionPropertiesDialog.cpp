/*
 * Adapts the general shape dialog to partition shapes. The constructor turns a shape into the base
 * class's text settings and extent, and shape() writes the dialog's settings back into a copy of
 * the original. The list position, counted from 1, serves as the partition number, so the entries
 * passed in must keep the order of partitionEntries().
 */
#include "PartitionPropertiesDialog.h"

#include "MapHints.h"

#include "SystemModel.h"
#include "Translation.h"

#include <algorithm>

namespace tolvex {

namespace {

constexpr int kListedPartitionNumbers = 32;
constexpr std::uint32_t kPartitionTextBits = mapTag::kShowName | mapTag::kShowDescription;

// Measures from the origin, not between the outermost points: vertices (10,10), (120,10) and
// (120,80) give 120 x 80. No vertices, or only negative coordinates, give 0.
QSize partitionExtent(const PartitionShape& shape)
{
    int width = 0;
    int height = 0;
    for (const QPoint& p : shape.vertices) {
        width = std::max(width, p.x());
        height = std::max(height, p.y());
    }
    return {width, height};
}

ShapePropertiesDialog::TextSettings partitionTextSettings(const PartitionShape& shape)
{
    return ShapePropertiesDialog::TextSettings::of(shape, shape.partition(), kPartitionTextBits);
}

} // namespace

QStringList PartitionPropertiesDialog::partitionEntries(const SystemModel& model)
{
    QStringList entries;
    for (int p = 1; p <= kListedPartitionNumbers; ++p)
        entries << partitionEntryText(p, model.partitionName(p));
    return entries;
}

PartitionPropertiesDialog::PartitionPropertiesDialog(const PartitionShape& shape,
                                                     const QStringList& partitions, QWidget* parent)
    : ShapePropertiesDialog(QStringLiteral("TFormPropStr"),
                            translated("tolvex::PartitionPropertiesDialog", kCaption), tr("Strefa:"),
                            tr("Pokaż nazwę strefy"), partitions, partitionTextSettings(shape),
                            partitionExtent(shape), parent),
      original_(shape)
{
}

PartitionShape PartitionPropertiesDialog::shape() const
{
    const TextSettings s = settings();
    // Starting from the original keeps whatever the dialog does not edit, such as the vertices.
    PartitionShape shape = original_;
    // Both text bits are cleared first; otherwise switching from name to description would leave
    // both set.
    shape.tag = mapTag::withNumber((shape.tag & ~kPartitionTextBits) | s.textBits, s.targetPosition);
    shape.description = s.text;
    shape.font = s.font;
    shape.textOffsetX = s.offsetX;
    shape.textOffsetY = s.offsetY;
    shape.textCentred = s.centred;
    return shape;
}

} // namespace tolvex
