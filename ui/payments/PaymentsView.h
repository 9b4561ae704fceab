#pragma once

#include <QWidget>

#include "core/payments/PaymentsFeature.h"
#include "core/store/ScopedStore.h"
#include "core/store/Subscription.h"

namespace tess {

class ScrollPage;

// The purchase sheet: one sub-screen per step of the payments store, rebuilt whenever a field it
// shows changes. Built when the sheet opens and dropped when it closes.
class PaymentsView : public QWidget {
    Q_OBJECT
public:
    using Store = ScopedStore<PaymentsFeature::State, PaymentsFeature::Action>;

    explicit PaymentsView(Store store, QWidget* parent = nullptr);

    // The title of the current step ("Get Credits", "Buy Credits", …), for the sheet's bar.
    QString navigationTitle() const { return title_; }
    // The sub-screen shown now.
    QWidget* face() const { return face_; }

signals:
    void navigationTitleChanged(const QString& title);

protected:
    // The surface colour behind every step.
    void paintEvent(QPaintEvent* event) override;

private:
    void show(const PaymentsFeature::State& state);
    QWidget* makeFace(const PaymentsFeature::State& state);

    Store store_;
    ScrollPage* scroll_;
    QWidget* face_ = nullptr;
    QString title_;
    Subscription watching_;
};

}  // namespace tess
