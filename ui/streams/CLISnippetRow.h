#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace tess {

class ReadableText;
class SymbolButton;
class TextLabel;

// One command line of a created stream (at most two lines of small monospaced text) with its copy
// icon, on a dark translucent fill with a hairline outline. The line holds the stream's secret: to
// a screen reader it is a readable text named by its program, read only where the reader goes.
class CLISnippetRow : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kCornerRadius = 8;

    CLISnippetRow(const QString& command, bool isCopied, std::function<void()> onCopy, QWidget* parent = nullptr);

    // What the line is, after the program it runs ("pytest command"); its copy icon is named
    // "Copy pytest command" after it: the rows are told apart by it.
    static QString commandName(const QString& command);
    static QString copyName(const QString& command);

    void setCopied(bool isCopied);
    bool isCopied() const { return isCopied_; }
    QString command() const { return command_; }
    TextLabel* commandLabel() const { return label_; }
    ReadableText* readableCommand() const { return readable_; }
    SymbolButton* copyButton() const { return copy_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString command_;
    bool isCopied_ = false;
    TextLabel* label_;
    SymbolButton* copy_;
    ReadableText* readable_ = nullptr;
};

}  // namespace tess
