#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace tess {

// What the user makes of a field's text, however it comes: typed, pasted, or put in through an
// assistive tool's text interface (dictation, an on-screen keyboard, a reader's paste), which Qt
// writes as a program would. Every field reports its edits this one way; the program's own writes
// go through `write` and are not reported back.
class UserEdits : public QObject {
    Q_OBJECT
public:
    // The field owns what this makes.
    static void follow(QLineEdit& field, std::function<void(const QString&)> edited);
    static void follow(QPlainTextEdit& field, std::function<void(const QString&)> edited);
    // Puts the program's text in the field; the same text leaves the field (and its cursor) alone.
    static void write(QLineEdit& field, const QString& text);
    static void write(QPlainTextEdit& field, const QString& text);

private:
    UserEdits(QObject& field, std::function<void(const QString&)> edited);
    static UserEdits* of(const QObject& field);
    void changed(const QString& text);

    std::function<void(const QString&)> edited_;
    bool writing_ = false;
};

}  // namespace tess
