#pragma once

#include "obstacles/assets.h"
#include "obstacles/random.h"
#include "play/platform.h"
#include "store/run.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace play {

class Game;

// The character of a kept run, played along with a game: at each moment of play it is where the
// run's character was at the same moment of its own game. Its world is its own: it never meets
// the player's, never scores in it, and is heard and drawn nowhere but as a faint figure.
class Ghost {
public:
    Ghost(const obstacles::Assets& assets, const store::Run& run);
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // Moves on to `played_ms` of play, as the run's frames went.
    void catch_up(std::uint64_t played_ms);

    struct Figure {
        double y;
        int pose;
    };
    // Where its figure is now, and in which pose; none once its game is over.
    std::optional<Figure> figure() const;

private:
    class Silent;
    const store::Run& run_;
    std::unique_ptr<Silent> silent_;
    obstacles::Random random_;
    std::unique_ptr<Game> game_;
    std::size_t next_ = 0;
    std::uint64_t at_ms_ = 0;
};

} // namespace play
