#pragma once

#include <QCameraDevice>
#include <QImage>
#include <QMediaDevices>
#include <QString>
#include <QVideoFrame>
#include <QWidget>

#include <functional>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace tess {

class QRFrameDecoder;

// The live camera picture, filling the view (cropped, never letter-boxed), reporting the text of
// the first QR code it sees, once. No camera, or a camera that cannot be set up, leaves it idle
// and empty. The camera runs only while the view is shown, and stops after the report.
class QRScannerView : public QWidget {
    Q_OBJECT

public:
    enum class State { idle, scanning, reported };

    explicit QRScannerView(std::function<void(const QString&)> onResult,
                           const QCameraDevice& camera = QMediaDevices::defaultVideoInput(), QWidget* parent = nullptr);
    ~QRScannerView() override;

    State state() const { return state_; }
    bool isCameraActive() const;

    // One frame from the camera: shown, and read for a code unless a read is running.
    void processFrame(const QVideoFrame& frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setUp(const QCameraDevice& device);
    void stopCamera();
    void becomeIdle();
    void reported(const QString& text);

    std::function<void(const QString&)> onResult_;
    State state_ = State::idle;
    QRFrameDecoder* decoder_;
    QCamera* camera_ = nullptr;
    QMediaCaptureSession* session_ = nullptr;
    QVideoSink* sink_ = nullptr;
    QVideoFrame lastFrame_;
};

}  // namespace tess
