#include "ui/design/WindowTitleRoom.h"

#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace tess {
namespace {

// One side of a title bar: up to three buttons (minimise, maximise, close) of about 28 px with the
// gaps between them and the bar's edge. The title is centred, so it needs this room on both sides.
constexpr int kButtonSide = 3 * 28 + 16;

// The width of the window a dialog opens over, when it has one.
int ownerWidth(const QDialog& dialog) {
    const QWidget* parent = dialog.parentWidget();
    return parent ? parent->window()->width() : 0;
}

// Keeps a message box no wider than the window it opens over: Qt lets its text run to 500 px
// before wrapping it, wider than a narrow window. Each time the box sizes itself, it is narrowed to
// the window's width (never below what its layout cannot do without) and its text wraps there.
class NoWiderThanItsWindow final : public QObject {
public:
    explicit NoWiderThanItsWindow(QMessageBox& box) : QObject(&box), box_(box) {
        setObjectName(QString::fromLatin1(kName));
        box.installEventFilter(this);
    }

    // Once per box, however often its room is reserved.
    static void keep(QMessageBox& box) {
        if (box.findChild<QObject*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly) == nullptr) {
            new NoWiderThanItsWindow(box);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &box_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) fit();
        return false;
    }

private:
    void fit() {
        const int limit = ownerWidth(box_);
        QLayout* layout = box_.layout();
        if (limit <= 0 || layout == nullptr || box_.width() <= limit) return;
        if (auto* text = box_.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text->setWordWrap(true);
        layout->activate();
        const int width = std::max(limit, layout->totalMinimumSize().width());
        if (width >= box_.width()) return;
        const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalMinimumSize().height();
        box_.setFixedSize(width, height);
    }

    static constexpr const char* kName = "tess_no_wider_than_its_window";
    QMessageBox& box_;
};

}  // namespace

int WindowTitleRoom::widthFor(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title) + 2 * kButtonSide;
}

void WindowTitleRoom::reserve(QDialog& dialog) {
    int width = widthFor(dialog.windowTitle());
    if (const QScreen* screen = dialog.screen()) width = std::min(width, screen->availableGeometry().width());
    if (const int owner = ownerWidth(dialog); owner > 0) width = std::min(width, owner);
    auto* box = qobject_cast<QMessageBox*>(&dialog);
    if (box != nullptr) NoWiderThanItsWindow::keep(*box);
    auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    if (grid == nullptr) {
        dialog.setMinimumWidth(std::max(dialog.minimumWidth(), width));
        return;
    }
    // A message box sets its own fixed size from its layout's minimum each time it shows or its
    // text changes, whatever its minimum width says: a row across the layout carries the width.
    const QMargins layoutMargins = grid->contentsMargins();
    const QMargins boxMargins = box->contentsMargins();
    const int inner = width - layoutMargins.left() - layoutMargins.right() - boxMargins.left() - boxMargins.right();
    grid->addItem(new QSpacerItem(std::max(inner, 0), 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0,
                  1, grid->columnCount());
}

}  // namespace tess
