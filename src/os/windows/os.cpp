#include "os/os.h"

#include <stdexcept>
#include <string>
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

std::string missing_display() {
    // The desktop is always there for a GUI program.
    return {};
}

void quiet_sound_libraries() {}

} // namespace os
