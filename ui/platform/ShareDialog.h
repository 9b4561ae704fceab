#pragma once
#include <memory>
#include <string>
#include <vector>

#include <QDialog>

#include "core/platform/Pasteboard.h"
#include "core/platform/UrlOpener.h"

class QLabel;
class QPushButton;
class QTextEdit;

namespace tess {

// Our share dialog: copy the link, e-mail it, or cancel. It never opens a note link in a
// browser, since opening one uses up one of the note's views. When no program could take the
// e-mail, the dialog stays and says so above its buttons, the link still shown and Copy Link there.
class ShareDialog final : public QDialog {
    Q_OBJECT
public:
    ShareDialog(std::vector<std::string> items, std::shared_ptr<Pasteboard> pasteboard,
                std::shared_ptr<UrlOpener> urlOpener, QWidget* parent = nullptr);

    // The items as one text, one per line: what is copied and what the e-mail carries.
    static std::string sharedText(const std::vector<std::string>& items);
    // A mailto URL with no recipient and no subject, the text as its body.
    static std::string mailtoUrl(const std::string& text);

    // The text as shown, wrapped to the dialog's width.
    QTextEdit* sharedTextView() const { return sharedTextView_; }
    QPushButton* copyButton() const { return copyButton_; }
    QPushButton* emailButton() const { return emailButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    // The line saying that no program took the e-mail; null until then.
    QLabel* unsentNote() const { return unsentNote_; }

private:
    void copyLink();
    void email();
    void sayUnsent();
    void fitHeightToWidth();

    std::string text_;
    std::shared_ptr<Pasteboard> pasteboard_;
    std::shared_ptr<UrlOpener> urlOpener_;
    QTextEdit* sharedTextView_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* emailButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* unsentNote_ = nullptr;
};

}  // namespace tess
