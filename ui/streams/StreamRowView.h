#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "core/models/LocalStream.h"
#include "ui/design/TapTarget.h"

class QMenu;

namespace tess {

// One stream of the tab's list: a dot (dim once expired), the title or "Untitled Stream", the
// expiry line, a chevron. A tap opens it; its context menu offers "Share" and "Delete".
class StreamRowView : public TapTarget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> onTap;
        std::function<void()> onShare;
        std::function<void()> onDelete;
    };

    StreamRowView(LocalStream stream, Actions actions, QWidget* parent = nullptr);

    static QString titleText(const LocalStream& stream);
    // "Expired", or "expires " and the first ten characters of the expiry as stored.
    static QString expiryText(const LocalStream& stream, bool isExpired);

    const LocalStream& stream() const { return stream_; }
    bool showsExpired() const { return isExpired_; }
    std::unique_ptr<QMenu> makeMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    LocalStream stream_;
    Actions actions_;
    bool isExpired_;
};

}  // namespace tess
