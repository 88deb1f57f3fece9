#pragma once

#include "MapData.h"
#include "ShapePropertiesDialog.h"

namespace tolvex {

class SystemModel;

// The partition shape's properties "TFormPropStr" ("Właściwości obszaru"): the partition
// ("Strefa:"), the text, its font and position. OK gives shape() with the partition's number in
// bits 16-31 of the tag (the chosen list position + 1).
class PartitionPropertiesDialog : public ShapePropertiesDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::PartitionPropertiesDialog", "Właściwości obszaru"));

    // The partitions 1 to 32 as the menus list them: number + ": " + name, or "[Strefa " +
    // number + "]" for a blank name (and for numbers the panel does not have).
    static QStringList partitionEntries(const SystemModel& model);

    PartitionPropertiesDialog(const PartitionShape& shape, const QStringList& partitions, QWidget* parent = nullptr);

    // The shape with the dialog's choices.
    PartitionShape shape() const;

private:
    PartitionShape original_;
};

} // namespace tolvex
