#include "app/screen_loop.h"
#include "harness.h"
#include "machine/presses.h"
#include "machine/sdl_platform.h"
#include "obstacles/random.h"
#include "play/game.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using machine::Held_key;

std::string text_of(play::Held_keys keys) {
    return std::string(keys.space ? "space" : "-") + "/" + (keys.z ? "z" : "-");
}

TEST(Presses, AKeyIsHeldWhileAnythingHoldsItAndAPressBetweenSamplesCountsOnce) {
    constexpr int keys = -1;
    constexpr int pad = 0;
    constexpr int other_pad = 1;
    constexpr int trigger = 30;
    using Act = std::function<void(machine::Presses&)>;
    const auto down = [](Held_key key, int device, int control) {
        return [=](machine::Presses& presses) { presses.down(key, device, control); };
    };
    const auto up = [](int device, int control) {
        return [=](machine::Presses& presses) { presses.up(device, control); };
    };
    struct Step {
        std::vector<Act> acts;
        std::string sampled;
    };
    const std::vector<Step> steps{
        {{}, "-/-"},
        {{down(Held_key::space, keys, 44)}, "space/-"},
        {{}, "space/-"},
        {{up(keys, 44)}, "-/-"},
        // A tap between two samples, then nothing: it counts at one sample only.
        {{down(Held_key::space, keys, 44), up(keys, 44)}, "space/-"},
        {{}, "-/-"},
        {{down(Held_key::z, pad, 1), up(pad, 1), down(Held_key::z, pad, 1)}, "-/z"},
        {{up(pad, 1)}, "-/-"},
        {{down(Held_key::space, keys, 44), down(Held_key::space, pad, 0)}, "space/-"},
        {{up(keys, 44)}, "space/-"},
        {{up(pad, 0)}, "-/-"},
        // A trigger moving while pulled is no new press.
        {{down(Held_key::space, pad, trigger)}, "space/-"},
        {{down(Held_key::space, pad, trigger), up(pad, trigger)}, "-/-"},
        {{up(keys, 29), up(pad, 0)}, "-/-"},
        // The same button of two pads, one released.
        {{down(Held_key::z, pad, 1), down(Held_key::z, other_pad, 1),
          down(Held_key::space, keys, 44)},
         "space/z"},
        {{up(pad, 1), up(keys, 44)}, "-/z"},
        {{up(other_pad, 1)}, "-/-"},
    };
    machine::Presses presses;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const Act& act : steps[i].acts) {
            act(presses);
        }
        EXPECT_EQ(text_of(presses.sample()), steps[i].sampled) << "step " << i;
    }
}

// A key's event as a US layout gives it, unless `sym` says what the layout makes of the key.
void push_key(Uint32 type, SDL_Scancode code, SDL_Keycode sym = SDLK_UNKNOWN, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = code;
    const std::vector<std::pair<SDL_Scancode, SDL_Keycode>> us{
        {SDL_SCANCODE_SPACE, SDLK_SPACE}, {SDL_SCANCODE_Z, SDLK_z}, {SDL_SCANCODE_Y, SDLK_y}};
    for (const auto& [scancode, keycode] : us) {
        if (sym == SDLK_UNKNOWN && code == scancode) {
            sym = keycode;
        }
    }
    event.key.keysym.sym = sym;
    SDL_PushEvent(&event);
}

// The real platform's input on the scripted platform's clock and screen: the screens hear SDL's
// own events, and a whole game plays in moments.
class Real_input : public harness::Scripted_platform {
public:
    // Starts from nothing held, whatever earlier tests left in SDL's queue.
    Real_input() {
        while (real.done_with_game()) {
        }
        real.check_input();
    }
    play::Held_keys check_input() override { return real.check_input(); }
    // Pauses and going on from SDL's events, the rest as scripted.
    play::Press_counts take_presses() override {
        play::Press_counts taken = Scripted_platform::take_presses();
        const play::Press_counts heard = real.take_presses();
        taken.pause = heard.pause;
        taken.go_on = heard.go_on;
        return taken;
    }
    bool done_with_game() override {
        const bool scripted = Scripted_platform::done_with_game();
        return real.done_with_game() || scripted;
    }

    machine::Sdl_platform real{harness::session().window};
};

