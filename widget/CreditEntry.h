#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>

namespace tess::widget {

// One timeline entry: the balance and user name as the app last wrote them.
struct CreditEntry {
    QDateTime date;
    std::int64_t credits = 0;
    QString username;

    bool operator==(const CreditEntry&) const = default;
};

}  // namespace tess::widget
