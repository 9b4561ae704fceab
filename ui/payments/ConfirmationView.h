#pragma once

#include <QWidget>

#include <functional>

namespace tess {

class TessButton;
class TextLabel;

// What both confirmations show: the seal, a title, a line, a box with a label and a value, and
// "Done".
class ConfirmationView : public QWidget {
    Q_OBJECT
public:
    TessButton* doneButton() const { return done_; }
    // The box with the balance or plan, and its two texts.
    QWidget* box() const { return box_; }
    TextLabel* boxLabel() const { return boxLabel_; }
    TextLabel* boxValue() const { return boxValue_; }

protected:
    ConfirmationView(const QString& title, const QString& line, const QString& boxLabel, const QString& boxValue,
                     std::function<void()> onDone, QWidget* parent);

private:
    TessButton* done_;
    QWidget* box_;
    TextLabel* boxLabel_;
    TextLabel* boxValue_;
};

}  // namespace tess
