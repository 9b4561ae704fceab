#pragma once

#include "widget/CreditEntry.h"
#include "widget/WidgetFamily.h"

#include "widget/WidgetSurface.h"

class QLabel;

namespace tess::widget {

class WidgetLabel;

// The balance with the product name above it and, in the wider family, the user name below.
class CreditWidgetView : public WidgetSurface {
public:
    CreditWidgetView(const CreditEntry& entry, WidgetFamily family, QWidget* parent = nullptr);

    const QLabel* countLabel() const { return count_; }
    const QLabel* creditsWord() const { return word_; }
    // Null when no name line is shown.
    const WidgetLabel* nameLabel() const { return name_; }

private:
    QLabel* count_ = nullptr;
    QLabel* word_ = nullptr;
    WidgetLabel* name_ = nullptr;
};

}  // namespace tess::widget
