#pragma once

#include <QWidget>

#include <functional>

#include "ui/design/FittedPlaceholderEdit.h"

namespace tess {

class ActivitySpinner;
class SymbolButton;

// The field and send control below a stream's messages. Every edit writes through `setText`;
// Return sends when the text is not blank, whether or not a send is under way; the button is
// replaced by a spinner while sending.
class StreamComposeBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 52;
    static constexpr int kSideInset = 14;

    StreamComposeBar(std::function<void(const QString&)> setText, std::function<void()> onSend,
                     QWidget* parent = nullptr);

    // Blank: empty once spaces (Unicode Zs) and tabs are trimmed from both ends; line breaks count.
    static bool isBlank(const QString& text);

    void setText(const QString& text);
    void setSending(bool isSending);
    bool isSending() const { return isSending_; }

    QLineEdit* field() const { return field_; }
    SymbolButton* sendButton() const { return send_; }
    // Whether the spinner stands where the send button would.
    bool showsSpinner() const { return isSending_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void submit();
    void refresh();
    // Where the field and the send control lie: the readable column, whose ground spans the bar.
    QRect column() const;
    void place();
    void followStyle();

    std::function<void(const QString&)> setText_;
    std::function<void()> onSend_;
    FittedPlaceholderEdit* field_;
    SymbolButton* send_;
    ActivitySpinner* spinner_;
    bool isSending_ = false;
};

}  // namespace tess
