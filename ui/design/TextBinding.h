#pragma once

#include <QString>

#include <functional>

namespace tess {

// A two-way text binding: the value the caller holds now and how an edit writes back.
struct TextBinding {
    QString value;
    std::function<void(const QString&)> set;
};

}  // namespace tess
