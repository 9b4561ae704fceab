#include "ui/design/AnnouncementLine.h"

#include <utility>

namespace tess {

AnnouncementLine::AnnouncementLine(QWidget& layer, QString text) : QWidget(&layer), text_(std::move(text)) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    QWidget::hide();
}

}  // namespace tess
