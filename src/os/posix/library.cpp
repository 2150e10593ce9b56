/*
 * Ties a dlopen handle to one Library object, so addresses from find() must not be used after it
 * is destroyed.
 */
#include "os/library.h"

#include <dlfcn.h>

namespace os {

std::unique_ptr<Library> Library::load(const char* name, std::string& why) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once into a variable, because dlerror() clears the message it returns.
        const char* error = dlerror();
        why = std::string("cannot load ") + name + " (" + (error ? error : "unknown error") + ")";
        return nullptr;
    }
    return std::unique_ptr<Library>(new Library(handle));
}

Library::~Library() {
    dlclose(handle_);
}

void* Library::find(const char* name) const {
    return dlsym(handle_, name);
}

} // namespace os
