#pragma once

#include <functional>

#include "core/models/SelfInboxItem.h"
#include "ui/app/CardButton.h"

namespace tess {

class TextLabel;

// One note the user sent to their own devices; a click asks to reveal it.
class InboxItemRow : public CardButton {
    Q_OBJECT
public:
    InboxItemRow(SelfInboxItem item, std::function<void()> onTap, QWidget* parent = nullptr);

    const SelfInboxItem& item() const { return item_; }
    TextLabel* titleLabel() const { return title_; }
    TextLabel* dateLabel() const { return date_; }

private:
    SelfInboxItem item_;
    TextLabel* title_;
    TextLabel* date_;
};

}  // namespace tess
