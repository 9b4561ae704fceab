#pragma once
#include <QPointer>
#include <QString>

#include "ui/design/PlainTextBlock.h"
#include "ui/design/ReadableText.h"
#include "ui/design/TapTarget.h"
#include "ui/design/TessColor.h"
#include "ui/design/TessColors.h"

namespace tess {

// A link as text (cut after a number of lines) with a copy icon; tapping anywhere on the row
// copies. While copied, the icon is a check mark. To a screen reader the row is "Copy link"; the
// whole link is a readable text of its own after it, read only where the reader goes.
class LinkCopyRow : public TapTarget {
    Q_OBJECT
public:
    static constexpr int kPadding = 14;
    static constexpr int kMaxLines = 3;
    static constexpr qreal kCornerRadius = 12;

    // How the row is drawn; the default is the created note's.
    struct Look {
        int padding = kPadding;
        int maxLines = kMaxLines;
        qreal cornerRadius = kCornerRadius;
        TessColor fill = TessColors::surfaceVariant();
        TessColor outline = TessColors::primary();
        qreal outlineOpacity = 0.3;
    };

    LinkCopyRow(const QString& link, std::function<void()> action, QWidget* parent = nullptr);
    LinkCopyRow(const QString& link, std::function<void()> action, const Look& look, QWidget* parent = nullptr);

    void setCopied(bool copied);
    bool isCopied() const { return copied_; }
    QString link() const { return link_; }
    QString symbol() const;
    QStringList lines() const;
    ReadableText* readableLink() const { return readable_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    FocusRing::Shape focusShape() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    qreal textWidth(int width) const;
    PlainTextBlock block() const;

    QString link_;
    Look look_;
    bool copied_ = false;
    QPointer<ReadableText> readable_;
};

}  // namespace tess
