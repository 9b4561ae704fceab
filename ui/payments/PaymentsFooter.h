#pragma once

#include <QWidget>

#include <functional>

namespace tess {

class TapTarget;

// "Restore Purchases" and "Back" at the foot of the product lists; both always respond.
class PaymentsFooter : public QWidget {
    Q_OBJECT
public:
    PaymentsFooter(std::function<void()> onRestore, std::function<void()> onBack, QWidget* parent = nullptr);

    TapTarget* restoreButton() const { return restore_; }
    TapTarget* backButton() const { return back_; }

private:
    TapTarget* restore_;
    TapTarget* back_;
};

}  // namespace tess
