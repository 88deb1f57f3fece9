#pragma once

#include "MapData.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QRadioButton;
class QSpinBox;

namespace tolvex {

// The zone shape's properties "TFormWeProp", captioned number + ": " + zone name: when the shape
// is shown ("Opcje"), its form ("Kształt") and size ("Wielkość", 3 to 500; a circle's or square's
// width and height follow each other). Every change is applied at once: the shape is updated and
// the change handler told, so the map shows it while the dialog is open.
class ZonePropertiesDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMinSize = 3;
    static constexpr int kMaxSize = 500;

    enum class Form
    {
        Circle,
        Ellipse,
        Square,
        Rectangle,
        TriangleUp,
        TriangleDown,
    };

    ZonePropertiesDialog(const ZoneShape& shape, const QString& zoneName, QWidget* parent = nullptr);

    static QString captionFor(int zone, const QString& zoneName);
    // The form a tag selects: the triangle bits first, then the form bits.
    static Form formOf(std::uint32_t tag);

    void setChangeHandler(std::function<void(const ZoneShape&)> handler) { changed_ = std::move(handler); }
    const ZoneShape& shape() const { return shape_; }

    QRadioButton* visibilityButton(int visibility) const; // 0 always, 3 violations and alarms, 2 alarms only
    QCheckBox* numberBox() const { return number_; }
    QRadioButton* formButton(Form form) const { return forms_[static_cast<std::size_t>(form)]; }
    QCheckBox* roundedBox() const { return rounded_; }
    QSpinBox* widthBox() const { return width_; }
    QSpinBox* heightBox() const { return height_; }

private:
    void fromControls();
    void sizeChanged(bool widthMoved);
    bool sidesFollow() const;
    void showState();

    ZoneShape shape_;
    std::function<void(const ZoneShape&)> changed_;
    QRadioButton* always_ = nullptr;
    QRadioButton* violations_ = nullptr;
    QRadioButton* alarmsOnly_ = nullptr;
    QCheckBox* number_ = nullptr;
    std::array<QRadioButton*, 6> forms_{};
    QCheckBox* rounded_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    bool updating_ = false;
};

} // namespace tolvex
