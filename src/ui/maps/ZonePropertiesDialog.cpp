/*
 * Edits a copy of one zone shape through radio buttons, check boxes and two size boxes, packing
 * the choices into the shape's tag. The constructor builds the controls, loads them from the copy
 * with showState and only then connects their signals. After that a click runs fromControls and a
 * size step runs sizeChanged; both update the copy, call showState again and hand the copy to the
 * change handler. While showState writes to the controls, updating_ makes both slots return at
 * once, so a refresh never counts as an edit.
 */
#include "ZonePropertiesDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvex {

namespace {
// These are the values of the tag's visibility field, not button positions: the second button
// stands for 3 and the third for 2. visibilityButton maps them back, so the two must change
// together.
constexpr std::uint32_t kZoneAlarmsOnly = 2;
constexpr std::uint32_t kZoneViolationsAndAlarms = 3;
constexpr std::uint32_t kZoneTriangles = mapTag::kTriangleUp | mapTag::kTriangleDown;
} // namespace

QString ZonePropertiesDialog::captionFor(int zone, const QString& zoneName)
{
    // The name goes in last, so a name that itself holds "%1" stays as it is. Zone 5 named Hall
    // gives "5: Hall".
    return QStringLiteral("%1: %2").arg(zone).arg(zoneName);
}

ZonePropertiesDialog::Form ZonePropertiesDialog::formOf(std::uint32_t tag)
{
    // A triangle bit overrides the form bits, and down wins if both are set. Without one, the form
    // field counts as the enumerators do: 0 circle, 1 ellipse, 2 square, 3 rectangle.
    if (tag & mapTag::kTriangleDown) return Form::TriangleDown;
    if (tag & mapTag::kTriangleUp) return Form::TriangleUp;
    return static_cast<Form>((tag & mapTag::kFormMask) >> mapTag::kFormShift);
}

ZonePropertiesDialog::ZonePropertiesDialog(const ZoneShape& shape, const QString& zoneName, QWidget* parent)
    : QDialog(parent), shape_(shape)
{
    setObjectName(QStringLiteral("TFormWeProp"));
    setWindowTitle(captionFor(shape.zone, zoneName));

    auto* options = new QGroupBox(tr("Opcje"), this);
    auto* optionsLayout = new QVBoxLayout(options);
    // The three buttons share the group box as parent, which is enough for Qt to keep them
    // exclusive without a button group.
    always_ = new QRadioButton(tr("Zawsze widoczny"), options);
    violations_ = new QRadioButton(tr("Naruszenia i alarmy"), options);
    alarmsOnly_ = new QRadioButton(tr("Tylko alarmy"), options);
    number_ = new QCheckBox(tr("Pokaż numer wejścia"), options);
    for (QWidget* w : {static_cast<QWidget*>(always_), static_cast<QWidget*>(violations_),
                       static_cast<QWidget*>(alarmsOnly_), static_cast<QWidget*>(number_)})
        optionsLayout->addWidget(w);

    auto* form = new QGroupBox(tr("Kształt"), this);
    auto* formLayout = new QVBoxLayout(form);
    // The order must match Form, because the loop's index is the enumerator: entry 4 is TriangleUp
    // and entry 5 is TriangleDown.
    const QString formTexts[] = {tr("Koło"),
                                 tr("Elipsa"),
                                 tr("Kwadrat"),
                                 tr("Prostokąt"),
                                 tr("Trójkąt") + QStringLiteral("A"),
                                 tr("Trójkąt") + QStringLiteral("B")};
    auto* formGroup = new QButtonGroup(this);
    for (std::size_t i = 0; i < forms_.size(); ++i) {
        forms_[i] = new QRadioButton(formTexts[i], form);
        formGroup->addButton(forms_[i]);
        formLayout->addWidget(forms_[i]);
    }
    rounded_ = new QCheckBox(tr("Zaokrąglony"), form);
    formLayout->addWidget(rounded_);

    auto* size = new QGroupBox(tr("Wielkość"), this);
    auto* sizeLayout = new QFormLayout(size);
    width_ = new QSpinBox(size);
    height_ = new QSpinBox(size);
    for (QSpinBox* box : {width_, height_}) {
        box->setRange(kMinSize, kMaxSize);
        // Holding an arrow speeds the step up, as the operator expects on a long way to 500.
        box->setAccelerated(true);
    }
    sizeLayout->addRow(tr("Szerokość:"), width_);
    sizeLayout->addRow(tr("Wysokość:"), height_);

    // Edits are handed out as they happen, so accepting merely closes the dialog with nothing left
    // to apply.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* columns = new QHBoxLayout;
    columns->addWidget(options);
    columns->addWidget(form);
    columns->addWidget(size);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    showState();

    // One choice toggles two buttons, the old one off and the new one on. Reacting to "on" alone
    // runs fromControls once for each choice.
    for (QRadioButton* b : {always_, violations_, alarmsOnly_})
        connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) fromControls(); });
    for (QRadioButton* b : forms_)
        connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) fromControls(); });
    connect(number_, &QCheckBox::toggled, this, [this] { fromControls(); });
    connect(rounded_, &QCheckBox::toggled, this, [this] { fromControls(); });
    connect(width_, &QSpinBox::valueChanged, this, [this] { sizeChanged(true); });
    connect(height_, &QSpinBox::valueChanged, this, [this] { sizeChanged(false); });
}

