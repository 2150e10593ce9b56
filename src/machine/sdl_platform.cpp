#include "machine/sdl_platform.h"

#include "machine/x11/presenter.h"
#include "os/os.h"
#include "sound/device.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace machine {
namespace {

constexpr int keyboard = -1;

// A letter key by the letter on it, so that it is the player's own layout's (Z is where a US
// keyboard has Y on a German one); where the key gives a letter of another script (Russian,
// Greek), by where a US keyboard has it. SDL's key codes are the characters the keys give.
bool is_letter(const SDL_Keysym& key, SDL_Keycode letter, SDL_Scancode place) {
    const bool ascii = key.sym >= 0 && key.sym < 0x80;
    return ascii ? key.sym == letter : key.scancode == place;
}

std::optional<Held_key> key_of(const SDL_Keysym& key) {
    if (key.scancode == SDL_SCANCODE_SPACE) {
        return Held_key::space;
    }
    if (is_letter(key, SDLK_z, SDL_SCANCODE_Z)) {
        return Held_key::z;
    }
    return std::nullopt;
}

// Start goes back but does not rise: the title starts a game on a held SPACE, so a Start held
// from the game-over screen into the title would start one at once.
std::optional<Held_key> key_of(SDL_GameControllerButton button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
    case SDL_CONTROLLER_BUTTON_X:
    case SDL_CONTROLLER_BUTTON_Y:
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return Held_key::space;
    case SDL_CONTROLLER_BUTTON_B:
    case SDL_CONTROLLER_BUTTON_BACK:
    case SDL_CONTROLLER_BUTTON_START:
        return Held_key::z;
    default:
        return std::nullopt;
    }
}

// SDL reports a pad's trigger from 0 at rest to SDL_JOYSTICK_AXIS_MAX pulled all the way.
constexpr Sint16 trigger_pulled = SDL_JOYSTICK_AXIS_MAX / 3;

// F11 and Alt+Enter, which make the window fullscreen and back.
bool is_window_key(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 ||
           ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

} // namespace

Sdl_platform::Sdl_platform(Sdl_window& window, sound::Device* sound)
    : window_(window), sound_(sound) {
    os::wake_sleeps_on_time();
    // The events of pads already plugged in may have been taken before this platform was made.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        open_pad(i);
    }
}

Sdl_platform::~Sdl_platform() = default;

Sdl_platform::Pads::iterator Sdl_platform::pad_of(SDL_JoystickID id) {
    return std::find_if(pads_.begin(), pads_.end(), [id](const auto& pad) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad.get())) == id;
    });
}

void Sdl_platform::open_pad(int device_index) {
    if (!SDL_IsGameController(device_index)) {
        return;
    }
    if (pad_of(SDL_JoystickGetDeviceInstanceID(device_index)) != pads_.end()) {
        return;
    }
    if (SDL_GameController* pad = SDL_GameControllerOpen(device_index)) {
        pads_.emplace_back(pad);
    } else {
        const char* name = SDL_GameControllerNameForIndex(device_index);
        std::cerr << "updraft: cannot use the gamepad " << (name ? name : "just plugged in") << ": "
                  << SDL_GetError() << '\n';
    }
}

// The keys are followed from their events rather than read from SDL's state when sampled, so
// that a press whose release came before the sample still counts.
void Sdl_platform::take_input(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
        presses_.pressed_on(false);
        if (const auto key = key_of(event.key.keysym)) {
            presses_.down(*key, keyboard, event.key.keysym.scancode);
        }
        break;
    case SDL_KEYUP:
        presses_.up(keyboard, event.key.keysym.scancode);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        presses_.pressed_on(true);
        if (const auto key = key_of(static_cast<SDL_GameControllerButton>(event.cbutton.button))) {
            presses_.down(*key, event.cbutton.which, event.cbutton.button);
        }
        break;
    case SDL_CONTROLLERBUTTONUP:
        presses_.up(event.cbutton.which, event.cbutton.button);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
            event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            const int control = SDL_CONTROLLER_BUTTON_MAX + event.caxis.axis;
            if (event.caxis.value > trigger_pulled) {
                presses_.pressed_on(true);
                presses_.down(Held_key::space, event.caxis.which, control);
            } else {
                presses_.up(event.caxis.which, control);
            }
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        open_pad(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (const auto pad = pad_of(event.cdevice.which); pad != pads_.end()) {
            pads_.erase(pad);
        }
        break;
    default:
        break;
    }
}

play::Held_keys Sdl_platform::check_input() {
    return presses_.sample();
}

play::Controls Sdl_platform::controls() {
    const os::Page_controls page = os::page_controls();
    const play::Controls::Kind kind = presses_.pad_in_use() ? play::Controls::pad
                                      : page.touched        ? play::Controls::touch
                                                            : play::Controls::keyboard;
    return {kind, page.fullscreen_button};
}

