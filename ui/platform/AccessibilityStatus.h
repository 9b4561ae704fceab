#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

namespace tess {

// The desktop's accessibility status (org.a11y.Status, on the owner of the accessibility bus),
// read without the main thread waiting for it, and read again after each change the bus tells
// of. What a change says is not taken on its word: the owner is asked. A change heard while a
// read is on its way can be newer than that read's answer: the answer is passed over and the
// status read again.
class AccessibilityStatus : public QObject {
    Q_OBJECT

public:
    // `read` gets whether accessibility is on after each answer (not after a failed read).
    AccessibilityStatus(QDBusConnection bus, std::function<void(bool on)> read, QObject* parent = nullptr);

    // Hears changes from now on.
    void listen();
    // Reads the status now, or once the read on its way is in.
    void read();

private Q_SLOTS:
    void statusChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

private:
    QDBusConnection bus_;
    std::function<void(bool on)> read_;
    bool reading_ = false;
    bool changedMeanwhile_ = false;
};

}  // namespace tess
