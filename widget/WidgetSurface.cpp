#include "widget/WidgetSurface.h"

#include "widget/WidgetLook.h"

#include <QPainter>

namespace tess::widget {

void WidgetSurface::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), WidgetLook::background()); }

}  // namespace tess::widget
