#include "store/run.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Whatever the bytes, the reader says why it takes none of them, or takes a run that it writes
// back as the same run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const std::optional<store::Run> run = store::run_from(text, why);
    if (run.has_value() == !why.empty())
        std::abort();
    if (!run)
        return 0;
    if (run->frames.size() > size / 4 || run->score < 0)
        std::abort();
    for (const store::Run_frame& frame : run->frames) {
        if (frame.step > store::max_run_step)
            std::abort();
    }
    std::string again;
    if (store::run_from(store::text_of(*run), again) != run)
        std::abort();
    return 0;
}
