#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace tess {

// Reads QR codes from camera frames off the UI thread, one frame at a time, and reports the
// first code it finds, once, on the UI thread. Frames that arrive while one is being read, or
// after the report, are dropped.
class QRFrameDecoder : public QObject {
    Q_OBJECT

public:
    explicit QRFrameDecoder(std::function<void(const QString&)> onResult, QObject* parent = nullptr);
    ~QRFrameDecoder() override;

    // Starts reading `frame` unless busy or done; returns whether it was taken.
    bool submit(const QImage& frame);

    bool hasScanned() const { return hasScanned_; }
    bool isBusy() const { return busy_; }

    // The text of the first QR code found in the picture, exactly as the code holds it.
    static std::optional<QString> decode(const QImage& frame);

private:
    void finished(const std::optional<QString>& text);

    std::function<void(const QString&)> onResult_;
    bool busy_ = false;
    bool hasScanned_ = false;
    QThreadPool pool_;
};

}  // namespace tess
