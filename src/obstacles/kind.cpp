/*
 * Maps between a running wave, its Kind, its name and the function that builds it, so that callers
 * need not know the wave classes. A new kind needs a branch in each of the three functions.
 */
#include "obstacles/kind.h"

#include "obstacles/beam.h"
#include "obstacles/laser.h"
#include "obstacles/rocket.h"
#include "obstacles/wall.h"

namespace obstacles {

Kind kind_of(const Mode& mode) {
    if (dynamic_cast<const Mode_rocket*>(&mode)) {
        return Kind::rocket;
    }
    if (dynamic_cast<const Mode_wall*>(&mode)) {
        return Kind::wall;
    }
    if (dynamic_cast<const Mode_laser*>(&mode)) {
        return Kind::laser;
    }
    // Whatever fails the three casts counts as a beam, so a Mode of some other class would too.
    return Kind::beam;
}

const char* name_of(Kind kind) {
    switch (kind) {
    case Kind::rocket:
        return "rocket";
    case Kind::wall:
        return "wall";
    case Kind::laser:
        return "laser";
    case Kind::beam:
        return "beam";
    }
    return "";
}

Mode_maker maker_of(Kind kind) {
    switch (kind) {
    case Kind::rocket:
        return make_mode<Mode_rocket>;
    case Kind::wall:
        return make_mode<Mode_wall>;
    case Kind::laser:
        return make_mode<Mode_laser>;
    case Kind::beam:
        return make_mode<Mode_beam>;
    }
    return nullptr;
}

} // namespace obstacles
