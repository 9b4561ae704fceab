#pragma once
// A system library opened by its soname at run time rather than linked, so that a program pays
// for it (and its own dependencies and relocations) only when it is first used.

#include <memory>
#include <stdexcept>
#include <string>

namespace tess {

class SharedLibrary {
public:
    // The library is missing, lacks a function, or was named by a path; what() says which.
    class Missing : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Opens the library by its soname, searched only as the dynamic loader searches for linked
    // libraries; a name holding "/" is refused. It stays loaded for the life of the process.
    explicit SharedLibrary(std::string soname);

    // The function `name` as a linked program would bind it: a definition loaded ahead of the
    // library (LD_PRELOAD) first, else the library's own. Throws Missing.
    template <typename Function>
    void resolve(const char* name, Function& into) const {
        into = reinterpret_cast<Function>(symbol(name));
    }

    const std::string& soname() const { return soname_; }

private:
    struct Close {
        void operator()(void* handle) const;
    };

    void* symbol(const char* name) const;

    std::string soname_;
    std::unique_ptr<void, Close> handle_;
};

// The process's one table of a library's functions: a Table made from SharedLibrary(Table::kSoname)
// (its constructor resolves what it needs), made on the first call from any thread and never
// retried; nullptr when the library is missing or lacks a function.
template <typename Table>
std::shared_ptr<const Table> loadOnce() {
    static const std::shared_ptr<const Table> table = []() -> std::shared_ptr<const Table> {
        try {
            return std::make_shared<const Table>(SharedLibrary(Table::kSoname));
        } catch (const SharedLibrary::Missing&) {
            return nullptr;
        }
    }();
    return table;
}

}  // namespace tess
