#pragma once

#include <QString>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace tess {

class TextLabel;

// One section of a team list: a header in the secondary text colour over a card of rows on
// the row colour, the rows separated by hairlines. Rows are the caller's widgets.
class ListSection : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 44;
    static constexpr int kSidePadding = 16;

    explicit ListSection(const QString& header, QWidget* parent = nullptr);

    void setHeader(const QString& header);
    QString header() const;
    TextLabel* headerLabel() const { return header_; }

    void addRow(QWidget* row);
    // Removes and deletes every row (later, as one may be handling its own event).
    void clearRows();
    std::vector<QWidget*> rows() const;

private:
    TextLabel* header_;
    QWidget* card_;
    QVBoxLayout* rowsLayout_;
};

}  // namespace tess
