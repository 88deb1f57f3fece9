/*
 * Builds the common properties dialog for map shapes: a target list, a choice of name, description
 * or no text, a font and a text position. The constructor fills the widgets from a TextSettings,
 * and settings() reads them back in the same form. The font has no widget holding it, so it lives
 * in font_, which the font buttons change through replaceable hooks.
 */
#include "ShapePropertiesDialog.h"

#include "MapData.h"
#include "MapShapePainter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

// Fields that QFont does not supply are kept from base, while the style is rebuilt from zero so
// that old flags do not survive.
FontRecord ShapePropertiesDialog::recordOfFont(const QFont& font, const FontRecord& base)
{
    FontRecord record = base;
    record.face = font.family();
    // pointSize() is -1 for a font sized in pixels; the base size is kept then.
    if (font.pointSize() > 0) record.size = font.pointSize();
    std::uint8_t style = 0;
    if (font.bold()) style |= FontRecord::Bold;
    if (font.italic()) style |= FontRecord::Italic;
    if (font.underline()) style |= FontRecord::Underline;
    if (font.strikeOut()) style |= FontRecord::StrikeOut;
    record.style = style;
    return record;
}

ShapePropertiesDialog::ShapePropertiesDialog(const QString& objectName, const QString& caption,
                                             const QString& targetLabel, const QString& showNameText,
                                             const QStringList& targets, const TextSettings& settings,
                                             QSize shapeSize, QWidget* parent)
    : QDialog(parent), font_(settings.font)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Installs the standard font dialog, so "Czcionka" works even if the caller sets no hooks.
    setFontHooks({});

    auto* layout = new QVBoxLayout(this);
    auto* targetRow = new QFormLayout;
    target_ = new QComboBox(this);
    target_->addItems(targets);
    // Positions count from 1 and combo indexes from 0. With 32 targets, position 0 selects index 0
    // and position 40 selects index 31. The inner max keeps the upper bound from falling below 0
    // for an empty list, which std::clamp does not allow.
    target_->setCurrentIndex(std::clamp(settings.targetPosition - 1, 0, std::max(0, int(targets.size()) - 1)));
    targetRow->addRow(targetLabel, target_);
    layout->addLayout(targetRow);

    showName_ = new QRadioButton(showNameText, this);
    showDescription_ = new QRadioButton(tr("Pokaż opis:"), this);
    description_ = new QLineEdit(this);
    description_->setMaxLength(255);
    noText_ = new QRadioButton(tr("Bez opisu"), this);
    layout->addWidget(showName_);
    auto* descriptionRow = new QHBoxLayout;
    descriptionRow->addWidget(showDescription_);
    descriptionRow->addWidget(description_, 1);
    layout->addLayout(descriptionRow);
    layout->addWidget(noText_);
    // The radio buttons share one parent and so exclude each other. If both bits are set, the name
    // wins.
    if (settings.textBits & mapTag::kShowName)
        showName_->setChecked(true);
    else if (settings.textBits & mapTag::kShowDescription)
        showDescription_->setChecked(true);
    else
        noText_->setChecked(true);
    // The field keeps the shape's own description; a shown name is not a description.
    if (!(settings.textBits & mapTag::kShowName)) description_->setText(settings.text);

    auto* textBox = new QGroupBox(tr("Tekst"), this);
    auto* textRow = new QHBoxLayout(textBox);
    fontButton_ = new QPushButton(tr("Czcionka"), textBox);
    defaultButton_ = new QPushButton(tr("Domyślna"), textBox);
    rememberButton_ = new QPushButton(tr("Zapamiętaj"), textBox);
    textRow->addWidget(fontButton_);
    textRow->addWidget(defaultButton_);
    textRow->addWidget(rememberButton_);
    layout->addWidget(textBox);

    auto* placeBox = new QGroupBox(tr("Położenie"), this);
    auto* placeRow = new QHBoxLayout(placeBox);
    offsetX_ = new QSpinBox(placeBox);
    offsetY_ = new QSpinBox(placeBox);
    // At least 1, so a shape without width or height still gets a usable range. With a width of
    // 120, a stored offset of 150 gives the range 0 to 150, and -5 gives -5 to 120.
    const int limits[2] = {std::max(1, shapeSize.width()), std::max(1, shapeSize.height())};
    const int values[2] = {settings.offsetX, settings.offsetY};
    QSpinBox* boxes[2] = {offsetX_, offsetY_};
    for (int i = 0; i < 2; ++i) {
        // A stored offset outside the shape stays reachable.
        boxes[i]->setRange(std::min(0, values[i]), std::max(limits[i], values[i]));
        boxes[i]->setSingleStep(offsetStep(limits[i]));
        // Set before valueChanged is connected below, so that loading the stored offsets does not
        // clear the centring.
        boxes[i]->setValue(values[i]);
        placeRow->addWidget(boxes[i]);
    }
    centred_ = new QCheckBox(tr("Wyśrodkuj"), placeBox);
    centred_->setChecked(settings.centred);
    placeRow->addWidget(centred_);
    layout->addWidget(placeBox);

    // An empty layout placed above OK and Cancel, so that rows added to it later appear before the
    // buttons.
    extra_ = new QVBoxLayout;
    layout->addLayout(extra_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Anuluj"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Placing the text by hand ends the centring, as on the shape itself.
    for (QSpinBox* box : boxes)
        connect(box, &QSpinBox::valueChanged, this, [this] { centred_->setChecked(false); });
    // textEdited comes only from typing, not from setText(), so filling the field above does not
    // change the chosen radio button.
    connect(description_, &QLineEdit::textEdited, this, [this] { showDescription_->setChecked(true); });
    connect(fontButton_, &QPushButton::clicked, this, [this] {
        if (!fontHooks_.pickFont) return;
        // A cancelled font choice returns nothing and leaves font_ as it was.
        if (const auto chosen = fontHooks_.pickFont(font_)) font_ = *chosen;
    });
    connect(defaultButton_, &QPushButton::clicked, this, [this] {
        if (fontHooks_.defaultFont) font_ = fontHooks_.defaultFont();
    });
    // Takes effect at once with the current font_, whether the dialog is later accepted or
    // cancelled.
    connect(rememberButton_, &QPushButton::clicked, this, [this] {
        if (fontHooks_.rememberFont) fontHooks_.rememberFont(font_);
    });
}

