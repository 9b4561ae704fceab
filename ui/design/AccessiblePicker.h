#pragma once

#include <QAccessibleWidget>

class QComboBox;

namespace tess {

// A picker of our own (a combo box) as assistive tools see it: named by its label (the widget's
// accessible name) and valued by its choice, where Qt's own interface on this desktop reads the
// choice as the name too. Press or ShowMenu opens its list, as a click does.
class AccessiblePicker : public QAccessibleWidget {
public:
    explicit AccessiblePicker(QComboBox* picker);

    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    QComboBox* picker() const;
};

}  // namespace tess
