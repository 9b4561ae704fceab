#pragma once

#include <QWidget>

#include "ui/app/ChamferedCard.h"

namespace tess {

// A container drawn as a chamfered card; its layout holds the content.
class ChamferedPanel : public QWidget {
    Q_OBJECT
public:
    explicit ChamferedPanel(ChamferedCard card, QWidget* parent = nullptr);

    const ChamferedCard& card() const { return card_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChamferedCard card_;
};

}  // namespace tess
