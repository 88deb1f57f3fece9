#pragma once

#include "MapData.h"
#include "ShapePropertiesDialog.h"

#include <QColor>

#include <functional>
#include <optional>
#include <span>

class QCheckBox;
class QPushButton;

namespace tolvex {

struct MapEntry;

// The link shape's properties "TFormPropLnk" ("Właściwości"): the target map ("Link do mapy:"),
// the text, its font and position, and the look ("Widok": "obwód", "wypełnienie", the colour).
// OK gives shape() with the target's list position + 1 in bits 16-31 of the tag.
class LinkPropertiesDialog : public ShapePropertiesDialog
{
    Q_OBJECT

public:
    static inline const QString kCaption =
        QStringLiteral(QT_TRANSLATE_NOOP("tolvex::LinkPropertiesDialog", "Właściwości"));

    // The maps in list order, a blank name shown as "[Mapa: " + number + "]".
    static QStringList mapEntries(std::span<const MapEntry> maps);

    LinkPropertiesDialog(const LinkShape& shape, const QStringList& maps, QWidget* parent = nullptr);

    // Asks for the link's colour (nothing: unchanged); by default the desktop's colour dialog.
    void setColourPicker(std::function<std::optional<QColor>(const QColor& current)> picker)
    {
        picker_ = std::move(picker);
    }

    LinkShape shape() const;

    QCheckBox* outlineBox() const { return outline_; }
    QCheckBox* fillBox() const { return fill_; }
    QPushButton* colourButton() const { return colourButton_; }

private:
    void showColour();

    LinkShape original_;
    std::uint32_t colour_ = 0;
    QCheckBox* outline_ = nullptr;
    QCheckBox* fill_ = nullptr;
    QPushButton* colourButton_ = nullptr;
    std::function<std::optional<QColor>(const QColor&)> picker_;
};

} // namespace tolvex
