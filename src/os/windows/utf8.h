/*
 * Converts text between UTF-8 and UTF-16 with two calls to Windows each way: the first measures
 * the result, the second fills a string of that size.
 */
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

// The game's texts are UTF-8; Windows' own calls take and give UTF-16.
namespace os {

inline std::string utf8(std::wstring_view text) {
    // The converter fails on a length of zero, so empty text never reaches it.
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    std::string out(
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()),
                        nullptr, nullptr);
    return out;
}

inline std::wstring utf16(std::string_view text) {
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    // Given an explicit length, the converter adds no terminating null to the count.
    std::wstring out(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), static_cast<int>(out.size()));
    return out;
}

} // namespace os
