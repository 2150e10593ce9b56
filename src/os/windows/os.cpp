#include "os/os.h"

#include "os/windows/utf8.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace os {

std::filesystem::path own_executable() {
    // A path may be longer than MAX_PATH: grow the buffer until the whole of it fits.
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            throw std::runtime_error(
                "cannot find the game's own executable (" +
                std::system_category().message(static_cast<int>(GetLastError())) + ")");
        }
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name);
        }
        name.resize(name.size() * 2);
    }
}

std::filesystem::path own_best_score_file(std::ostream& log) {
    PWSTR folder = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder);
    std::filesystem::path app_data;
    if (SUCCEEDED(result))
        app_data = folder;
    CoTaskMemFree(folder);
    if (app_data.empty()) {
        log << "updraft: no application data folder (%APPDATA%), so the best score will not be "
               "saved\n";
        return {};
    }
    return app_data / L"Updraft" / L"best_score.txt";
}

std::string secure_standard_streams() {
    // A GUI program starts with no console: its standard handles are none at all, and writes to
    // them are lost rather than sent anywhere else, so there is nothing to guard against.
    return {};
}

void wake_sleeps_on_time() {
    // SDL already asks for a 1 ms timer resolution (SDL_HINT_TIMER_RESOLUTION) while it runs.
}

namespace {

bool is_open(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Writes to a console as text, whatever its code page; to a file or a pipe as the UTF-8 bytes.
bool write_to(HANDLE handle, std::string_view text) {
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = utf16(text);
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                             nullptr) != 0;
    }
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) != 0;
}

} // namespace

void tell_player(Said said, std::string_view text) {
    // Started from a console, a GUI program is given none of its handles: it may join its
    // parent's console, where the prompt has already come back, which is still where the player
    // looks.
    HANDLE stream = GetStdHandle(said == Said::asked_for ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    HANDLE console = INVALID_HANDLE_VALUE;
    if (!is_open(stream) &&
        (AttachConsole(ATTACH_PARENT_PROCESS) || GetLastError() == ERROR_ACCESS_DENIED)) {
        console = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
        stream = console;
    }
    const bool written = is_open(stream) && write_to(stream, text);
    if (console != INVALID_HANDLE_VALUE)
        CloseHandle(console);
    // Started from the desktop, nothing of that is seen; a player who does not look at a console
    // must still learn why the game did not start.
    if (!written || said != Said::asked_for) {
        std::string_view line = text;
        while (!line.empty() && line.back() == '\n')
            line.remove_suffix(1);
        MessageBoxW(nullptr, utf16(line).c_str(), L"Updraft",
                    MB_OK | MB_SETFOREGROUND |
                        (said == Said::asked_for ? MB_ICONINFORMATION : MB_ICONERROR));
    }
}

std::string missing_display() {
    // The desktop is always there for a GUI program.
    return {};
}

void quiet_sound_libraries() {}

} // namespace os