TEST(Sdl_platform_keys, KeysAreHeldFromTheirEventsAndATapBetweenSamplesCounts) {
    const SDL_Scancode z = SDL_SCANCODE_Z;
    struct Event {
        Uint32 type;
        SDL_Scancode code;
        SDL_Keycode sym = SDLK_UNKNOWN;
    };
    struct Step {
        std::vector<Event> events;
        std::string sampled;
    };
    const std::vector<Step> steps{
        {{{SDL_KEYDOWN, SDL_SCANCODE_SPACE}}, "space/-"},
        {{}, "space/-"},
        {{{SDL_KEYUP, SDL_SCANCODE_SPACE}}, "-/-"},
        {{{SDL_KEYDOWN, SDL_SCANCODE_SPACE}, {SDL_KEYUP, SDL_SCANCODE_SPACE}}, "space/-"},
        {{}, "-/-"},
        {{{SDL_KEYDOWN, z}, {SDL_KEYUP, z}, {SDL_KEYDOWN, SDL_SCANCODE_A}}, "-/z"},
        {{{SDL_KEYDOWN, z}, {SDL_KEYDOWN, SDL_SCANCODE_SPACE}}, "space/z"},
        {{{SDL_KEYUP, SDL_SCANCODE_SPACE}}, "-/z"},
        {{{SDL_KEYUP, z}, {SDL_KEYUP, SDL_SCANCODE_A}}, "-/-"},
        {{{SDL_KEYDOWN, SDL_SCANCODE_RETURN}, {SDL_KEYDOWN, SDL_SCANCODE_X}}, "-/-"},
        // On a German layout Z is where a US keyboard has Y.
        {{{SDL_KEYDOWN, SDL_SCANCODE_Z, SDLK_y}}, "-/-"},
        {{{SDL_KEYDOWN, SDL_SCANCODE_Y, SDLK_z}}, "-/z"},
        {{{SDL_KEYUP, SDL_SCANCODE_Y, SDLK_z}, {SDL_KEYUP, SDL_SCANCODE_Z, SDLK_y}}, "-/-"},
        // On a Russian or Greek layout no key gives a Latin letter: Z is where a US keyboard
        // has it.
        {{{SDL_KEYDOWN, SDL_SCANCODE_Z, 0x44F}}, "-/z"},
        {{{SDL_KEYUP, SDL_SCANCODE_Z, 0x44F}, {SDL_KEYDOWN, SDL_SCANCODE_Y, 0x43D}}, "-/-"},
        {{{SDL_KEYUP, SDL_SCANCODE_Y, 0x43D}, {SDL_KEYDOWN, SDL_SCANCODE_Z, 0x3B6}}, "-/z"},
        {{{SDL_KEYUP, SDL_SCANCODE_Z, 0x3B6}}, "-/-"},
    };
    Real_input platform;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        for (const Event& event : steps[i].events) {
            push_key(event.type, event.code, event.sym);
        }
        EXPECT_FALSE(platform.done_with_game());
        EXPECT_EQ(text_of(platform.check_input()), steps[i].sampled) << "step " << i;
    }
    // M by its letter, or by its place where the layout has no Latin letters.
    const std::pair<SDL_Scancode, SDL_Keycode> m_keys[] = {{SDL_SCANCODE_M, SDLK_m},
                                                           {SDL_SCANCODE_SEMICOLON, SDLK_m},
                                                           {SDL_SCANCODE_M, 0x44C},
                                                           {SDL_SCANCODE_M, SDLK_COMMA},
                                                           {SDL_SCANCODE_N, 0x442}};
    for (const auto& [code, sym] : m_keys) {
        push_key(SDL_KEYDOWN, code, sym);
        push_key(SDL_KEYUP, code, sym);
    }
    platform.done_with_game();
    EXPECT_EQ(platform.real.take_presses().sound, 3);
    // P and Escape pause, P by the same rule as M; SPACE goes on after the window was left.
    const std::pair<SDL_Scancode, SDL_Keycode> pause_keys[] = {{SDL_SCANCODE_P, SDLK_p},
                                                               {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE},
                                                               {SDL_SCANCODE_P, 0x437},
                                                               {SDL_SCANCODE_O, SDLK_o},
                                                               {SDL_SCANCODE_SPACE, SDLK_SPACE}};
    for (const auto& [code, sym] : pause_keys) {
        push_key(SDL_KEYDOWN, code, sym);
        push_key(SDL_KEYUP, code, sym);
    }
    push_key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 1);
    platform.done_with_game();
    const play::Press_counts paused = platform.real.take_presses();
    EXPECT_EQ(paused.pause, 3);
    EXPECT_EQ(paused.go_on, 1);
    EXPECT_EQ(platform.real.take_presses().pause, 0) << "taken once";
    // What ends a replay is any key but M, F11, Alt+Enter and the modifiers; R and G are counted
    // for their own ends too.
    const std::pair<SDL_Scancode, SDL_Keycode> kept_going[] = {
        {SDL_SCANCODE_M, SDLK_m},
        {SDL_SCANCODE_F11, SDLK_F11},
        {SDL_SCANCODE_LALT, SDLK_LALT},
        {SDL_SCANCODE_RSHIFT, SDLK_RSHIFT},
    };
    for (const auto& [code, sym] : kept_going) {
        push_key(SDL_KEYDOWN, code, sym);
        push_key(SDL_KEYUP, code, sym);
    }
    SDL_Event alt_enter{};
    alt_enter.type = SDL_KEYDOWN;
    alt_enter.key.keysym = {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, 0};
    SDL_PushEvent(&alt_enter);
    platform.done_with_game();
    EXPECT_EQ(platform.real.take_presses().key, 0);
    for (const auto& [code, sym] :
         {std::pair{SDL_SCANCODE_X, SDLK_x}, std::pair{SDL_SCANCODE_R, SDLK_r},
          std::pair{SDL_SCANCODE_G, SDLK_g}, std::pair{SDL_SCANCODE_RETURN, SDLK_RETURN}}) {
        push_key(SDL_KEYDOWN, code, sym);
        push_key(SDL_KEYUP, code, sym);
    }
    platform.done_with_game();
    const play::Press_counts ends = platform.real.take_presses();
    EXPECT_EQ(ends.key, 4);
    EXPECT_EQ(ends.replay, 1);
    EXPECT_EQ(ends.ghost, 1);
    // Held keys repeat, which is no new press.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    platform.done_with_game();
    platform.check_input();
    push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, 1);
    push_key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    platform.done_with_game();
    EXPECT_EQ(text_of(platform.check_input()), "-/-");
}

