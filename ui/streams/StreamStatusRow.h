#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tess {

class ActivitySpinner;

// The row above a stream's messages: "Connecting…" with a spinner while joining or while the feed
// reconnects after a failure, "Live" with a green dot while joined and connected (and "· name" in
// chat streams when the join gave a display name).
class StreamStatusRow : public QWidget {
    Q_OBJECT
public:
    enum class Kind { connecting, live, none };

    explicit StreamStatusRow(QWidget* parent = nullptr);

    static Kind kindFor(bool isConnected, bool isClosed, bool isJoinAbandoned);
    // "· name", or nothing when the name is not to be shown.
    static std::optional<QString> nameText(bool isChat, const std::optional<QString>& displayName);

    // Hidden for Kind::none. The spinner turns whenever "Connecting…" is shown.
    void setStatus(Kind kind, const std::optional<QString>& name);
    Kind kind() const { return kind_; }
    // The texts drawn, left to right.
    QStringList texts() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Tells assistive tools to read the line out now.
    void readOut();
    Kind kind_ = Kind::none;
    std::optional<QString> name_;
    ActivitySpinner* spinner_;
};

}  // namespace tess
