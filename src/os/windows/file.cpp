#include "os/file.h"

#include "os/windows/utf8.h"

#include <algorithm>
#include <string>

#include <windows.h>

namespace os {

namespace {

// libstdc++'s system_category() reads Windows error codes as errno values, so the messages
// come from the system itself.
class Windows_category : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override {
        // In UTF-8, as every other text of the game, whatever the system's code page.
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::string message =
            length > 0 ? utf8(std::wstring_view(text, length)) : "error " + std::to_string(code);
        LocalFree(text);
        while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                    message.back() == '.' || message.back() == ' '))
            message.pop_back();
        return message;
    }
};

std::error_code last_error(DWORD error = GetLastError()) {
    static const Windows_category category;
    return {static_cast<int>(error), category};
}

bool names_nothing(DWORD error) {
    // ERROR_DIRECTORY and ERROR_PATH_NOT_FOUND: a path through a file, as ENOTDIR on POSIX.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_DIRECTORY || error == ERROR_INVALID_NAME;
}

class Handle {
public:
    explicit Handle(HANDLE handle) : handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() {
        if (is_open())
            CloseHandle(handle);
    }

    HANDLE get() const { return handle; }
    bool is_open() const { return handle != INVALID_HANDLE_VALUE; }

    // As close() on POSIX: the writer must see whether the last of it went out.
    bool close() {
        const bool closed = CloseHandle(handle) != 0;
        handle = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle;
};

Found_file failed_read(DWORD error) {
    Found_file found;
    found.kind = names_nothing(error) ? Found_file::missing : Found_file::unreadable;
    found.error = last_error(error);
    return found;
}

Found_file not_regular(std::string_view what) {
    Found_file found;
    found.kind = Found_file::not_regular;
    found.what = what;
    return found;
}

} // namespace

Found_file read_regular_file(const std::filesystem::path& path, std::size_t limit) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return failed_read(GetLastError());
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return not_regular("a directory");
    // Opens what a link leads to; others may go on reading, writing or replacing it meanwhile.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.is_open())
        return failed_read(GetLastError());
    // Names such as NUL or COM1 open devices and pipes, whatever folder they stand in.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
        return not_regular("a device");
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information))
        return failed_read(GetLastError());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return not_regular("a directory");
    Found_file found;
    found.kind = Found_file::regular;
    found.mode = information.dwFileAttributes;
    std::size_t got = 0;
    // Room for the size the file says it has, in one piece; grown as it fills where it holds
    // more (one that grows meanwhile), so that a high limit costs nothing for a short file.
    const std::uint64_t size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    found.text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(limit, size)) + 1);
    while (got <= limit) {
        if (got == found.text.size())
            found.text.resize(std::min(limit, std::max<std::size_t>(4096, 2 * got)) + 1);
        DWORD part = 0;
        const std::size_t room = std::min<std::size_t>(found.text.size() - got, 1u << 30);
        if (!ReadFile(file.get(), found.text.data() + got, static_cast<DWORD>(room), &part,
                      nullptr))
            return failed_read(GetLastError());
        if (part == 0)
            break;
        got += part;
    }
    found.text.resize(got);
    return found;
}

std::error_code follow_links(std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    // A symbolic link or a junction: the system names the file it leads to.
    Handle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.is_open()) {
        const DWORD error = GetLastError();
        // A link to nothing: a link it stays, and no file is made at its end.
        return names_nothing(error) ? std::error_code() : last_error(error);
    }
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(file.get(), target.data(),
                                                       static_cast<DWORD>(target.size()), 0);
        if (length == 0)
            return last_error();
        if (length < target.size()) {
            target.resize(length);
            path = target;
            return {};
        }
        target.resize(length);
    }
}

std::error_code make_directory_for(const std::filesystem::path& file) {
    const std::filesystem::path directory = file.parent_path();
    if (directory.empty() || directory == file || directory == directory.root_path())
        return {};
    if (GetFileAttributesW(directory.c_str()) != INVALID_FILE_ATTRIBUTES)
        return {};
    if (const std::error_code error = make_directory_for(directory))
        return error;
    // A new folder takes its parent's access rules: in %APPDATA%, this user's alone.
    if (!CreateDirectoryW(directory.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return last_error();
    return {};
}

// A named mutex for the file's full path: the system releases it when its holder ends (the next
// wait then reads WAIT_ABANDONED and holds it), and it leaves nothing on disk.
Save_lock::Save_lock(const std::filesystem::path& file) : handle_(0) {
    std::error_code error;
    std::wstring name = std::filesystem::absolute(file, error).wstring();
    if (error)
        name = file.wstring();
    CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    const std::wstring mutex_name =
        L"Local\\updraft-best-score-" + std::to_wstring(std::hash<std::wstring>{}(name));
    HANDLE mutex = CreateMutexW(nullptr, FALSE, mutex_name.c_str());
    if (mutex == nullptr)
        return;
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    const DWORD waited = WaitForSingleObject(mutex, 500);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

std::string Save_lock::release() {
    HANDLE mutex = reinterpret_cast<HANDLE>(handle_);
    if (released_ || mutex == nullptr)
        return {};
    released_ = true;
    if (held_)
        ReleaseMutex(mutex);
    CloseHandle(mutex);
    return {};
}

Save_lock::~Save_lock() {
    release();
}

std::uint64_t process_id() {
    return GetCurrentProcessId();
}

bool process_exists(std::uint64_t id) {
    if (id > 0xffffffffu)
        return true;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
    if (process == nullptr)
        return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = !GetExitCodeProcess(process, &code) || code == STILL_ACTIVE;
    CloseHandle(process);
    return running;
}

std::error_code replace_file(const std::filesystem::path& file,
                             const std::filesystem::path& temporary, std::string_view bytes,
                             const Found_file& old) {
    // The old file's hidden and archive marks go over to the new one; a read-only file stays
    // read-only, and refuses its replacement as the system does.
    const DWORD kept = old.kind == Found_file::regular
                           ? old.mode & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE)
                           : 0;
    Handle out(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out.is_open())
        return last_error();
    DWORD error = 0;
    while (error == 0 && !bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr))
            error = GetLastError();
        else if (written == 0)
            error = ERROR_WRITE_FAULT;
        else
            bytes.remove_prefix(written);
    }
    if (error == 0 && !FlushFileBuffers(out.get()))
        error = GetLastError();
    if (!out.close() && error == 0)
        error = GetLastError();
    // In one step, also where no file was; WRITE_THROUGH returns only once the move is on disk.
    // A scanner or an indexer may hold the file a moment, as it does every file just written:
    // the move is tried again for up to half a second before the best is given up.
    for (int tries = 20; error == 0; --tries) {
        if (MoveFileExW(temporary.c_str(), file.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            break;
        error = GetLastError();
        const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                          error == ERROR_LOCK_VIOLATION;
        if (!held || tries == 1)
            break;
        error = 0;
        Sleep(25);
    }
    if (error != 0) {
        DeleteFileW(temporary.c_str());
        return last_error(error);
    }
    return {};
}

} // namespace os
