#pragma once

#include <QFont>
#include <QString>

#include <functional>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A labelled on/off switch: the label at the leading edge, the track at the trailing edge, filled
// with the tint while on. A tap asks the owner to change it (onChange); the owner sets what shows.
class ToggleSwitch : public TapTarget {
    Q_OBJECT

public:
    static constexpr QSize kTrackSize{51, 31};
    static constexpr int kKnobInset = 2;

    ToggleSwitch(const QString& label, const QFont& font, TessColor labelColor, TessColor tint,
                 std::function<void(bool)> onChange, QWidget* parent = nullptr);

    void setOn(bool on);
    bool isOn() const { return on_; }
    QString label() const { return label_; }
    QAccessible::Role accessibleRole() const override { return QAccessible::CheckBox; }
    void addAccessibleState(QAccessible::State& state) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF trackRect() const;
    QString label_;
    QFont font_;
    TessColor labelColor_;
    TessColor tint_;
    std::function<void(bool)> onChange_;
    bool on_ = false;
};

}  // namespace tess
