/*
 * Turns a finished Canvas into image files by building the bytes in memory and then writing them
 * out in one go. The BMP and icon writers lay down each header field themselves through put_le and
 * hand the buffer to save, while the PNG writer packs plain RGB and leaves the encoding to libpng.
 * Rows go bottom-up in the first two formats and top-down in PNG. Failures to write surface as a
 * std::runtime_error that names the path.
 */
#include "image_io.h"

#include <png.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace art {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, least significant first, whatever the byte order of the host: 54
// with n = 4 becomes 54, 0, 0, 0. n must not exceed 4, as a 32-bit value has no more bytes to
// shift down.
void put_le(Bytes& out, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void save(const Bytes& bytes, const std::string& path) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // A stream that failed to open stays failed through the write, so this one test covers a bad
    // path too.
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

void write_bmp(const Canvas& image, const std::string& path) {
    const auto w = static_cast<std::uint32_t>(image.width());
    const auto h = static_cast<std::uint32_t>(image.height());
    // BMP rows are padded to a multiple of 4 bytes: 50 pixels take 150 bytes and round up to 152,
    // while 64 pixels take exactly 192.
    const std::uint32_t row = (3 * w + 3) / 4 * 4;
    const std::uint32_t data_size = row * h;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    // The 14-byte file header and the 40-byte info header put the pixels at offset 54, so a 60 x
    // 25 image has 4500 bytes of pixels and a file size of 4554.
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, w, 4);
    put_le(out, h, 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, data_size, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // A positive height in the header means the bottom row comes first, so the loop must run
    // upwards.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            out.push_back(c.b);
            out.push_back(c.g);
            out.push_back(c.r);
        }
        // Adds the padding counted in row; without it the later rows would be read skewed.
        out.resize(out.size() + (row - 3 * w), 0);
    }
    save(out, path);
}

void write_ico(const std::vector<Canvas>& images, const std::string& path) {
    Bytes out;
    put_le(out, 0, 2);
    put_le(out, 1, 2); // an icon, not a cursor
    put_le(out, static_cast<std::uint32_t>(images.size()), 2);
    // Directory entries go to out and bitmaps to data, because the entries must all come before
    // the first bitmap.
    Bytes data;
    for (const Canvas& image : images) {
        const auto side = static_cast<std::uint32_t>(image.width());
        if (image.height() != image.width() || side == 0 || side > 256)
            throw std::runtime_error("cannot write " + path +
                                     ": an icon image must be square, "
                                     "1 to 256 pixels a side");
        // The mask rows below the colours are whole 32-bit words; all clear: nothing transparent.
        const std::uint32_t mask_row = (side + 31) / 32 * 4;
        // Header, four bytes a pixel, then the mask. For side 16 that is 40 + 1024 + 64 = 1128
        // bytes.
        const std::uint32_t size = 40 + side * side * 4 + mask_row * side;
        out.push_back(static_cast<std::uint8_t>(side % 256)); // 0 stands for 256
        out.push_back(static_cast<std::uint8_t>(side % 256));
        put_le(out, 0, 2); // no palette, reserved
        put_le(out, 1, 2); // planes
        put_le(out, 32, 2);
        put_le(out, size, 4);
        // Offset of this bitmap from the start of the file. With six images the first lies at 6 +
        // 96 = 102, and a first bitmap of 1128 bytes puts the second at 1230. data must therefore
        // not grow before this is written.
        put_le(out,
               6 + 16 * static_cast<std::uint32_t>(images.size()) +
                   static_cast<std::uint32_t>(data.size()),
               4);
        // The bitmap's header counts the mask's rows in its height too.
        put_le(data, 40, 4);
        put_le(data, side, 4);
        put_le(data, 2 * side, 4);
        put_le(data, 1, 2);
        put_le(data, 32, 2);
        put_le(data, 0, 4);
        put_le(data, side * side * 4 + mask_row * side, 4);
        put_le(data, 0, 4);
        put_le(data, 0, 4);
        put_le(data, 0, 4);
        put_le(data, 0, 4);
        for (int y = image.height() - 1; y >= 0; --y) {
            for (int x = 0; x < image.width(); ++x) {
                const Rgb c = image.at(x, y);
                // Alpha 255 makes each pixel opaque, in step with the clear mask.
                data.insert(data.end(), {c.b, c.g, c.r, 255});
            }
        }
        data.resize(data.size() + mask_row * side, 0);
    }
    out.insert(out.end(), data.begin(), data.end());
    save(out, path);
}

void write_png(const Canvas& image, const std::string& path) {
    Bytes rgb;
    rgb.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()) *
                3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            rgb.insert(rgb.end(), {c.r, c.g, c.b});
        }
    }
    // The remaining fields must be zero and the version set before libpng's simplified API will
    // accept the struct.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGB;
    // The first 0 says the samples are already 8-bit, and the second is the row stride, where 0
    // means rows packed without padding, as the loop above left them.
    if (!png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        const std::string why = png.message;
        png_image_free(&png);
        throw std::runtime_error("cannot write " + path + ": " + why);
    }
}

} // namespace art
