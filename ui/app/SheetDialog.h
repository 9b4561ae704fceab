#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

namespace tess {

class ScreenBar;
class BarTextButton;

// One presentation of a modal sheet, a window over its parent's window (SheetWindow). The content
// sits below a bar with its window title and, at the leading end, the single button that closes
// the sheet (when the sheet has one). Escape or
// closing the window counts as the user swiping the sheet away: it closes and reports `onSwipe`.
// The button only reports; the presenter closes the sheet with closeSilently() once its state
// says so, and nothing is reported then.
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    struct Button {
        QString title;
        std::function<void()> action;
    };

    SheetDialog(QWidget* content, std::optional<Button> button, std::function<void()> onSwipe,
                QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Null for a sheet without a bar.
    ScreenBar* bar() const { return bar_; }
    BarTextButton* button() const { return button_; }

    // Closes without reporting anything; the sheet is deleted afterwards.
    void closeSilently();

    // Shows the sheet window-modal over its parent's window.
    void present();

public slots:
    void reject() override;

private:
    QWidget* content_;
    ScreenBar* bar_ = nullptr;
    BarTextButton* button_ = nullptr;
    std::function<void()> onSwipe_;
    bool closing_ = false;
};

}  // namespace tess
