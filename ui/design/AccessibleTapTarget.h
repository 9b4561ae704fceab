#pragma once

#include <QAccessibleWidget>

namespace tess {

class TapTarget;

// A control that acts when clicked: a push button, a link, a switch, a menu's face, a tab. Its
// kind, name and states come from the control; its action (Press, or Toggle for a switch) runs
// the control's tap, the very path a click takes.
class AccessibleTapTarget : public QAccessibleWidget {
public:
    explicit AccessibleTapTarget(TapTarget* control);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text which) const override;
    QAccessible::State state() const override;
    // A control is read as one thing: what its children show is in its name.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }

    QStringList actionNames() const override;
    void doAction(const QString& action) override;

private:
    TapTarget* control() const;
    QString tapAction() const;
};

}  // namespace tess
