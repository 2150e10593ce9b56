#pragma once

#include "play/platform.h"

#include <vector>

namespace machine {

// One of the two keys play::Held_keys tells of.
enum class Held_key { space, z };

// What holds each of the game's two keys down, as the events tell: keys of the keyboard, and the
// buttons and triggers of any pad. A key is held while anything holds it. A press that begins and
// ends between two samples counts as held at the next one, so that a quick tap is never lost.
class Presses {
public:
    // `device` names the keyboard or a pad, `control` a key, button or trigger on it. Pressing
    // what is already down changes nothing.
    void down(Held_key key, int device, int control);
    void up(int device, int control);
    // What is held now, or was pressed since the previous sample.
    play::Held_keys sample();
    // Any press, of a held key or another, on a pad or not: the last one says whether a pad is in
    // use.
    void pressed_on(bool pad) { pad_in_use_ = pad; }
    bool pad_in_use() const { return pad_in_use_; }

private:
    struct Holder {
        Held_key key;
        int device;
        int control;
    };
    std::vector<Holder> holders_;
    play::Held_keys pressed_;
    bool pad_in_use_ = false;
};

} // namespace machine
