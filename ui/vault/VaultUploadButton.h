#pragma once
#include "ui/design/TapTarget.h"

namespace tess {

class ActivitySpinner;

// "Upload Encrypted File" with its lock symbol and chevron; while an upload runs, a spinner and
// "Encrypting & uploading…", and no taps.
class VaultUploadButton : public TapTarget {
public:
    explicit VaultUploadButton(std::function<void()> action, QWidget* parent = nullptr);

    void setUploading(bool uploading);
    bool isUploading() const { return uploading_; }
    QString text() const;

    QSize sizeHint() const override;
    void addAccessibleState(QAccessible::State& state) const override;

protected:
    FocusRing::Shape focusShape() const override;
    bool acceptsTap() const override { return !uploading_; }
    void paintEvent(QPaintEvent* event) override;

private:
    bool uploading_ = false;
    ActivitySpinner* spinner_;
};

}  // namespace tess
