#include "widget/CreditProvider.h"

#include "widget/SuiteReader.h"

#include <utility>

namespace tess::widget {

CreditProvider::CreditProvider(QString suitePath, Now now) : suitePath_(std::move(suitePath)), now_(std::move(now)) {}

CreditEntry CreditProvider::placeholder() const { return CreditEntry{now_(), 100, QStringLiteral("user")}; }

CreditEntry CreditProvider::snapshot() const { return currentEntry(); }

CreditTimeline CreditProvider::timeline() const { return CreditTimeline{{currentEntry()}, TimelineReloadPolicy::atEnd}; }

CreditEntry CreditProvider::currentEntry() const {
    const SuiteValues values = SuiteReader::read(suitePath_);
    return CreditEntry{now_(), values.credits, values.username};
}

}  // namespace tess::widget
