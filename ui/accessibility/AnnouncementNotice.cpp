#include "ui/accessibility/AnnouncementNotice.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <memory>

namespace tess {
namespace {

class AccessibleNotice : public QAccessibleWidget {
public:
    explicit AccessibleNotice(AnnouncementNotice* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name) return static_cast<const AnnouncementNotice*>(object())->message();
        return QAccessibleWidget::text(which);
    }
};

QAccessibleInterface* noticeInterface(const QString&, QObject* object) {
    auto* notice = qobject_cast<AnnouncementNotice*>(object);
    return notice ? std::make_unique<AccessibleNotice>(notice).release() : nullptr;
}

}  // namespace

AnnouncementNotice::AnnouncementNotice(QWidget* window) : QWidget(window) {
    // Asked for before the first notice's interface is made; Qt keeps a factory once.
    QAccessible::installFactory(&noticeInterface);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    hide();
}

void AnnouncementNotice::say(const QString& message) {
    hide();
    message_ = message;
    // Shown with a hidden window, it would show with the window, long after the message.
    if (parentWidget()->isVisible()) show();
}

}  // namespace tess
