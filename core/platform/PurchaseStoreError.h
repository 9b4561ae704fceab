#pragma once

#include <stdexcept>

namespace tess {

// A failure of the app store itself; what() is its description, fit to show.
class PurchaseStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tess
