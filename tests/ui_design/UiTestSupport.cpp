#include "UiTestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QVideoFrameFormat>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "ui/accessibility/SecretTextMask.h"
#include "ui/design/AccessibleControls.h"
#include "ui/design/InterfaceStyleSource.h"
#include "ui/design/QRCodeImage.h"
#include "ui/design/TessColors.h"

namespace tess::testing {
namespace {

class Page : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), TessColors::surface().resolve(this));
    }
};

// One application for the whole program, made before the first test and torn down after the last.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc_, argv_);
        AccessibleControls::install();
        SecretTextMask::install();
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "test_ui_design";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

const char* styleName(InterfaceStyle style) {
    switch (style) {
        case InterfaceStyle::dark: return "dark";
        case InterfaceStyle::light: return "light";
        case InterfaceStyle::unspecified: return "unspecified";
    }
    return "unspecified";
}

}  // namespace

QString artifactFolder() {
    QString root = qEnvironmentVariable("TESS_ARTIFACTS");
    if (root.isEmpty()) root = QDir::current().filePath(QStringLiteral("artifacts"));
    const QString folder = QDir(root).filePath(QStringLiteral("ui_design"));
    QDir().mkpath(folder);
    return folder;
}

QImage renderOnPage(QWidget& widget, InterfaceStyle style, int width) {
    QWidget* const previousParent = widget.parentWidget();
    Page page;
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(&widget);
    InterfaceStyleSource::forceStyle(&page, style);
    const int height = page.heightForWidth(width);
    page.setFixedSize(width, height > 0 ? height : page.sizeHint().height());
    page.show();
    QCoreApplication::processEvents();
    const QImage picture = page.grab().toImage();
    page.hide();
    layout->removeWidget(&widget);
    widget.setParent(previousParent);
    return picture;
}

std::pair<QImage, QImage> writeFaces(QWidget& widget, const QString& name, int width) {
    std::pair<QImage, QImage> faces{renderOnPage(widget, InterfaceStyle::light, width),
                                    renderOnPage(widget, InterfaceStyle::dark, width)};
    const QDir folder(artifactFolder());
    for (const auto& [picture, style] : {std::pair{faces.first, InterfaceStyle::light}, std::pair{faces.second, InterfaceStyle::dark}}) {
        const QString file = folder.filePath(QStringLiteral("%1-%2.png").arg(name, QLatin1String(styleName(style))));
        EXPECT_TRUE(picture.save(file)) << file.toStdString();
    }
    return faces;
}

void click(QWidget& widget) {
    const QPointF centre = QRectF(widget.rect()).center();
    const QPointF global = widget.mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

void click(QWidget& widget, QPoint point) {
    const QPointF at(point);
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    QApplication::sendEvent(&widget, &release);
}

QImage qrScene(const QStringList& texts) {
    QImage scene(640, 480, QImage::Format_ARGB32);
    scene.fill(QColor(120, 120, 120));
    QPainter painter(&scene);
    int x = 30;
    for (const QString& text : texts) {
        const auto code = QRCodeImage::render(text, 260, 1);
        painter.fillRect(x - 10, 100 - 10, 280, 280, Qt::white);
        painter.drawImage(x, 100, *code);
        x += 310;
    }
    return scene;
}

QVideoFrame cameraFrame(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly)) return {};
    for (int y = 0; y < argb.height(); ++y) {
        std::memcpy(frame.bits(0) + static_cast<qsizetype>(y) * frame.bytesPerLine(0), argb.constScanLine(y),
                    static_cast<std::size_t>(argb.width()) * 4);
    }
    frame.unmap();
    return frame;
}

bool waitUntil(const std::function<bool()>& done) {
    QDeadlineTimer limit(30000);
    while (!done() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return done();
}

}  // namespace tess::testing
