#include "ui/design/ReadableText.h"

#include <QEvent>
#include <QPainter>

namespace tess {
namespace {
constexpr qreal kRingCorner = 4;
}  // namespace

ReadableText::ReadableText(const QString& name, const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setAccessibleName(name);
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ReadableText::cover(QWidget& shown) {
    if (shown_) shown_->removeEventFilter(this);
    shown_ = &shown;
    shown.installEventFilter(this);
    follow();
}

void ReadableText::follow() {
    if (!shown_) return;
    setGeometry(QRect(shown_->mapTo(parentWidget(), QPoint(0, 0)), shown_->size()));
    setVisible(shown_->isVisibleTo(parentWidget()));
    raise();
}

bool ReadableText::eventFilter(QObject* watched, QEvent* event) {
    if (watched == shown_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide: follow(); break;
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
