#include "ui/design/AccessibleReadableText.h"

#include <algorithm>

#include "ui/design/ReadableText.h"

namespace tess {

AccessibleReadableText::AccessibleReadableText(ReadableText* text) : QAccessibleWidget(text, QAccessible::EditableText) {}

QString AccessibleReadableText::whole() const { return static_cast<const ReadableText*>(widget())->text(); }

QAccessible::State AccessibleReadableText::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.editable = false;
    state.selectableText = true;
    return state;
}

void* AccessibleReadableText::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void AccessibleReadableText::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

void AccessibleReadableText::setCursorPosition(int position) { cursor_ = std::clamp(position, 0, characterCount()); }

QString AccessibleReadableText::text(int startOffset, int endOffset) const {
    const QString all = whole();
    if (endOffset < 0) endOffset = static_cast<int>(all.size());
    startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
    endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
    return all.mid(startOffset, endOffset - startOffset);
}

int AccessibleReadableText::characterCount() const { return static_cast<int>(whole().size()); }

QString AccessibleReadableText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                             int* endOffset) const {
    // One line, however it wraps on screen: read whole to its last character.
    if (boundaryType != QAccessible::LineBoundary && boundaryType != QAccessible::ParagraphBoundary &&
        boundaryType != QAccessible::NoBoundary) {
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    }
    *startOffset = 0;
    *endOffset = characterCount();
    return whole();
}

QRect AccessibleReadableText::characterRect(int) const { return rect(); }

int AccessibleReadableText::offsetAtPoint(const QPoint&) const { return 0; }

QString AccessibleReadableText::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = std::clamp(offset, 0, characterCount());
    *endOffset = *startOffset;
    return QString();
}

}  // namespace tess
