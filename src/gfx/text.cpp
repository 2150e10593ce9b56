#include "gfx/text.h"

#include "gfx/load_error.h"
#include "gfx/sprite.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace gfx {

Font::Font(const std::string& path, int size) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        throw Load_error(std::string("cannot start the text renderer: ") + TTF_GetError());
    }
    expect_regular_file(path);
    if (!std::ifstream(path, std::ios::binary)) {
        throw Load_error(path + ": cannot open (" + std::strerror(errno) + ")");
    }
    font_.reset(TTF_OpenFont(path.c_str(), size));
    if (!font_) {
        throw Load_error(path + ": not a readable TrueType font (" + TTF_GetError() + ")");
    }
}

Surface_ptr render_text(const Font& font, const std::string& text) {
    return Surface_ptr(TTF_RenderUTF8_Blended(font.get(), text.c_str(), SDL_Color{0, 0, 0, 255}));
}

void draw_text(SDL_Surface* screen, const Font& font, const std::string& text, double x, double y) {
    Surface_ptr image = render_text(font, text);
    if (image) {
        draw(screen, image.get(), x, y);
    }
}

void Text_line::draw(Canvas canvas, const Font& font, const std::string& text, double x, double y) {
    if (!image_ || text != text_) {
        image_ = render_text(font, text);
        text_ = text;
        ++version_;
    }
    if (image_) {
        const SDL_Rect place = gfx::draw(canvas.surface, image_.get(), x, y);
        if (canvas.damage) {
            canvas.damage->note(place, this, version_);
        }
    }
}

} // namespace gfx
