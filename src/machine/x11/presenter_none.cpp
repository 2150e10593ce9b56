// Built where XCB and its shared-memory extension are not at hand: SDL presents every frame.
#include "machine/x11/presenter.h"

namespace machine {

struct X11_presenter::Connection {};

std::unique_ptr<X11_presenter> X11_presenter::open(SDL_Window*, int, int, std::string&, bool) {
    return nullptr;
}

X11_presenter::~X11_presenter() = default;

bool can_go_fullscreen(SDL_Window*) {
    return true;
}

bool X11_presenter::present(const gfx::Damage&, bool) {
    return false;
}
void X11_presenter::wait_until_shown() {}

} // namespace machine