QRadioButton* ZonePropertiesDialog::visibilityButton(int visibility) const
{
    switch (visibility) {
    case 0:
        return always_;
    case 2:
        return alarmsOnly_;
    // Takes 3 and also values without a button of their own: a tag holding 1 shows as violations
    // and is stored as 3 by the next fromControls.
    default:
        return violations_;
    }
}

bool ZonePropertiesDialog::sidesFollow() const
{
    const Form form = formOf(shape_.tag);
    return form == Form::Circle || form == Form::Square;
}

void ZonePropertiesDialog::showState()
{
    // The setters below emit signals. Without the flag, the first of them would let fromControls
    // read controls that are not loaded yet and write their old state into the tag.
    updating_ = true;
    const std::uint32_t visibility = (shape_.tag & mapTag::kVisibilityMask) >> mapTag::kVisibilityShift;
    visibilityButton(static_cast<int>(visibility))->setChecked(true);
    number_->setChecked((shape_.tag & mapTag::kShowNumber) != 0);
    formButton(formOf(shape_.tag))->setChecked(true);
    rounded_->setChecked((shape_.tag & mapTag::kRounded) != 0);
    const Form form = formOf(shape_.tag);
    // The box is disabled but keeps its tick, so a rounded square turned into a circle and back is
    // rounded again.
    rounded_->setEnabled(form == Form::Square || form == Form::Rectangle);
    // Only the display is clamped here. An ellipse stored 600 wide shows 500 and keeps 600 until
    // one of the size boxes moves, since sizeChanged reads both.
    width_->setValue(std::clamp(shape_.width, kMinSize, kMaxSize));
    height_->setValue(std::clamp(shape_.height, kMinSize, kMaxSize));
    updating_ = false;
}

void ZonePropertiesDialog::fromControls()
{
    if (updating_) return;
    std::uint32_t tag = shape_.tag;
    // 0 stands for "always visible", so that button needs no test of its own.
    std::uint32_t visibility = 0;
    if (violations_->isChecked()) visibility = kZoneViolationsAndAlarms;
    if (alarmsOnly_->isChecked()) visibility = kZoneAlarmsOnly;
    tag = (tag & ~mapTag::kVisibilityMask) | (visibility << mapTag::kVisibilityShift);
    tag = number_->isChecked() ? (tag | mapTag::kShowNumber) : (tag & ~mapTag::kShowNumber);
    tag = rounded_->isChecked() ? (tag | mapTag::kRounded) : (tag & ~mapTag::kRounded);

    const auto chosen = static_cast<Form>(std::find_if(forms_.begin(), forms_.end(),
                                                       [](QRadioButton* b) { return b->isChecked(); }) -
                                          forms_.begin());
    // Both triangle bits go first, otherwise formOf would still find the old triangle after
    // another form is chosen.
    tag &= ~kZoneTriangles;
    // A triangle sets just its own bit and leaves the form field alone, as formOf does not read it
    // then. Square, at index 2, clears the field and stores 2 in it.
    if (chosen == Form::TriangleUp)
        tag |= mapTag::kTriangleUp;
    else if (chosen == Form::TriangleDown)
        tag |= mapTag::kTriangleDown;
    else
        tag = (tag & ~mapTag::kFormMask) | (static_cast<std::uint32_t>(chosen) << mapTag::kFormShift);
    // Stored before sidesFollow is asked, because that reads the form from shape_.
    shape_.tag = tag;

    // A circle or square has one side: the larger is reduced to the smaller.
    if (sidesFollow()) {
        // The clamp keeps the common side within the boxes' range: 40 by 25 becomes 25 by 25, but
        // 40 by 1 becomes 3 by 3.
        const int side = std::min(shape_.width, shape_.height);
        shape_.width = shape_.height = std::clamp(side, kMinSize, kMaxSize);
    }
    showState();
    if (changed_) changed_(shape_);
}

void ZonePropertiesDialog::sizeChanged(bool widthMoved)
{
    if (updating_) return;
    shape_.width = width_->value();
    shape_.height = height_->value();
    if (sidesFollow()) {
        // The side the operator moved leads: a 50 by 50 circle whose width steps to 51 becomes 51
        // by 51.
        if (widthMoved)
            shape_.height = shape_.width;
        else
            shape_.width = shape_.height;
    }
    showState();
    if (changed_) changed_(shape_);
}

} // namespace tolvex
