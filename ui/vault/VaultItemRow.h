#pragma once
#include <QColor>
#include <QString>

#include "core/models/VaultItem.h"
#include "ui/vault/RoundedPanel.h"

namespace tess {

class TextLabel;

// One uploaded file: name (or "tess-file"), size and expiry date, and whether it was downloaded
// or, if not, a dot that says whether it has expired.
class VaultItemRow : public RoundedPanel {
public:
    explicit VaultItemRow(const VaultItem& item, QWidget* parent = nullptr);

    // "2.4 MB · expires 2025-01-31": the expiry's first ten characters.
    static QString detailText(const VaultItem& item);

    QString nameText() const;
    QString detail() const;
    // "Downloaded", or empty when the dot is drawn.
    QString statusText() const;
    // The dot's palette colour; invalid when no dot is drawn.
    QColor dotColor() const;

private:
    TextLabel* name_;
    TextLabel* detail_;
    TextLabel* status_ = nullptr;
    QWidget* dot_ = nullptr;
};

}  // namespace tess
