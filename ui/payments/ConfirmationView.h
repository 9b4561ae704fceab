#pragma once

#include <QWidget>

#include <functional>

namespace tess {

class TessButton;

// What both confirmations show: the seal, a title, a line, a box with a label and a value, and
// "Done".
class ConfirmationView : public QWidget {
    Q_OBJECT
public:
    TessButton* doneButton() const { return done_; }

protected:
    ConfirmationView(const QString& title, const QString& line, const QString& boxLabel, const QString& boxValue,
                     std::function<void()> onDone, QWidget* parent);

private:
    TessButton* done_;
};

}  // namespace tess
