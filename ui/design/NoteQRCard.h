#pragma once

#include <QString>
#include <QWidget>

#include <optional>

namespace tess {

class QRCodeView;

// A white card with a share link's QR code drawn on the device: the optional title, the code,
// the service's host name and the link itself. The same in light and dark; no callbacks.
class NoteQRCard : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 24;
    static constexpr int kSpacing = 16;
    static constexpr qreal kCodeSize = 220;
    static constexpr qreal kCornerRadius = 16;
    static constexpr int kTitleLines = 2;
    static constexpr int kLinkLines = 2;

    NoteQRCard(const QString& shareURL, const std::optional<QString>& title, QWidget* parent = nullptr);

    QString shareURL() const { return shareURL_; }
    std::optional<QString> title() const { return title_; }
    // The service's host, from the build's web origin.
    static QString hostName();

    // The lines shown for the title and the link at the card's current width.
    QStringList titleLines() const;
    QStringList linkLines() const;
    QRCodeView* codeView() const { return code_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Layout;
    Layout layout(int width) const;

    QString shareURL_;
    std::optional<QString> title_;
    QRCodeView* code_;
};

}  // namespace tess
