#pragma once

namespace obstacles {

// Each new rocket, wall or beam wave is one step faster than the last of its kind. The step is a
// tenth of the cap and the comparison is strict, so after five steps the speed lies just under the
// cap and a sixth step still passes: speeds end just above their caps (1.76 and 0.88 px/ms).
inline void ramp_speed(double& speed, double cap) {
    if (speed < cap) {
        speed += cap / 10;
    }
}

} // namespace obstacles
