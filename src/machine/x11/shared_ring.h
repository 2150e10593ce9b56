#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace machine {

// The bookkeeping of a ring of `size` bytes that a writer fills and a reader reads in the order it
// was written, with the reader saying it is done only for the writes that asked it to. Bytes are
// counted from the first ever written: the byte `size` on from another lies where it did.
class Shared_ring {
public:
    explicit Shared_ring(std::size_t size) : size_(size) {}

    // Where the next write of `bytes`, at most half the ring, begins: where the last one ended,
    // or the start of the ring where it would not fit before its end.
    std::size_t begin(std::size_t bytes);
    // Whether the reader is done with all that the write begun for `bytes` covers.
    bool free(std::size_t bytes) const;
    // Whether waiting for the reader's next word can make it free; otherwise only asking the
    // reader to finish everything can.
    bool word_to_come() const { return !asked_.empty(); }
    // Ends the write begun for `bytes`; true when the reader is to say once it is done with it,
    // which it is asked to now and then, a quarter of the ring apart.
    bool end(std::size_t bytes);

    // The reader has said it is done with the oldest write that asked it to.
    void word_came();
    // The reader has finished everything written.
    void all_read() { done_ = written_; }

private:
    std::size_t size_;
    std::uint64_t written_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t last_asked_ = 0;
    std::vector<std::uint64_t> asked_;
};

} // namespace machine
