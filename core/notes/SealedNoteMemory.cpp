#include "core/notes/SealedNoteMemory.h"

#include <map>
#include <memory>
#include <mutex>

namespace tess {

SealedNoteMemory SealedNoteMemory::inMemory() {
    struct Shelf {
        std::mutex mutex;
        std::map<std::string, Kept, std::less<>> kept;
    };
    auto shelf = std::make_shared<Shelf>();
    SealedNoteMemory memory;
    memory.recall = [shelf](const std::string& fullToken) -> std::optional<Kept> {
        std::lock_guard lock(shelf->mutex);
        const auto found = shelf->kept.find(fullToken);
        if (found == shelf->kept.end()) return std::nullopt;
        return found->second;
    };
    memory.keep = [shelf](const std::string& fullToken, const Kept& kept) {
        std::lock_guard lock(shelf->mutex);
        shelf->kept.insert_or_assign(fullToken, kept);
    };
    memory.forget = [shelf](const std::string& fullToken) {
        std::lock_guard lock(shelf->mutex);
        shelf->kept.erase(fullToken);
    };
    return memory;
}

}  // namespace tess