// The presses that do something of their own beside the held keys, each counted until taken.
void Sdl_platform::count_press(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
        const SDL_Keysym& key = event.key.keysym;
        const bool m = is_letter(key, SDLK_m, SDL_SCANCODE_M);
        const bool modifier =
            key.scancode >= SDL_SCANCODE_LCTRL && key.scancode <= SDL_SCANCODE_RGUI;
        counted_.sound += m;
        counted_.pause += key.sym == SDLK_ESCAPE || is_letter(key, SDLK_p, SDL_SCANCODE_P);
        counted_.go_on += key.scancode == SDL_SCANCODE_SPACE;
        counted_.replay += is_letter(key, SDLK_r, SDL_SCANCODE_R);
        counted_.ghost += is_letter(key, SDLK_g, SDL_SCANCODE_G);
        counted_.key += !is_window_key(key) && !modifier && !m;
    } else if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        const bool start = event.cbutton.button == SDL_CONTROLLER_BUTTON_START;
        counted_.pause += start;
        counted_.go_on += !start;
        counted_.replay += event.cbutton.button == SDL_CONTROLLER_BUTTON_BACK;
        ++counted_.key;
    }
}

bool Sdl_platform::done_with_game() {
    bool quit = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        take_input(event);
        count_press(event);
        if (event.type == SDL_QUIT) {
            quit = true;
        } else if (event.type == SDL_KEYDOWN && !event.key.repeat &&
                   is_window_key(event.key.keysym)) {
            window_.toggle_fullscreen();
            whole_ = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            // Whatever the window system did to the window (showed it, gave it the focus, moved
            // it to another output, redrew its decorations), the picture goes whole to it next:
            // a Wayland compositor applies the decorations drawn for a configure only at the
            // window's next commit, and until then shows nothing of a still title screen.
            const Uint8 what = event.window.event;
            whole_ = true;
            if (what == SDL_WINDOWEVENT_SIZE_CHANGED) {
                keep_last_frame();
                window_.size_changed();
            }
            if (what == SDL_WINDOWEVENT_FOCUS_LOST || what == SDL_WINDOWEVENT_FOCUS_GAINED) {
                focus_lost_ = what == SDL_WINDOWEVENT_FOCUS_LOST;
            } else if (what == SDL_WINDOWEVENT_MINIMIZED || what == SDL_WINDOWEVENT_RESTORED ||
                       what == SDL_WINDOWEVENT_MAXIMIZED) {
                minimised_ = what == SDL_WINDOWEVENT_MINIMIZED;
            } else if (what == SDL_WINDOWEVENT_HIDDEN || what == SDL_WINDOWEVENT_SHOWN) {
                hidden_ = what == SDL_WINDOWEVENT_HIDDEN;
            }
        }
    }
    // Found out after the start, as a web page does: said then, as a missing device is at start.
    const bool was_refused = std::exchange(sound_refused_, sound_ && os::sound_refused());
    if (sound_refused_ && !was_refused) {
        show_sound_mark();
    }
    return quit;
}

// From events rather than the window's flags: a window that never had the focus in SDL's eyes
// (an X server without a window manager gives the keys to the window under the pointer) is
// still played in.
bool Sdl_platform::window_left() {
    return focus_lost_ || minimised_ || hidden_;
}

void Sdl_platform::wait_for_events(std::uint32_t ms) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

std::uint64_t Sdl_platform::ticks() {
    return SDL_GetTicks64();
}

void Sdl_platform::pause(std::uint32_t ms) {
    if (!pauses_skipped_) {
        SDL_Delay(ms);
    }
}

std::uint64_t Sdl_platform::fine_ticks() {
    return SDL_GetPerformanceCounter();
}

std::uint64_t Sdl_platform::fine_rate() {
    return SDL_GetPerformanceFrequency();
}

void Sdl_platform::pause_fine(std::uint64_t count) {
    // A sleep here may end a tenth of a millisecond or more late, which would put the frame rate
    // a per cent or more below its aim. So it sleeps less than asked, by about what recent sleeps
    // overslept (a few tenths of a millisecond at most, as it costs processor time), and yields
    // the processor for the rest.
    const std::uint64_t start = fine_ticks();
    const std::uint64_t end = start + count;
    const double rate = static_cast<double>(fine_rate());
    const double asked = static_cast<double>(count) / rate - oversleep_;
    if (asked > 0) {
        os::sleep_for(asked);
        const double over = static_cast<double>(fine_ticks() - start) / rate - asked;
        constexpr double most = 0.0003;
        oversleep_ = std::clamp(oversleep_ + (over - oversleep_) / 8, 0.0, most);
    }
    while (fine_ticks() < end) {
        os::yield();
    }
}

SDL_Surface* Sdl_platform::window_surface() {
    SDL_Surface* window = window_.surface();
    if (!window) {
        throw Platform_error(std::string("the window has no surface to draw on: ") +
                             SDL_GetError());
    }
    if (window != last_surface_ || window->w != last_surface_w_ || window->h != last_surface_h_) {
        last_surface_ = window;
        last_surface_w_ = window->w;
        last_surface_h_ = window->h;
        whole_ = true;
    }
    return window;
}

