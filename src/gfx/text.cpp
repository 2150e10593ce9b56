/*
 * Loads TrueType fonts from memory and turns UTF-8 text into black images to draw. Every size made
 * from one font shares the same file bytes. A one-off text is rendered on each call, while a text
 * line keeps its image until the text changes.
 */
#include "gfx/text.h"

#include "gfx/load_error.h"
#include "gfx/sprite.h"

namespace gfx {

Font::Font(const std::filesystem::path& path, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        throw Load_error(std::string("cannot start the text renderer: ") + TTF_GetError());
    }
    // Read here rather than opened by name, so that every file the game reads goes through the
    // same checks, and the name reaches the system as the system wants it.
    bytes_ = std::make_shared<const std::string>(read_file(path, max_font_bytes));
    // read_file() returns one byte more than the limit for a longer file, which is what this
    // detects.
    if (bytes_->size() > max_font_bytes) {
        throw Load_error(path.string() + ": longer than the " + std::to_string(max_font_bytes) +
                         " bytes of the largest font the game reads");
    }
    open(path.string(), size);
}

Font Font::sized(int size) const {
    Font font;
    font.bytes_ = bytes_;
    font.open("the font", size);
    return font;
}

void Font::open(const std::string& name, int size) {
    // The stream reads bytes_ in place and SDL_ttf loads glyphs from it later, so the bytes must
    // outlive font_.
    font_.reset(TTF_OpenFontRW(SDL_RWFromConstMem(bytes_->data(), static_cast<int>(bytes_->size())),
                               1, size));
    if (!font_) {
        throw Load_error(name + ": not a readable TrueType font (" + TTF_GetError() + ")");
    }
}

Surface_ptr render_text(const Font& font, const std::string& text) {
    return Surface_ptr(TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{0, 0, 0, 255}));
}

int text_width(const Font& font, const std::string& text) {
    int w = 0;
    return TTF_SizeUTF8(font.get(), text.c_str(), &w, nullptr) == 0 ? w : 0;
}

int line_height(const Font& font) {
    return TTF_FontHeight(font.get());
}

void draw_text(SDL_Surface* screen, const Font& font, const std::string& text, double x, double y) {
    Surface_ptr image = render_text(font, text);
    if (image) {
        // Blitted at once, so the image can be freed on return; a damage list would still hold it.
        draw(screen, image.get(), x, y);
    }
}

void Text_line::draw(Canvas canvas, const Font& font, const std::string& text, double x, double y) {
    if (!image_ || text != text_) {
        image_ = render_text(font, text);
        text_ = text;
        // The damage list is given the same `this` each frame, so only a new version reveals
        // changed pixels.
        ++version_;
    }
    if (image_) {
        gfx::draw(canvas, image_.get(), x, y, this, version_);
    }
}

} // namespace gfx
