#include "os/file.h"

#include <emscripten.h>

// Each tab of the page holds the game's data directory in memory, loaded from the browser's
// storage once; so that a tab compares its best with what other tabs saved since, the lock loads
// the directory again, and its release writes it back (packaging/web/storage.js).
namespace os {
namespace {

EM_ASYNC_JS(int, take_storage, (), { return await Module.updraftStorage.take(); });
EM_ASYNC_JS(int, give_back_storage, (), { return await Module.updraftStorage.giveBack(); });

} // namespace

// The handle is whether this tab holds the browser's lock.
Save_lock::Save_lock(const std::filesystem::path&) : handle_(take_storage()), held_(handle_ != 0) {}

std::string Save_lock::release() {
    if (released_)
        return {};
    released_ = true;
    return give_back_storage() ? std::string() : "the browser's storage did not keep it";
}

Save_lock::~Save_lock() {
    release();
}

} // namespace os
