#include "os/os.h"

#include <chrono>
#include <thread>

// The sleeps of the systems whose threads the kernel puts to sleep: Linux and Windows (a
// browser has one thread, which must not sleep).
namespace os {

void sleep_for(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void yield() {
    std::this_thread::yield();
}

} // namespace os
