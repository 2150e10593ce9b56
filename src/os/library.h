#pragma once

#include <memory>
#include <string>

namespace os {

// A library of the system's, loaded by its name when the game runs, as SDL loads its own: a game
// that links none of them starts where some are missing, and does without what they would do.
// Defined where some part of the game loads one (Linux).
class Library {
public:
    // Null when it cannot be loaded, `why` then saying so in a few words.
    static std::unique_ptr<Library> load(const char* name, std::string& why);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of what the library calls `name`, or null when it has none.
    void* find(const char* name) const;

private:
    explicit Library(void* handle) : handle_(handle) {}
    void* handle_;
};

} // namespace os
