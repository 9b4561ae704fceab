#include "widget/WidgetHost.h"

#include "widget/CreditWidgetView.h"

#include <QDBusConnection>
#include <QVBoxLayout>

#include <chrono>
#include <memory>
#include <utility>

namespace tess::widget {
namespace {

const char* const kPath = "/com/marrowfield/tessarin/WidgetCenter";
const char* const kInterface = "com.marrowfield.tessarin.WidgetCenter";

}  // namespace

WidgetHost::WidgetHost(WidgetKind kind, WidgetFamily family, CreditProvider provider,
                       QuickCreateWidgetView::Opener opener, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), kind_(std::move(kind)), family_(family),
      provider_(std::move(provider)), opener_(std::move(opener)) {
    setWindowTitle(kind_.displayName);
    setFixedSize(familySize(family_));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    reload();

    // The host asks again once the entry's moment has passed; a timer stands in for that.
    refresh_.setInterval(std::chrono::minutes(kRefreshMinutes));
    connect(&refresh_, &QTimer::timeout, this, &WidgetHost::reload);
    refresh_.start();
    listenForReloads();
}

void WidgetHost::reload() {
    const CreditTimeline timeline = provider_.timeline();
    const CreditEntry& entry = timeline.entries.front();
    QWidget* next = kind_.kind == QStringLiteral("QuickCreateWidget")
                        ? static_cast<QWidget*>(new QuickCreateWidgetView(entry, opener_, this))
                        : static_cast<QWidget*>(new CreditWidgetView(entry, family_, this));
    if (face_) {
        // The old face's layout item comes back to us.
        const std::unique_ptr<QLayoutItem> old(layout()->replaceWidget(face_, next));
        face_->deleteLater();
    } else {
        layout()->addWidget(next);
    }
    face_ = next;
    emit reloaded();
}

void WidgetHost::listenForReloads() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    listening_ = bus.connect(QString(), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                             QStringLiteral("ReloadAllTimelines"), this, SLOT(reload()));
}

}  // namespace tess::widget