// A pad plugged into SDL's virtual joystick driver, seen by the platform as any real pad: its
// buttons and axes in the order of SDL's game controller enums.
class Virtual_pad {
public:
    Virtual_pad() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_RIGHTSHOULDER + 1;
        desc.axis_mask = (1u << desc.naxes) - 1;
        desc.button_mask = (1u << desc.nbuttons) - 1;
        desc.name = "Updraft test pad";
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        joystick_ = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
        if (!joystick_) {
            ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
            return;
        }
        // A virtual trigger at 0 would be half pulled.
        trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~Virtual_pad() { pull_out(); }
    Virtual_pad(const Virtual_pad&) = delete;
    Virtual_pad& operator=(const Virtual_pad&) = delete;

    void button(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void trigger(SDL_GameControllerAxis axis, Sint16 raw) {
        SDL_JoystickSetVirtualAxis(joystick_, axis, raw);
    }
    void pull_out() {
        if (!joystick_) {
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (SDL_JoystickGetDeviceInstanceID(i) == id) {
                SDL_JoystickDetachVirtual(i);
            }
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

class Gamepad : public testing::Test {
protected:
    // The dummy video driver's window never has the keyboard focus, and SDL drops a pad's events
    // for an unfocused window unless asked.
    static void SetUpTestSuite() {
        harness::session();
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    static void TearDownTestSuite() { SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS); }
};

TEST_F(Gamepad, EachButtonAndTriggerActsAsItsKey) {
    struct Case {
        std::string what;
        std::function<void(Virtual_pad&, bool)> press;
        std::string sampled;
        // What a press counts as: one that pauses, or one that goes on after the window was left.
        int pauses = 0;
        int goes_on = 1;
    };
    const auto button = [](SDL_GameControllerButton which) {
        return [=](Virtual_pad& pad, bool down) { pad.button(which, down); };
    };
    // Raw axis values: the trigger's range, from SDL_JOYSTICK_AXIS_MIN at rest, is pulled a
    // third of the way at about -10923.
    const auto trigger = [](SDL_GameControllerAxis axis, Sint16 raw) {
        return [=](Virtual_pad& pad, bool down) {
            pad.trigger(axis, down ? raw : SDL_JOYSTICK_AXIS_MIN);
        };
    };
    const std::vector<Case> cases{
        {"A", button(SDL_CONTROLLER_BUTTON_A), "space/-"},
        {"X", button(SDL_CONTROLLER_BUTTON_X), "space/-"},
        {"Y", button(SDL_CONTROLLER_BUTTON_Y), "space/-"},
        {"left shoulder", button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), "space/-"},
        {"right shoulder", button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), "space/-"},
        {"B", button(SDL_CONTROLLER_BUTTON_B), "-/z"},
        {"Back", button(SDL_CONTROLLER_BUTTON_BACK), "-/z"},
        {"Start", button(SDL_CONTROLLER_BUTTON_START), "-/z", 1, 0},
        {"Guide", button(SDL_CONTROLLER_BUTTON_GUIDE), "-/-"},
        {"left stick", button(SDL_CONTROLLER_BUTTON_LEFTSTICK), "-/-"},
        {"left trigger all the way",
         trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MAX), "space/-", 0, 0},
        {"right trigger halfway", trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), "space/-", 0, 0},
        {"right trigger a quarter", trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -16384), "-/-", 0, 0},
        {"left stick's x all the way", trigger(SDL_CONTROLLER_AXIS_LEFTX, SDL_JOYSTICK_AXIS_MAX),
         "-/-", 0, 0},
    };
    Virtual_pad pad;
    Real_input platform;
    platform.done_with_game();
    EXPECT_EQ(text_of(platform.check_input()), "-/-") << "a pad at rest";
    for (const Case& c : cases) {
        platform.real.take_presses();
        c.press(pad, true);
        platform.done_with_game();
        EXPECT_EQ(text_of(platform.check_input()), c.sampled) << c.what << " held";
        const play::Press_counts pressed = platform.real.take_presses();
        EXPECT_EQ(pressed.pause, c.pauses) << c.what;
        EXPECT_EQ(pressed.go_on, c.goes_on) << c.what;
        platform.done_with_game();
        EXPECT_EQ(text_of(platform.check_input()), c.sampled) << c.what << " still held";
        c.press(pad, false);
        platform.done_with_game();
        EXPECT_EQ(text_of(platform.check_input()), "-/-") << c.what << " released";
        // Pressed and released between two samples.
        c.press(pad, true);
        SDL_PumpEvents();
        c.press(pad, false);
        platform.done_with_game();
        EXPECT_EQ(text_of(platform.check_input()), c.sampled) << c.what << " tapped";
        platform.done_with_game();
        EXPECT_EQ(text_of(platform.check_input()), "-/-") << c.what << " after the tap";
    }
}

