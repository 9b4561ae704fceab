#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tess {

class SymbolButton;
class TextLabel;

// One command line of a created stream (at most two lines of small monospaced text) with its copy
// icon, on a dark translucent fill with a hairline outline.
class CLISnippetRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 8;

    CLISnippetRow(const QString& command, bool isCopied, std::function<void()> onCopy, QWidget* parent = nullptr);

    // The copy icon's name, after the program the line runs ("Copy pytest command"): the rows'
    // icons are told apart by it.
    static QString copyName(const QString& command);

    void setCopied(bool isCopied);
    bool isCopied() const { return isCopied_; }
    QString command() const { return command_; }
    TextLabel* commandLabel() const { return label_; }
    SymbolButton* copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString command_;
    bool isCopied_ = false;
    TextLabel* label_;
    SymbolButton* copy_;
};

}  // namespace tess
