#pragma once

#include "FontRecord.h"

#include <QDialog>
#include <QSize>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace tolvex {

// What the text of a partition or link shape needs from the program: the font dialog, the
// default map font ("Font" of the main settings) and making a font that default.
struct ShapeFontHooks
{
    // The desktop's font dialog by default; nothing when cancelled.
    std::function<std::optional<FontRecord>(const FontRecord& current)> pickFont;
    std::function<FontRecord()> defaultFont;
    std::function<void(const FontRecord& font)> rememberFont;
};

// The part the partition and link properties share: the target list (partitions or maps), which
// text the shape shows ("Pokaż nazwę …", "Pokaż opis:" with its field, "Bez opisu"), its font
// ("Czcionka", "Domyślna", "Zapamiętaj") and its position ("Położenie": offsets stepping by a
// fiftieth of the shape's size, "Wyśrodkuj").
class ShapePropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    // The text settings the dialog edits, as the shape records keep them.
    struct TextSettings
    {
        int targetPosition = 1;  // 1-based position in the list (bits 16-31 of the tag)
        std::uint32_t textBits = 0; // mapTag::kShowName and/or kShowDescription
        QString text;            // the stored text: the chosen name, or the description
        FontRecord font;
        int offsetX = 10;
        int offsetY = 10;
        bool centred = false;

        // What a partition or link shape holds of these (its text bits masked with `bits`).
        template <typename Shape> static TextSettings of(const Shape& shape, int targetPosition, std::uint32_t bits)
        {
            TextSettings s;
            s.targetPosition = targetPosition;
            s.textBits = shape.tag & bits;
            s.text = shape.description;
            s.font = shape.font;
            s.offsetX = shape.textOffsetX;
            s.offsetY = shape.textOffsetY;
            s.centred = shape.textCentred;
            return s;
        }
    };

    void setFontHooks(ShapeFontHooks hooks);

    // Offsets: a limit of the shape's width / height, stepping by limit / 50 + 1.
    static int offsetStep(int limit) { return limit / 50 + 1; }
    // The font the dialog's font dialog starts from and gives back (charset and colour kept).
    static FontRecord recordOfFont(const QFont& font, const FontRecord& base);

    QComboBox* targetList() const { return target_; }
    QRadioButton* showNameButton() const { return showName_; }
    QRadioButton* showDescriptionButton() const { return showDescription_; }
    QRadioButton* noTextButton() const { return noText_; }
    QLineEdit* descriptionField() const { return description_; }
    QPushButton* fontButton() const { return fontButton_; }
    QPushButton* defaultFontButton() const { return defaultButton_; }
    QPushButton* rememberFontButton() const { return rememberButton_; }
    QSpinBox* offsetXBox() const { return offsetX_; }
    QSpinBox* offsetYBox() const { return offsetY_; }
    QCheckBox* centredBox() const { return centred_; }
    QPushButton* okButton() const { return ok_; }
    const FontRecord& font() const { return font_; }

protected:
    ShapePropertiesDialog(const QString& objectName, const QString& caption, const QString& targetLabel,
                          const QString& showNameText, const QStringList& targets, const TextSettings& settings,
                          QSize shapeSize, QWidget* parent);

    // The settings as the controls hold them now; the text is the chosen entry for "Pokaż nazwę",
    // else the description field.
    TextSettings settings() const;
    // Where a derived dialog adds its own groups.
    QVBoxLayout* extraArea() const { return extra_; }

private:
    QComboBox* target_ = nullptr;
    QRadioButton* showName_ = nullptr;
    QRadioButton* showDescription_ = nullptr;
    QRadioButton* noText_ = nullptr;
    QLineEdit* description_ = nullptr;
    QPushButton* fontButton_ = nullptr;
    QPushButton* defaultButton_ = nullptr;
    QPushButton* rememberButton_ = nullptr;
    QSpinBox* offsetX_ = nullptr;
    QSpinBox* offsetY_ = nullptr;
    QCheckBox* centred_ = nullptr;
    QPushButton* ok_ = nullptr;
    QVBoxLayout* extra_ = nullptr;
    FontRecord font_;
    ShapeFontHooks fontHooks_;
    bool settingOffsets_ = false;
};

} // namespace tolvex
