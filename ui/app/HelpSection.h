#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

namespace tess {

// One card of the help guide: a symbol and a title over bullet points, on a chamfered card.
class HelpSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 10;
    static constexpr int kIconWidth = 28;
    static constexpr int kItemIndent = 38;
    static constexpr qreal kCornerSize = 12;
    static constexpr qreal kOutlineWidth = 0.5;

    HelpSection(const QString& icon, const QString& title, const QStringList& items, QWidget* parent = nullptr);

    QString icon() const { return icon_; }
    QString title() const { return title_; }
    QStringList items() const { return items_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString title_;
    QStringList items_;
};

}  // namespace tess
