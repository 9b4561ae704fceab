#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/platform/Pasteboard.h"

namespace tess {

class SymbolView;
class TapTarget;
class TessButton;
class TextLabel;

// The one-time display of a generated password (inside the registration screen only): the user
// name, the password that a click copies, and the confirmation that it was saved. The copy is
// marked secret and taken off the clipboard after two minutes unless something else was copied.
class PasswordRevealView : public QWidget {
public:
    static constexpr std::chrono::seconds kCopyLifetime{120};

    PasswordRevealView(const QString& username, const QString& password, std::function<void()> onAcknowledged,
                       std::shared_ptr<Pasteboard> pasteboard, QWidget* parent = nullptr);

    void setCredentials(const QString& username, const QString& password);
    bool copied() const { return copied_; }

    TextLabel* usernameText() const { return usernameText_; }
    TextLabel* passwordText() const { return passwordText_; }
    TapTarget* copyButton() const { return copyButton_; }
    SymbolView* copyMark() const { return copyMark_; }
    TextLabel* creditsLine() const { return creditsLine_; }
    TessButton* acknowledgeButton() const { return acknowledgeButton_; }

private:
    void copy();

    QString password_;
    std::shared_ptr<Pasteboard> pasteboard_;
    bool copied_ = false;

    TextLabel* usernameText_ = nullptr;
    TextLabel* passwordText_ = nullptr;
    TapTarget* copyButton_ = nullptr;
    SymbolView* copyMark_ = nullptr;
    TextLabel* creditsLine_ = nullptr;
    TessButton* acknowledgeButton_ = nullptr;
};

}  // namespace tess
