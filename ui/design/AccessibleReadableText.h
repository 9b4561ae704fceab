#pragma once

#include <QAccessibleWidget>

namespace tess {

class ReadableText;

// A ReadableText to assistive tools: read-only text by its name, the whole text behind the text
// interface, with a caret where a reader puts it.
class AccessibleReadableText : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AccessibleReadableText(ReadableText* text);

    QAccessible::State state() const override;
    using QAccessibleWidget::text;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return cursor_; }
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QString whole() const;

    int cursor_ = 0;
};

}  // namespace tess
