#include "ui/app/SheetDialog.h"

#include <QVBoxLayout>

#include "ui/design/TessColors.h"
#include "ui/design/SystemTextStyle.h"
#include "ui/design/ScreenBar.h"
#include "ui/design/BarTextButton.h"
#include "ui/design/SheetWindow.h"

namespace tess {

SheetDialog::SheetDialog(QWidget* content, std::optional<Button> button, std::function<void()> onSwipe,
                         QWidget* parent)
    : QDialog(parent), content_(content), onSwipe_(std::move(onSwipe)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(content->windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (button) {
        bar_ = new ScreenBar(content->windowTitle());
        button_ = new BarTextButton(button->title, systemFont(SystemTextStyle::body), TessColors::onSurfaceVar(),
                                      std::move(button->action));
        bar_->setLeading(button_);
        layout->addWidget(bar_);
        connect(content, &QWidget::windowTitleChanged, bar_, &ScreenBar::setTitle);
    }
    layout->addWidget(content, 1);
    SheetWindow::attach(*this, *content);
}

void SheetDialog::present() { open(); }

void SheetDialog::closeSilently() {
    if (closing_) return;
    closing_ = true;
    QDialog::reject();
}

void SheetDialog::reject() {
    if (closing_) return;
    closing_ = true;
    QDialog::reject();
    if (onSwipe_) {
        const auto report = onSwipe_;
        report();
    }
}

}  // namespace tess
