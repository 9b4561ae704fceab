#include "ui/teams/RolePicker.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QPalette>

#include <memory>
#include <string>

#include "core/models/AllCases.h"
#include "ui/design/AccessiblePicker.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"
#include "ui/design/TessFont.h"
#include "ui/design/TessPalette.h"
#include "ui/platform/QuietSelection.h"

namespace tess {
namespace {

constexpr auto kRoles = allCases<InviteRole>();

int indexOf(InviteRole role) {
    for (std::size_t i = 0; i < kRoles.size(); ++i) {
        if (kRoles[i] == role) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

RolePicker::RolePicker(std::function<void(InviteRole)> onChoose, QWidget* parent)
    : QComboBox(parent), onChoose_(std::move(onChoose)) {
    // Before anything asks for the picker's interface; installing again is harmless.
    QAccessible::installFactory(&RolePicker::accessibleFactory);
    setFont(TessFont::body());
    setFrame(false);
    // A click opens the list and leaves the focus where typing goes on.
    setFocusPolicy(Qt::TabFocus);
    for (InviteRole role : kRoles) addItem(QString::fromStdString(std::string(displayName(role))));
    setCurrentIndex(indexOf(InviteRole::member));
    // Only the user's choice writes the state; setRole does not report back.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < static_cast<int>(kRoles.size()) && onChoose_) onChoose_(kRoles[index]);
    });
}

void RolePicker::setRole(InviteRole role) {
    const int index = indexOf(role);
    if (currentIndex() != index) setCurrentIndex(index);
}

InviteRole RolePicker::role() const { return kRoles[static_cast<std::size_t>(currentIndex())]; }

QAccessibleInterface* RolePicker::accessibleFactory(const QString& className, QObject* object) {
    auto* picker = qobject_cast<RolePicker*>(object);
    if (picker == nullptr || className != QLatin1String(staticMetaObject.className())) return nullptr;
    return std::make_unique<AccessiblePicker>(picker).release();
}

void RolePicker::showPopup() {
    // The list is a window of its own, which takes no palette from the picker: it wears the look
    // of the place the picker is in, on the ground of the picker's box.
    QPalette look = TessPalette::of(InterfaceStyleSource::styleFor(this));
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        look.setColor(group, QPalette::Window, look.color(group, QPalette::Base));
    }
    QuietSelection::apply(look);
    view()->window()->setPalette(look);
    view()->setPalette(look);
    QComboBox::showPopup();
}

void RolePicker::paintEvent(QPaintEvent* event) {
    // The tint resolves when drawn, so it follows the style of the place the picker is in.
    const QColor tint = TessColors::primary().resolve(this);
    const QColor row = TessColors::surfaceVariant().resolve(this);
    if (palette().color(QPalette::ButtonText) != tint || palette().color(QPalette::Button) != row) {
        QPalette tinted = palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            tinted.setColor(group, QPalette::ButtonText, tint);
            tinted.setColor(group, QPalette::Text, tint);
            tinted.setColor(group, QPalette::Button, row);
            tinted.setColor(group, QPalette::Base, row);
            tinted.setColor(group, QPalette::Window, row);
        }
        setPalette(tinted);
    }
    QComboBox::paintEvent(event);
}

}  // namespace tess
