#pragma once

#include <QObject>

#include <memory>

namespace tess {

class SecretKeyEvents;

// Tells the accessibility bus's relay what it needs to keep a secret field's keys out of the key
// events the bridge sends (SecretKeyEvents): whether the focus is in a field whose text is secret,
// as the focus moves, and each key the bridge held that reached its window. Made once the
// QApplication exists, on the main thread; it follows the app until it goes.
class SecretKeyFocus : public QObject {
public:
    explicit SecretKeyFocus(std::shared_ptr<SecretKeyEvents> keys);
    ~SecretKeyFocus() override;
    SecretKeyFocus(const SecretKeyFocus&) = delete;
    SecretKeyFocus& operator=(const SecretKeyFocus&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tell();

    std::shared_ptr<SecretKeyEvents> keys_;
};

}  // namespace tess
