#pragma once

#include "widget/CreditEntry.h"
#include "widget/WidgetSurface.h"

#include <QUrl>

#include <functional>

class QAbstractButton;
class QLabel;

namespace tess::widget {

// The balance in a small line and a capsule that opens the app's composer.
class QuickCreateWidgetView : public WidgetSurface {
public:
    // Hands a link to the desktop; false when nothing handles it.
    using Opener = std::function<bool(const QUrl&)>;

    QuickCreateWidgetView(const CreditEntry& entry, Opener opener, QWidget* parent = nullptr);

    static QUrl composeLink();

    const QLabel* creditsLine() const { return creditsLine_; }
    QAbstractButton* createButton() const { return button_; }

private:
    QLabel* creditsLine_ = nullptr;
    QAbstractButton* button_ = nullptr;
};

}  // namespace tess::widget
