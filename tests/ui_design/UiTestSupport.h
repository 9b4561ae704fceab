#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVideoFrame>
#include <QWidget>

#include "core/design/InterfaceStyle.h"

namespace tess::testing {

// Folder for the pictures the tests leave behind ($TESS_ARTIFACTS/ui_design).
QString artifactFolder();

// Puts `widget` on a surface-coloured page `width` wide, forces `style`, and renders the page.
QImage renderOnPage(QWidget& widget, InterfaceStyle style, int width = 390);

// Renders the widget on a page in the light and the dark style and writes <name>-light.png and
// <name>-dark.png. Returns the two pictures (light first).
std::pair<QImage, QImage> writeFaces(QWidget& widget, const QString& name, int width = 390);

// Sends a left click at the widget's centre, or at `point` of it.
void click(QWidget& widget);
void click(QWidget& widget, QPoint point);

// A camera-like picture: grey surroundings with a QR code of each text side by side.
QImage qrScene(const QStringList& texts);

// A camera frame holding the picture, as the video sink would deliver it.
QVideoFrame cameraFrame(const QImage& image);

// Processes events until `done` holds or a generous limit passes; returns `done()`.
bool waitUntil(const std::function<bool()>& done);

}  // namespace tess::testing