// Runs of the real screen loop with the real platform's input, a fixed seed and a clock that
// moves only when the game pauses or draws.
class Input_run {
public:
    // `script` runs at every drain before the platform takes SDL's events, so that what it does
    // is seen by the next sample; `play` says whether the frame before was a play frame. Returns
    // when the loop does.
    void run(const std::function<void(int drain, bool play)>& script) {
        platform.present_cost = 10;
        platform.on_drain = [&](int drain) {
            script(drain, heights.count(drain - 1) > 0);
            // A runaway loop ends the test instead of hanging it.
            if (drain >= 20000) {
                platform.quit = true;
            }
        };
        app::run_screens(platform, harness::assets(), random,
                         [&](const play::Game& game) { heights[platform.drains] = game.player.y; });
    }

    // Whether the play frame right after drain `drain` moved the character up.
    bool rose_after(int drain) const {
        return heights.count(drain) && heights.count(drain + 1) &&
               heights.at(drain + 1) < heights.at(drain);
    }
    // The drain before the first play frame after drain `after`, 0 if none.
    int play_after(int after) const {
        const auto found = heights.upper_bound(after);
        return found == heights.end() ? 0 : found->first;
    }

    harness::In_scratch_dir cwd;
    Real_input platform;
    obstacles::Random random{20240611};
    // The character's top y as each play frame found it, by the drains before that frame.
    std::map<int, double> heights;
};

TEST_F(Gamepad, APadStartsAGameRisesGoesBackAndIsPulledOutAndPluggedInAgain) {
    std::optional<Virtual_pad> pad(std::in_place);
    Input_run run;
    // The drain before the first play frame, and the first after the game.
    int start = 0;
    int over = 0;
    run.run([&](int drain, bool play) {
        if (drain == 1) {
            pad->button(SDL_CONTROLLER_BUTTON_A, true);
        }
        if (play && !start) {
            start = drain - 1;
        }
        if (!start) {
            return;
        }
        if (over) {
            // B, held into the title, starts nothing there; A does.
            if (drain == over + 10) {
                pad->button(SDL_CONTROLLER_BUTTON_B, false);
            } else if (drain == over + 20) {
                pad->button(SDL_CONTROLLER_BUTTON_A, true);
            } else if (play) {
                run.platform.quit = true;
            }
            return;
        }
        switch (drain - start) {
        case 10:
        case 28:
            pad->button(SDL_CONTROLLER_BUTTON_A, false);
            break;
        case 20:
        case 26:
            pad->button(SDL_CONTROLLER_BUTTON_A, true);
            break;
        case 22:
            pad.reset();
            break;
        case 24:
            pad.emplace();
            break;
        default:
            if (drain - start > 28 && !play) {
                over = drain;
                pad->button(SDL_CONTROLLER_BUTTON_B, true);
            }
        }
    });
    ASSERT_EQ(start, 2) << "A pressed after the first title frame starts a game at the second";
    // The first play frame moves nothing: no frame has been timed yet.
    for (int frame = 1; frame <= 28; ++frame) {
        const bool held = frame < 10 || (frame >= 20 && frame < 22) || (frame >= 26 && frame < 28);
        EXPECT_EQ(run.rose_after(start + frame), held) << "play frame " << frame + 1;
    }
    ASSERT_NE(over, 0) << "the game never ended";
    EXPECT_EQ(run.play_after(over), over + 21)
        << "B goes back to the title, where A starts the next game";
}