SDL_Surface* Sdl_platform::surface() {
    if (X11_presenter* presenter = window_.presenter()) {
        return presenter->surface();
    }
    SDL_Surface* window = window_surface();
    if (window->w == window_.width() && window->h == window_.height()) {
        picture_.reset();
        return window;
    }
    if (!picture_ || picture_->format->format != window->format->format) {
        make_picture(*window->format);
    }
    return picture_.get();
}

// Every change that could leave the picture without the last frame (a new surface or size, a
// picture made or dropped, any window event, a presenter ended) also sends the next frame whole.
bool Sdl_platform::surface_holds(const gfx::Damage& damage) {
    SDL_Surface* now = surface();
    return !whole_ && &damage == held_ && now == held_on_;
}

void Sdl_platform::make_picture(const SDL_PixelFormat& format) {
    picture_.reset(SDL_CreateRGBSurfaceWithFormat(0, window_.width(), window_.height(),
                                                  format.BitsPerPixel, format.format));
    if (!picture_) {
        throw Platform_error(std::string("cannot make the picture for a resized window: ") +
                             SDL_GetError());
    }
    SDL_SetSurfaceBlendMode(picture_.get(), SDL_BLENDMODE_NONE);
    whole_ = true;
}

// SDL frees the window's surface when it makes one of the new size; where that surface was the
// picture, the picture is copied first, as no frame may come to draw it again (the window left).
void Sdl_platform::keep_last_frame() {
    if (window_.presenter() || picture_ || !last_surface_) {
        return;
    }
    make_picture(*last_surface_->format);
    SDL_BlitSurface(last_surface_, nullptr, picture_.get(), nullptr);
    whole_ = true;
}

void Sdl_platform::present(const gfx::Damage& damage) {
    if (X11_presenter* presenter = window_.presenter()) {
        if (presenter->present(damage, whole_)) {
            whole_ = false;
            held_ = &damage;
            held_on_ = presenter->surface();
            return;
        }
        // The last frame goes whole to what presents from now on: while the window is left,
        // no other frame comes to cover what that has never been drawn on.
        const std::unique_ptr<X11_presenter> ended = window_.replace_ended_presenter();
        SDL_BlitSurface(ended->surface(), nullptr, surface(), nullptr);
        whole_ = true;
        return present(damage);
    }
    SDL_Surface* window = window_surface();
    held_ = &damage;
    held_on_ = picture_ ? picture_.get() : window;
    if (picture_) {
        present_scaled(damage, window);
    } else {
        present_same_size(damage, *window);
    }
}

void Sdl_platform::present_scaled(const gfx::Damage& damage, SDL_Surface* window) {
    if (view_.window_w() != window->w || view_.window_h() != window->h) {
        view_ = gfx::Scaled_view(window_.width(), window_.height(), window->w, window->h);
        whole_ = true;
    }
    const bool whole = whole_ || damage.whole();
    view_.window_parts(damage.rects(), whole, rects_);
    if (whole) {
        const Uint32 black = SDL_MapRGB(window->format, 0, 0, 0);
        for (const SDL_Rect& bar : view_.bars()) {
            SDL_FillRect(window, &bar, black);
        }
    } else if (rects_.empty()) {
        return;
    }
    SDL_LockSurface(window);
    auto* pixels = static_cast<char*>(window->pixels);
    for (const SDL_Rect& r : rects_) {
        view_.scale(*picture_, r,
                    pixels + static_cast<std::ptrdiff_t>(r.y) * window->pitch +
                        static_cast<std::ptrdiff_t>(r.x) * window->format->BytesPerPixel,
                    window->pitch);
    }
    SDL_UnlockSurface(window);
    if (whole) {
        whole_ = SDL_UpdateWindowSurface(window_.get()) != 0;
        return;
    }
    whole_ = SDL_UpdateWindowSurfaceRects(window_.get(), rects_.data(),
                                          static_cast<int>(rects_.size())) != 0;
}

// The window's surface is the picture itself.
void Sdl_platform::present_same_size(const gfx::Damage& damage, SDL_Surface& window) {
    if (whole_ || damage.whole()) {
        whole_ = SDL_UpdateWindowSurface(window_.get()) != 0;
        return;
    }
    const SDL_Rect bounds{0, 0, window.w, window.h};
    rects_.clear();
    for (const SDL_Rect& rect : damage.rects()) {
        SDL_Rect inside;
        if (SDL_IntersectRect(&rect, &bounds, &inside)) {
            rects_.push_back(inside);
        }
    }
    if (rects_.empty()) {
        return;
    }
    whole_ = SDL_UpdateWindowSurfaceRects(window_.get(), rects_.data(),
                                          static_cast<int>(rects_.size())) != 0;
}

play::Press_counts Sdl_platform::take_presses() {
    return std::exchange(counted_, {});
}

void Sdl_platform::sound(play::Cue cue) {
    if (sound_) {
        sound_->play(static_cast<std::size_t>(cue));
    }
}

void Sdl_platform::switched(bool on) {
    if (sound_) {
        sound_->set_muted(!on);
    }
}

void Sdl_platform::wait_until_shown() {
    if (X11_presenter* presenter = window_.presenter()) {
        presenter->wait_until_shown();
    }
}

std::uint64_t Sdl_platform::random_seed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

} // namespace machine
