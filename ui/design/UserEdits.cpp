#include "ui/design/UserEdits.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace tess {

UserEdits::UserEdits(QObject& field, std::function<void(const QString&)> edited)
    : QObject(&field), edited_(std::move(edited)) {}

UserEdits* UserEdits::of(const QObject& field) {
    return field.findChild<UserEdits*>(QString(), Qt::FindDirectChildrenOnly);
}

void UserEdits::changed(const QString& text) {
    if (!writing_ && edited_) edited_(text);
}

void UserEdits::follow(QLineEdit& field, std::function<void(const QString&)> edited) {
    auto* edits = new UserEdits(field, std::move(edited));
    connect(&field, &QLineEdit::textChanged, edits, &UserEdits::changed);
}

void UserEdits::follow(QPlainTextEdit& field, std::function<void(const QString&)> edited) {
    auto* edits = new UserEdits(field, std::move(edited));
    connect(&field, &QPlainTextEdit::textChanged, edits, [edits, &field] { edits->changed(field.toPlainText()); });
}

void UserEdits::write(QLineEdit& field, const QString& text) {
    if (field.text() == text) return;
    UserEdits* edits = of(field);
    if (edits) edits->writing_ = true;
    field.setText(text);
    if (edits) edits->writing_ = false;
}

void UserEdits::write(QPlainTextEdit& field, const QString& text) {
    if (field.toPlainText() == text) return;
    UserEdits* edits = of(field);
    if (edits) edits->writing_ = true;
    field.setPlainText(text);
    if (edits) edits->writing_ = false;
}

}  // namespace tess
