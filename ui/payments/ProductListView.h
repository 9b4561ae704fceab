#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/models/AppProduct.h"

namespace tess {

class PaymentsFooter;
class TessErrorBanner;

// The frame both product lists share: the failure banner, the spinner, the unavailable text or
// the entries, the footnote and the footer.
class ProductListView : public QWidget {
    Q_OBJECT
public:
    enum class Content { spinner, unavailable, entries };

    struct Values {
        std::vector<AppProduct> products;
        bool isLoading = false;
        std::optional<std::string> errorMessage;
        // The store's own text when it is unavailable on this system, shown for the empty list.
        std::optional<std::string> storeUnavailable;
        std::function<void(const AppProduct&)> onTap;
        std::function<void()> onRestore;
        std::function<void()> onBack;
    };

    Content content() const { return content_; }
    TessErrorBanner* banner() const { return banner_; }
    PaymentsFooter* footer() const { return footer_; }
    const std::vector<QWidget*>& entries() const { return entries_; }

protected:
    using EntryMaker = std::function<QWidget*(const AppProduct&, bool isLoading, std::function<void()> onTap)>;
    ProductListView(const Values& values, const QString& footnote, const EntryMaker& makeEntry, QWidget* parent);

private:
    Content content_;
    TessErrorBanner* banner_ = nullptr;
    PaymentsFooter* footer_;
    std::vector<QWidget*> entries_;
};

}  // namespace tess
