#pragma once

#include <QString>
#include <QWidget>

#include <functional>

#include "ui/design/FittedPlaceholderEdit.h"
#include "ui/design/TextBinding.h"

namespace tess {

class CardButton;
class BarTextButton;

// The field in which a note link or token is pasted, typed or scanned: the input bar with its
// scan and submit buttons, and "Cancel" below. Every edit writes through the binding; the caller
// pushes the bound value back with setText. Shown, it takes the keyboard focus.
class RevealInputView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 48;
    static constexpr int kBarPadding = 14;
    static constexpr qreal kCornerRadius = 8;
    // A placeholder wider than the field is drawn smaller, down to this size, to be read whole.
    static constexpr int kSmallestPlaceholderPixels = 10;

    RevealInputView(TextBinding text, std::function<void()> onSubmit, std::function<void()> onCancel,
                    std::function<void()> onScanQR, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    bool focused() const { return focused_; }

    // The parts a test drives.
    FittedPlaceholderEdit* editor() const { return editor_; }
    CardButton* scanButton() const { return scan_; }
    // Shown only while the text is not empty.
    CardButton* submitButton() const { return submit_; }
    BarTextButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void followText();
    void submitFromKeyboard();

    std::function<void(const QString&)> set_;
    std::function<void()> onSubmit_;
    bool focused_ = false;
    FittedPlaceholderEdit* editor_;
    CardButton* scan_;
    CardButton* submit_;
    BarTextButton* cancel_;
};

}  // namespace tess
