#pragma once

#include <QFont>
#include <QString>

#include <vector>

#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"

namespace tess {

// A line of text that acts as a link does ("No account? Register", "Back"): one or more runs of
// text in one font, each in its colour, hugged by the control with room for the focus ring, which
// never touches the letters (their descenders neither).
class LinkButton : public TapTarget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        TessColor color;
    };
    static constexpr int kHorizontalPadding = 6;
    static constexpr int kVerticalPadding = 5;
    static constexpr int kRunSpacing = 4;

    LinkButton(std::vector<Run> runs, const QFont& font, std::function<void()> action, QWidget* parent = nullptr);

    // The runs as one line of text, as assistive tools read it.
    QString text() const;
    QAccessible::Role accessibleRole() const override { return QAccessible::Link; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Run> runs_;
    QFont font_;
};

}  // namespace tess
