#pragma once

#include <QDBusVariant>
#include <QObject>
#include <QPalette>
#include <QVariant>

#include <optional>

#include "core/design/InterfaceStyle.h"

class QWidget;

namespace tess {

// Where the light or dark look comes from. The desktop portal's colour-scheme setting wins when
// the session has one; otherwise the application palette's lightness decides. A widget (and all
// below it) can force a style, as the scanner sheet forces dark. Colours ask at draw time. What Qt
// draws itself asks the widget's palette instead, so every window (a sheet, a message box, a menu)
// and every widget that forces a look is given the palette of its look (TessPalette): a window when
// it shows, and each of them whenever the look changes.
class InterfaceStyleSource : public QObject {
    Q_OBJECT

public:
    // The process's source; needs a QGuiApplication and lives as long as it.
    static InterfaceStyleSource& shared();

    InterfaceStyle current() const { return current_; }

    // The forced style of `widget` or its nearest ancestor that forces one, else the current style.
    static InterfaceStyle styleFor(const QWidget* widget);
    static void forceStyle(QWidget* widget, InterfaceStyle style);

    // The portal's colour-scheme value (possibly inside one or two D-Bus variants): 1 prefers dark,
    // 2 prefers light, anything else no preference.
    static std::optional<InterfaceStyle> styleFromPortalValue(const QVariant& value);
    static InterfaceStyle styleFromPalette(const QPalette& palette);

    // Gives `widget` the palette of its look, when it is a window or forces a look, unless its own
    // code set a palette of its own.
    static void followLook(QWidget* widget);

signals:
    void styleChanged(tess::InterfaceStyle style);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // QtDBus finds the slot by its parameters' types: complete here, so that the meta-object knows them.
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    explicit InterfaceStyleSource(QObject* parent);
    void askPortal();
    void recompute();

    std::optional<InterfaceStyle> portalStyle_;
    InterfaceStyle current_ = InterfaceStyle::light;
};

}  // namespace tess
