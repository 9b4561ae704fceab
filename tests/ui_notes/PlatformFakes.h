#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/platform/Pasteboard.h"
#include "core/platform/ShareService.h"
#include "core/platform/UrlOpener.h"

namespace tess::testing {

class RecordingPasteboard final : public Pasteboard {
public:
    struct Copy {
        std::string text;
        Options options;
    };
    void copyText(const std::string& text, const Options& options) override { copies.push_back({text, options}); }
    std::vector<Copy> copies;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// Keeps each share request open until the test finishes it.
class RecordingShareService final : public ShareService {
public:
    struct Request {
        std::vector<std::string> items;
        std::function<void()> onFinished;
    };
    void share(const std::vector<std::string>& items, std::function<void()> onFinished) override {
        requests.push_back({items, std::move(onFinished)});
    }
    std::vector<Request> requests;
};

}  // namespace tess::testing
