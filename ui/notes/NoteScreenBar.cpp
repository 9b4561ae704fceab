#include "ui/notes/NoteScreenBar.h"

#include <QPainter>

#include <algorithm>

#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/TessColors.h"
#include "ui/notes/TextLabel.h"

namespace tess {

NoteScreenBar::NoteScreenBar(const QString& title, QWidget* parent)
    : QWidget(parent),
      title_(TextLabel::unwrapped(title, systemFont(SystemTextStyle::headline), TessColors::onSurface(),
                                  Qt::AlignCenter, this)) {
    InterfaceStyleSource::forceStyle(this, InterfaceStyle::dark);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    place();
}

QString NoteScreenBar::title() const { return title_->text(); }

void NoteScreenBar::setTrailing(QWidget* control) {
    if (!control) return;
    control->setParent(this);
    trailing_ = control;
    place();
    control->show();
}

QSize NoteScreenBar::sizeHint() const { return {375, kHeight}; }

void NoteScreenBar::resizeEvent(QResizeEvent*) { place(); }

void NoteScreenBar::place() {
    int side = kSidePadding;
    if (trailing_) {
        const QSize hint = trailing_->sizeHint();
        trailing_->setGeometry(width() - kSidePadding - hint.width(), (height() - hint.height()) / 2, hint.width(),
                               hint.height());
        side = std::max(side, hint.width() + 2 * kSidePadding);
    }
    // The title stays centred on the bar whatever stands at the trailing end.
    title_->setGeometry(side, 0, std::max(0, width() - 2 * side), height());
}

void NoteScreenBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

}  // namespace tess
