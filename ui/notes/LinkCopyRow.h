#pragma once
#include <QString>

#include "ui/design/TapTarget.h"

namespace tess {

// The created note's link as text (at most three lines) with a copy icon; tapping anywhere on the
// row copies. Once copied, the icon stays a check mark.
class LinkCopyRow : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kPadding = 14;
    static constexpr int kMaxLines = 3;
    static constexpr qreal kCornerRadius = 12;

    LinkCopyRow(const QString& link, std::function<void()> action, QWidget* parent = nullptr);

    void setCopied(bool copied);
    bool isCopied() const { return copied_; }
    QString link() const { return link_; }
    QString symbol() const;
    QStringList lines() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textWidth(int width) const;

    QString link_;
    bool copied_ = false;
};

}  // namespace tess
