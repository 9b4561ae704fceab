#pragma once

#include <QRect>
#include <QVBoxLayout>

namespace tess {

// The column a screen's content keeps on a wide window: forms, rows, lists and buttons lie in it,
// centred, while backgrounds and bars still span the window. At most kWidth across, plus the
// content's own padding; a narrower window gives the content its whole width as before.
//
// As a layout it is a vertical box whose items are laid out within the column.
class ReadableColumn : public QVBoxLayout {
public:
    // About 75 characters of the 16 px body text a line, the far end of a comfortable line; a form
    // of two fields and a button still reads as one block.
    static constexpr int kWidth = 640;

    // The part of `area` the column takes with `padding` on either side of its content: all of it
    // while it is no wider, else kWidth + 2 × padding across, centred.
    static QRect within(const QRect& area, int padding);

    explicit ReadableColumn(QWidget* parent = nullptr);

    void setGeometry(const QRect& rect) override;
    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;

private:
    // The width the items are laid out at when the layout is given `width`.
    int columnWidth(int width) const;
};

}  // namespace tess
