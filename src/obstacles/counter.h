#pragma once

namespace obstacles {

// The score of one game. Obstacles add their point as they pass the character; the play screen
// draws it and the game-over screen reads it.
struct Counter {
    int value = 0;
    void update() { ++value; }
};

} // namespace obstacles
