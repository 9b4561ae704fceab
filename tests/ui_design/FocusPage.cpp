#include "FocusPage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstdlib>

#include "UiTestSupport.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/TessColors.h"

namespace tess::testing {

FocusPage::FocusPage(QWidget* control, InterfaceStyle style) : control_(control), field_(new QLineEdit) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(field_);
    layout->addWidget(control, 0, Qt::AlignLeft);
    InterfaceStyleSource::forceStyle(this, style);
    resize(360, sizeHint().height());
    show();
    activateWindow();
    EXPECT_TRUE(waitUntil([this] { return isActiveWindow(); }));
    restFocus();
}

void FocusPage::restFocus() {
    field_->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

void FocusPage::tabIntoControl() {
    restFocus();
    pressKey(field_, Qt::Key_Tab);
    QApplication::processEvents();
}

void FocusPage::clickControl() {
    if ((control_->focusPolicy() & Qt::ClickFocus) != 0) control_->setFocus(Qt::MouseFocusReason);
    click(*control_);
    QApplication::processEvents();
}

QImage FocusPage::controlFace() {
    QApplication::processEvents();
    return grab(control_->geometry()).toImage();
}

void FocusPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), TessColors::surface().resolve(this));
}

void pressKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace tess::testing
