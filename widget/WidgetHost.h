#pragma once

#include "widget/CreditProvider.h"
#include "widget/QuickCreateWidgetView.h"
#include "widget/WidgetFamily.h"
#include "widget/WidgetKind.h"

#include <QTimer>
#include <QWidget>

namespace tess::widget {

// The small frameless window that shows one widget and refreshes it when the app asks, or on a timer.
class WidgetHost : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMinutes = 15;

    WidgetHost(WidgetKind kind, WidgetFamily family, CreditProvider provider, QuickCreateWidgetView::Opener opener,
               QWidget* parent = nullptr);

    // The face now shown (replaced on every reload).
    QWidget* face() const { return face_; }
    // True when the app's reload signal can reach this window.
    bool listensOnSessionBus() const { return listening_; }

public slots:
    // Builds the face anew from a fresh timeline.
    void reload();

signals:
    void reloaded();

private:
    void listenForReloads();

    WidgetKind kind_;
    WidgetFamily family_;
    CreditProvider provider_;
    QuickCreateWidgetView::Opener opener_;
    QWidget* face_ = nullptr;
    QTimer refresh_;
    bool listening_ = false;
};

}  // namespace tess::widget
