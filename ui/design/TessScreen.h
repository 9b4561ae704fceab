#pragma once

#include <QMargins>
#include <QWidget>

#include <functional>
#include <memory>

namespace tess {

class ScrollPage;

// A screen container: the surface colour behind everything and a vertical scroll area holding the
// content with 16 points at the sides and 24 at top and bottom, in the readable column on a wide
// window (ScrollPage). The builder runs once.
class TessScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 24;

    explicit TessScreen(const std::function<std::unique_ptr<QWidget>()>& content, QWidget* parent = nullptr);
    // The same with the content inset by `padding` instead.
    TessScreen(const std::function<std::unique_ptr<QWidget>()>& content, QMargins padding, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    ScrollPage* scrollArea() const { return scrollArea_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ScrollPage* scrollArea_;
    QWidget* content_ = nullptr;
};

}  // namespace tess
