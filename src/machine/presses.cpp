/*
 * Merges two records at each sample: the controls down now, and flags for presses begun since the
 * last one, which a release leaves set.
 */
#include "machine/presses.h"

#include <algorithm>

namespace machine {

void Presses::down(Held_key key, int device, int control) {
    const bool held = std::any_of(holders_.begin(), holders_.end(), [&](const Holder& holder) {
        return holder.device == device && holder.control == control;
    });
    // Keyboard auto-repeat also ends here, so one release is enough.
    if (held) {
        return;
    }
    holders_.push_back({key, device, control});
    (key == Held_key::space ? pressed_.space : pressed_.z) = true;
}

// A release that matches no holder, as of an unmapped key, changes nothing.
void Presses::up(int device, int control) {
    std::erase_if(holders_, [&](const Holder& holder) {
        return holder.device == device && holder.control == control;
    });
}

play::Held_keys Presses::sample() {
    play::Held_keys keys = pressed_;
    for (const Holder& holder : holders_) {
        (holder.key == Held_key::space ? keys.space : keys.z) = true;
    }
    // A tap counts in one sample; a control still down counts again through its holder.
    pressed_ = {};
    return keys;
}

} // namespace machine