// Only pickFont gets a replacement when it is missing. The other two may stay empty, and their
// buttons then do nothing.
void ShapePropertiesDialog::setFontHooks(ShapeFontHooks hooks)
{
    fontHooks_ = std::move(hooks);
    if (!fontHooks_.pickFont) {
        // Capturing this is sound because the function is stored in the dialog's own hooks. The
        // current record is passed as base, so the font dialog opens with it and its other fields
        // carry over.
        fontHooks_.pickFont = [this](const FontRecord& current) -> std::optional<FontRecord> {
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, fontOfRecord(current), this);
            if (!ok) return std::nullopt;
            return recordOfFont(chosen, current);
        };
    }
}

ShapePropertiesDialog::TextSettings ShapePropertiesDialog::settings() const
{
    TextSettings s;
    // Turns the index back into a position counted from 1; an empty list has index -1 and gives 0.
    s.targetPosition = target_->currentIndex() + 1;
    if (showName_->isChecked()) {
        s.textBits = mapTag::kShowName;
        // With the name shown, the text is the whole list entry and the description field is not
        // returned.
        s.text = target_->currentText();
    } else {
        // With no text chosen the bits are 0, but the field's content is still returned, so a
        // description is kept while hidden.
        s.textBits = showDescription_->isChecked() ? mapTag::kShowDescription : 0;
        s.text = description_->text();
    }
    s.font = font_;
    s.offsetX = offsetX_->value();
    s.offsetY = offsetY_->value();
    s.centred = centred_->isChecked();
    return s;
}

} // namespace tolvex
