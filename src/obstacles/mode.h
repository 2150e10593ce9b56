#pragma once

#include "obstacles/assets.h"
#include "obstacles/constants.h"
#include "obstacles/obstacle.h"
#include "obstacles/random.h"

#include <memory>
#include <vector>

namespace obstacles {

class Mode;
using Mode_maker = std::unique_ptr<Mode> (*)(Constants&, const Assets&, Random&);

// One wave of obstacles of a single kind. A wave knows its successor in the cycle rocket, wall,
// laser, beam and the tuning record to build it from.
class Mode {
public:
    Mode(Constants& constants, Mode_maker next) : next_mode(next), next_constants(constants) {}
    Mode(const Mode&) = delete;
    Mode& operator=(const Mode&) = delete;
    virtual ~Mode() = default;

    // Lists a wave's obstacles, held by the kind in a list of its own, for the play screen.
    template <class Kind> void list(std::vector<Kind>& wave) {
        for (Kind& obstacle : wave) {
            obstacles.push_back(&obstacle);
        }
    }

    // Sets `end` once the wave is over, judged by its last obstacle.
    virtual void update() = 0;

    // In spawn order, the last one farthest to the right; never empty.
    std::vector<Obstacle*> obstacles;
    bool end = false;
    Mode_maker next_mode;
    Constants& next_constants;
};

template <class Kind>
std::unique_ptr<Mode> make_mode(Constants& constants, const Assets& assets, Random& random) {
    return std::make_unique<Kind>(constants, assets, random);
}

} // namespace obstacles
