#include "ui/design/AccessibleControls.h"

#include <QAccessible>
#include <QApplication>
#include <QLatin1StringView>
#include <QStackedWidget>
#include <QWidget>

#include <memory>

#include "ui/design/AccessibleContainer.h"
#include "ui/design/AccessibleDecoration.h"
#include "ui/design/AccessibleFace.h"
#include "ui/design/AccessibleFaceWidget.h"
#include "ui/design/AccessibleReadableText.h"
#include "ui/design/AccessibleSegmentedControl.h"
#include "ui/design/AccessibleTapTarget.h"
#include "ui/design/ActivityIndicator.h"
#include "ui/design/NoteQRCard.h"
#include "ui/design/QRCodeView.h"
#include "ui/design/ReadableText.h"
#include "ui/design/RowListView.h"
#include "ui/design/SegmentedControl.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessErrorBanner.h"
#include "ui/design/TessPill.h"
#include "ui/design/TessQRCodeView.h"
#include "ui/design/TextLabel.h"

namespace tess {
namespace {

constexpr const char* kDecorativeProperty = "tessDecorative";

template <typename Interface, typename... Arguments>
QAccessibleInterface* made(Arguments&&... arguments) {
    return std::make_unique<Interface>(std::forward<Arguments>(arguments)...).release();
}

// Whether `window` is `ancestor` or one of the windows opened over it.
bool openedOver(const QWidget* window, const QWidget* ancestor) {
    for (const QWidget* at = window; at; at = at->parentWidget() ? at->parentWidget()->window() : nullptr) {
        if (at == ancestor) return true;
    }
    return false;
}

QString codeName(bool showsCode) {
    return showsCode ? QStringLiteral("QR code of the link") : QStringLiteral("QR unavailable");
}

// The design system's widgets that only show something.
QAccessibleInterface* faceOf(QWidget* widget) {
    using Face = AccessibleFaceWidget::Face;
    if (auto* label = qobject_cast<TextLabel*>(widget)) {
        return made<AccessibleFaceWidget>(label, Face{.name = [label] { return label->text(); }});
    }
    if (auto* pill = qobject_cast<TessPill*>(widget)) return made<AccessibleFaceWidget>(pill, Face{});
    if (auto* banner = qobject_cast<TessErrorBanner*>(widget)) {
        return made<AccessibleFaceWidget>(banner, Face{.role = QAccessible::AlertMessage,
                                                       .name = [banner] { return banner->message(); }});
    }
    if (auto* card = qobject_cast<NoteQRCard*>(widget)) {
        return made<AccessibleFaceWidget>(
            card, Face{.role = QAccessible::Graphic,
                       .name = [] { return QStringLiteral("QR code of the note's link"); },
                       .description = [card] {
                           QStringList lines = card->titleLines();
                           lines << NoteQRCard::hostName() << card->shareURL();
                           return lines.join(u'\n');
                       }});
    }
    if (auto* code = qobject_cast<TessQRCodeView*>(widget)) {
        return made<AccessibleFaceWidget>(
            code, Face{.role = QAccessible::Graphic, .name = [code] { return codeName(code->showsCode()); }});
    }
    if (auto* code = qobject_cast<QRCodeView*>(widget)) {
        return made<AccessibleFaceWidget>(
            code, Face{.role = QAccessible::Graphic, .name = [code] { return codeName(code->showsCode()); }});
    }
    if (auto* spinner = qobject_cast<ActivityIndicator*>(widget)) {
        return made<AccessibleFaceWidget>(spinner, Face{.role = QAccessible::ProgressBar,
                                                        .name = [] { return QStringLiteral("Loading"); },
                                                        .busy = true});
    }
    return nullptr;
}

QAccessibleInterface* interfaceFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) return nullptr;
    if (AccessibleControls::isDecorative(*widget)) return made<AccessibleDecoration>(widget);
    if (QAccessibleInterface* rows = RowListView::accessibleFactory(className, object)) return rows;
    if (auto* control = qobject_cast<TapTarget*>(widget)) return made<AccessibleTapTarget>(control);
    if (auto* control = qobject_cast<SegmentedControl*>(widget)) return made<AccessibleSegmentedControl>(control);
    if (auto* text = qobject_cast<ReadableText*>(widget)) return made<AccessibleReadableText>(text);
    if (auto* symbol = qobject_cast<SymbolView*>(widget)) {
        return made<AccessibleFaceWidget>(symbol, AccessibleFaceWidget::Face{.role = QAccessible::Graphic});
    }
    if (QAccessibleInterface* face = faceOf(widget)) return face;
    if (const auto* face = dynamic_cast<const AccessibleFace*>(widget)) {
        return made<AccessibleFaceWidget>(
            widget, AccessibleFaceWidget::Face{.role = face->accessibleRole(),
                                               .name = [face] { return face->accessibleText(); },
                                               .holdsChildren = true});
    }
    // Any other plain widget holds others; Qt's own widgets keep Qt's interfaces. Unnamed stacked
    // pages too: a reader says an unnamed layered pane by its kind before the control the focus
    // enters in it, and passes a plain container over.
    if (className == QLatin1StringView("QWidget")) return made<AccessibleContainer>(widget);
    if (qobject_cast<QStackedWidget*>(widget) && widget->accessibleName().isEmpty()) {
        return made<AccessibleContainer>(widget);
    }
    return nullptr;
}

}  // namespace

void AccessibleControls::install() { QAccessible::installFactory(&interfaceFor); }

void AccessibleControls::setDecorative(QWidget& widget, bool decorative) {
    widget.setProperty(kDecorativeProperty, decorative ? QVariant(true) : QVariant());
}

bool AccessibleControls::isDecorative(const QWidget& widget) {
    // A symbol says nothing unless a screen gave it a name of its own.
    if (qobject_cast<const SymbolView*>(&widget) != nullptr && widget.accessibleName().isEmpty()) return true;
    return widget.property(kDecorativeProperty).toBool();
}

bool AccessibleControls::blockedByModal(const QWidget& control) {
    const QWidget* window = control.window();
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !top->isModal() || openedOver(window, top)) continue;
        // A sheet stands over its own window; a window-wide modal one over every other.
        if (top->windowModality() == Qt::ApplicationModal || openedOver(top, window)) return true;
    }
    return false;
}

void AccessibleControls::actLater(QWidget& control, std::function<void()> action) {
    QMetaObject::invokeMethod(&control, std::move(action), Qt::QueuedConnection);
}

}  // namespace tess
