#include "core/foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace tess {

void SharedLibrary::Close::operator()(void* handle) const { ::dlclose(handle); }

SharedLibrary::SharedLibrary(std::string soname) : soname_(std::move(soname)) {
    if (soname_.empty() || soname_.find('/') != std::string::npos) {
        throw Missing("\"" + soname_ + "\" is not a library's soname");
    }
    // Never unloaded: such libraries keep process-wide state (threads, handlers) that must
    // outlive whatever is still being cleaned up at exit.
    void* handle = ::dlopen(soname_.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) throw Missing(soname_ + " could not be loaded");
    handle_.reset(handle);
}

void* SharedLibrary::symbol(const char* name) const {
    // Opened locally, the library's own symbols are not in the global scope: what is found there
    // was loaded ahead of it, as an interposer would be for a linked program.
    void* found = ::dlsym(RTLD_DEFAULT, name);
    if (found == nullptr) found = ::dlsym(handle_.get(), name);
    if (found == nullptr) throw Missing(soname_ + " has no function " + name);
    return found;
}

}  // namespace tess