// A press and its release that both come between two samples, by key or by button: on the title
// it starts a game, in play the character rises for one frame.
TEST_F(Gamepad, ATapBetweenTwoSamplesStartsAGameAndRisesForOneFrame) {
    const std::vector<std::pair<std::string, std::function<void(Virtual_pad&)>>> tappers{
        {"SPACE",
         [](Virtual_pad&) {
             push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
             push_key(SDL_KEYUP, SDL_SCANCODE_SPACE);
         }},
        {"A",
         [](Virtual_pad& pad) {
             pad.button(SDL_CONTROLLER_BUTTON_A, true);
             SDL_PumpEvents();
             pad.button(SDL_CONTROLLER_BUTTON_A, false);
         }},
    };
    for (const auto& [name, tapper] : tappers) {
        // Named again, as clang 14 cannot capture a structured binding.
        const auto& tap = tapper;
        Virtual_pad pad;
        Input_run run;
        int start = 0;
        run.run([&](int drain, bool play) {
            if (drain == 1) {
                tap(pad);
            }
            if (play && !start) {
                start = drain - 1;
            }
            if (start && drain == start + 10) {
                tap(pad);
            }
            if (start && drain == start + 14) {
                run.platform.quit = true;
            }
        });
        ASSERT_EQ(start, 2) << name << " tapped on the title";
        for (int frame = 0; frame < 14; ++frame) {
            EXPECT_EQ(run.rose_after(start + frame), frame == 10)
                << name << " tapped before play frame 11; play frame " << frame + 1;
        }
    }
}

// The press that goes on with a game paused is not lost: P pauses and goes on, and after the
// window was left, SPACE goes on and rises at once; a pad's Start pauses and goes on too.
TEST_F(Gamepad, ThePressThatGoesOnIsPlayedAsPressed) {
    std::optional<Virtual_pad> pad(std::in_place);
    Input_run run;
    int start = 0;
    std::vector<int> played;
    run.run([&](int drain, bool play) {
        if (drain == 1) {
            push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
            push_key(SDL_KEYUP, SDL_SCANCODE_SPACE);
        }
        if (play && !start) {
            start = drain - 1;
        }
        if (!start) {
            return;
        }
        if (play) {
            played.push_back(drain - start);
        }
        switch (drain - start) {
        case 5:
        case 15:
            push_key(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
            push_key(SDL_KEYUP, SDL_SCANCODE_P, SDLK_p);
            break;
        case 20:
            run.platform.left = true;
            break;
        case 25:
            run.platform.left = false;
            break;
        case 30:
            push_key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
            break;
        case 33:
            push_key(SDL_KEYUP, SDL_SCANCODE_SPACE);
            pad->button(SDL_CONTROLLER_BUTTON_START, true);
            break;
        case 34:
            pad->button(SDL_CONTROLLER_BUTTON_START, false);
            break;
        case 40:
            pad->button(SDL_CONTROLLER_BUTTON_START, true);
            break;
        case 45:
            run.platform.quit = true;
            break;
        default:
            break;
        }
    });
    // Play frames follow the drains 1-5, 16-20 and 31-33, then 41 on.
    const std::vector<int> expected{1,  2,  3,  4,  5,  16, 17, 18, 19,
                                    20, 31, 32, 33, 41, 42, 43, 44, 45};
    EXPECT_EQ(played, expected);
    EXPECT_TRUE(run.rose_after(start + 30)) << "SPACE that went on did not rise";
    EXPECT_TRUE(run.rose_after(start + 31));
}

} // namespace
