#include "ui/design/AnnouncementLayer.h"

namespace tess {

AnnouncementLayer::AnnouncementLayer(QWidget& window) : QWidget(&window) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

}  // namespace tess
