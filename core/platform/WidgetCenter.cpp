#include "core/platform/WidgetCenter.h"

#include "core/foundation/Unimplemented.h"

namespace tess {

WidgetCenter WidgetCenter::liveValue() {
    return WidgetCenter{[] {}};
}

WidgetCenter WidgetCenter::testValue() {
    return WidgetCenter{[] { unimplemented("widgetCenter.reloadAllTimelines"); }};
}

}  // namespace tess
