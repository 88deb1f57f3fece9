/*
 * Extends the common shape dialog with the settings of a map link: outline, fill and colour. The
 * constructor copies the shape and loads the widgets from it, and the edits stay in the widgets
 * and colour_. The caller's shape is not touched; shape() builds the changed one from the copy and
 * the current widget values.
 */
#include "LinkPropertiesDialog.h"

#include "MapColoursDialog.h"
#include "MapList.h"
#include "Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvex {

namespace {

// The text bits this dialog manages. The same mask serves for reading them and for clearing them
// in shape(), so the two stay in step.
constexpr std::uint32_t kLinkTextBits = mapTag::kShowName | mapTag::kShowDescription;

ShapePropertiesDialog::TextSettings linkTextSettings(const LinkShape& shape)
{
    return ShapePropertiesDialog::TextSettings::of(shape, shape.targetPosition(), kLinkTextBits);
}

} // namespace

// One entry for each map, in the order given.
QStringList LinkPropertiesDialog::mapEntries(std::span<const MapEntry> maps)
{
    QStringList entries;
    for (const MapEntry& entry : maps) entries << mapList::linkTargetText(entry);
    return entries;
}

LinkPropertiesDialog::LinkPropertiesDialog(const LinkShape& shape, const QStringList& maps, QWidget* parent)
    : ShapePropertiesDialog(QStringLiteral("TFormPropLnk"),
                            translated("tolvex::LinkPropertiesDialog", kCaption), tr("Link do mapy:"),
                            tr("Pokaż nazwę mapy"), maps, linkTextSettings(shape),
                            QSize(shape.width, shape.height), parent),
      original_(shape), colour_(shape.colour)
{
    picker_ = [this](const QColor& current) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(current, this);
        // A cancelled colour dialog returns an invalid colour. It becomes an empty result, and the
        // click handler then keeps the old colour.
        if (!chosen.isValid()) return std::nullopt;
        return chosen;
    };
    auto* view = new QGroupBox(tr("Widok"), this);
    auto* row = new QHBoxLayout(view);
    outline_ = new QCheckBox(tr("obwód"), view);
    fill_ = new QCheckBox(tr("wypełnienie"), view);
    colourButton_ = new QPushButton(view);
    colourButton_->setFixedSize(48, 20);
    outline_->setChecked((shape.tag & mapTag::kOutline) != 0);
    fill_->setChecked((shape.tag & mapTag::kFilled) != 0);
    row->addWidget(outline_);
    row->addWidget(fill_);
    row->addWidget(colourButton_);
    extraArea()->addWidget(view);
    showColour();
    connect(colourButton_, &QPushButton::clicked, this, [this] {
        if (!picker_) return;
        if (const auto chosen = picker_(MapColoursDialog::toQColor(colour_))) {
            colour_ = MapColoursDialog::fromQColor(*chosen);
            showColour();
        }
    });
}

void LinkPropertiesDialog::showColour()
{
    colourButton_->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black;")
                                     .arg(MapColoursDialog::toQColor(colour_).name()));
}

LinkShape LinkPropertiesDialog::shape() const
{
    const TextSettings s = settings();
    // Starting from the copy keeps the fields that have no control here, such as width and height.
    LinkShape shape = original_;
    // The managed bits are cleared first and set again only where chosen, so an unticked outline
    // really disappears. Other bits of the tag pass through this step, and the link bit is set in
    // any case.
    std::uint32_t low = (shape.tag & ~(kLinkTextBits | mapTag::kOutline | mapTag::kFilled)) | s.textBits | mapTag::kLink;
    if (outline_->isChecked()) low |= mapTag::kOutline;
    if (fill_->isChecked()) low |= mapTag::kFilled;
    // The target's number is put in last, on top of the finished flag bits.
    shape.tag = mapTag::withNumber(low, s.targetPosition);
    shape.description = s.text;
    shape.hint = targetList()->currentText();
    shape.font = s.font;
    shape.textOffsetX = s.offsetX;
    shape.textOffsetY = s.offsetY;
    shape.textCentred = s.centred;
    shape.colour = colour_;
    return shape;
}

} // namespace tolvex
