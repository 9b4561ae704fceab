#include "ui/design/ReadableText.h"

#include <QEvent>
#include <QPainter>

namespace tess {
namespace {
constexpr qreal kRingCorner = 4;
}  // namespace

ReadableText::ReadableText(const QString& name, const QString& text, QWidget& shown, QMargins inset)
    : QWidget(shown.parentWidget() ? shown.parentWidget() : &shown), text_(text), shown_(&shown), inset_(inset) {
    setAccessibleName(name);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Until `shown` is put somewhere, held hidden inside it, so that it goes with it even where no
    // event loop runs after (a program closing).
    if (parentWidget() == &shown) hide();
    shown.installEventFilter(this);
    connect(&shown, &QObject::destroyed, this, &QObject::deleteLater);
    standBeside();
}

void ReadableText::standBeside() {
    QWidget* parent = shown_ ? shown_->parentWidget() : nullptr;
    if (parent == nullptr) return;
    if (parentWidget() != parent) setParent(parent);
    QWidget::setTabOrder(shown_, this);
    follow();
}

void ReadableText::follow() {
    if (!shown_ || parentWidget() == nullptr || shown_->parentWidget() != parentWidget()) return;
    setGeometry(shown_->geometry().marginsRemoved(inset_));
    setVisible(!shown_->isHidden());
    raise();
}

bool ReadableText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shown_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide: follow(); break;
            case QEvent::ParentChange: standBeside(); break;
            default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ReadableText::paintEvent(QPaintEvent*) {
    if (!showsFocusRing()) return;
    QPainter painter(this);
    FocusRing::paint(painter, {.area = QRectF(rect()), .corner = kRingCorner}, this);
}

}  // namespace tess
