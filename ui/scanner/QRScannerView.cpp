#include "ui/scanner/QRScannerView.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QPainter>
#include <QVideoSink>
#include "ui/scanner/QRFrameDecoder.h"


namespace tess {

QRScannerView::QRScannerView(std::function<void(const QString&)> onResult, const QCameraDevice& camera, QWidget* parent)
    : QWidget(parent),
      onResult_(std::move(onResult)),
      decoder_(new QRFrameDecoder([this](const QString& text) { reported(text); }, this)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setUp(camera);
}

QRScannerView::~QRScannerView() { stopCamera(); }

void QRScannerView::setUp(const QCameraDevice& device) {
    // Any failure here leaves the scanner idle: an empty view and no callback, never an error.
    if (device.isNull()) return;
    camera_ = new QCamera(device, this);
    if (camera_->error() != QCamera::NoError) {
        becomeIdle();
        return;
    }
    session_ = new QMediaCaptureSession(this);
    sink_ = new QVideoSink(this);
    session_->setCamera(camera_);
    session_->setVideoSink(sink_);
    connect(camera_, &QCamera::errorOccurred, this, [this] { becomeIdle(); });
    connect(sink_, &QVideoSink::videoFrameChanged, this, &QRScannerView::processFrame);
    state_ = State::scanning;
}

bool QRScannerView::isCameraActive() const { return camera_ != nullptr && camera_->isActive(); }

void QRScannerView::stopCamera() {
    if (camera_ != nullptr && camera_->isActive()) camera_->stop();
}

void QRScannerView::becomeIdle() {
    if (session_ != nullptr) session_->setCamera(nullptr);
    if (camera_ != nullptr) {
        camera_->stop();
        camera_->deleteLater();
        camera_ = nullptr;
    }
    if (state_ == State::scanning) state_ = State::idle;
    update();
}

void QRScannerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (camera_ != nullptr && state_ == State::scanning) camera_->start();
}

void QRScannerView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    stopCamera();
}

void QRScannerView::processFrame(const QVideoFrame& frame) {
    if (!frame.isValid()) return;
    lastFrame_ = frame;
    update();
    if (decoder_->hasScanned() || decoder_->isBusy()) return;
    decoder_->submit(frame.toImage());
}

void QRScannerView::reported(const QString& text) {
    state_ = State::reported;
    stopCamera();
    if (onResult_) {
        const auto onResult = onResult_;
        onResult(text);
    }
}

void QRScannerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!lastFrame_.isValid()) return;
    painter.setClipRect(rect());
    QVideoFrame::PaintOptions options;
    options.aspectRatioMode = Qt::KeepAspectRatioByExpanding;
    lastFrame_.paint(&painter, rect(), options);
}

}  // namespace tess
