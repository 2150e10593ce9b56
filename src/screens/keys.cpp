#include "screens/keys.h"

namespace screens {

std::string title_keys(const play::Controls& controls, bool run_shown) {
    // A phone has no keys for the sound or fullscreen: its page has a Fullscreen button beside
    // the others, and the sound is left as it is.
    if (controls.kind == play::Controls::touch) {
        return std::string("Tap SPACE to play") + (run_shown ? ", Best run to watch it" : "") +
               ", Ghost for the ghost";
    }
    const bool pad = controls.kind == play::Controls::pad;
    std::string line = pad ? "A: play" : "SPACE: play";
    if (run_shown) {
        line += pad ? ", Back: best run" : ", R: best run";
    }
    line += ", G: ghost, M: sound, ";
    line += controls.fullscreen_button ? "the Fullscreen button" : "F11: fullscreen";
    return line;
}

std::string go_on_keys(const play::Controls& controls, bool left) {
    switch (controls.kind) {
    case play::Controls::touch:
        return left ? "Tap SPACE or Pause to go on" : "Tap Pause to go on";
    case play::Controls::pad:
        return left ? "Any button to go on" : "Start to go on";
    case play::Controls::keyboard:
        break;
    }
    return left ? "SPACE, P or Escape to go on" : "P or Escape to go on";
}

} // namespace screens
