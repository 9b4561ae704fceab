#pragma once

#include <QAccessibleWidget>
#include <QList>

namespace tess {

// A widget that holds others, as assistive tools see it: its children without the decorative ones
// (a symbol beside a text, an empty filler), which have nothing to say.
class AccessibleContainer : public QAccessibleWidget {
public:
    explicit AccessibleContainer(QWidget* widget, QAccessible::Role role = QAccessible::Client);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // Whether `widget` is left out of its parent's children.
    static bool isLeftOut(const QWidget& widget);

private:
    QList<QWidget*> shownChildren() const;
};

}  // namespace tess
