#pragma once

#include "gfx/damage.h"
#include "gfx/sdl_handles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace gfx {

// No font the game takes comes near this size; a longer file would only be held in memory.
inline constexpr std::size_t max_font_bytes = std::size_t{32} << 20;

// A TrueType font at one size. Starts the text renderer if it is not running yet.
class Font {
public:
    Font() = default;
    // Throws Load_error naming the file.
    Font(const std::filesystem::path& path, int size);

    // The same font at another size, from the same bytes. Throws Load_error.
    Font sized(int size) const;

    TTF_Font* get() const { return font_.get(); }

private:
    void open(const std::string& name, int size);

    // The open font reads from these bytes: declared first, they are freed last.
    std::shared_ptr<const std::string> bytes_;
    Font_ptr font_;
};

// Renders one line in black, anti-aliased, with nothing behind the glyphs.
Surface_ptr render_text(const Font& font, const std::string& text);

// How wide one line of text is drawn, and how high any line of the font.
int text_width(const Font& font, const std::string& text);
int line_height(const Font& font);

// Draws one line of text with its top-left corner at (x, y).
void draw_text(SDL_Surface* screen, const Font& font, const std::string& text, double x, double y);

// A line of text rendered once and drawn again until it changes: the score changes a few times a
// second at most, while the play screen draws hundreds of frames.
class Text_line {
public:
    void draw(Canvas canvas, const Font& font, const std::string& text, double x, double y);

private:
    std::string text_;
    Surface_ptr image_;
    // Counts the renderings, for the damage list: a new image may land at a freed one's address.
    std::uint64_t version_ = 0;
};

} // namespace gfx
