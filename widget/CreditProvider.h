#pragma once

#include "widget/CreditEntry.h"
#include "widget/CreditTimeline.h"

#include <QString>

#include <functional>

namespace tess::widget {

// Answers the host's three questions. Holds nothing between them: every answer reads the suite anew.
class CreditProvider {
public:
    using Now = std::function<QDateTime()>;

    explicit CreditProvider(QString suitePath, Now now = [] { return QDateTime::currentDateTimeUtc(); });

    // Shown before anything is read: fixed sample values.
    CreditEntry placeholder() const;
    CreditEntry snapshot() const;
    // Exactly one entry, asked again once its date has passed.
    CreditTimeline timeline() const;

private:
    CreditEntry currentEntry() const;

    QString suitePath_;
    Now now_;
};

}  // namespace tess::widget
