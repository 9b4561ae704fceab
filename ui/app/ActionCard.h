#pragma once

#include <QString>

#include <functional>

#include "ui/app/CardButton.h"
#include "ui/design/TessColor.h"

namespace tess {

// One of the dashboard's two large buttons: a symbol, a title and a small subtitle on a card.
class ActionCard : public CardButton {
    Q_OBJECT
public:
    static constexpr qreal kCornerSize = 12;
    static constexpr int kVerticalPadding = 20;

    ActionCard(const QString& icon, const QString& title, const QString& subtitle, TessColor color,
               std::function<void()> action, QWidget* parent = nullptr);

    QString icon() const { return icon_; }
    QString title() const { return title_; }
    QString subtitle() const { return subtitle_; }

private:
    QString icon_;
    QString title_;
    QString subtitle_;
};

}  // namespace tess
