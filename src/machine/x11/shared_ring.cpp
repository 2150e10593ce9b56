/*
 * Keeps running totals of bytes written and finished, which only grow, and finds places in the
 * ring by remainder.
 */
#include "machine/x11/shared_ring.h"

namespace machine {

std::size_t Shared_ring::begin(std::size_t bytes) {
    // With a ring of 100 and 90 written, 20 bytes do not fit in the last 10: the count skips to
    // 100 and the write begins at 0.
    if (written_ % size_ + bytes > size_) {
        written_ += size_ - written_ % size_;
    }
    return static_cast<std::size_t>(written_ % size_);
}

bool Shared_ring::free(std::size_t bytes) const {
    // What the write covers was written a lap before.
    return written_ + bytes <= size_ || done_ >= written_ + bytes - size_;
}

bool Shared_ring::end(std::size_t bytes) {
    written_ += bytes;
    if (written_ - last_asked_ < size_ / 4) {
        return false;
    }
    last_asked_ = written_;
    asked_.push_back(written_);
    return true;
}

void Shared_ring::word_came() {
    if (!asked_.empty()) {
        done_ = asked_.front();
        asked_.erase(asked_.begin());
    }
}

} // namespace machine
