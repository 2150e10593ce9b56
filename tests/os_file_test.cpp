// The file operations of the OS layer, through the calls every system has. The same table runs
// natively and, built for Windows, under wine, so it uses nothing but the standard library.
#include "os/file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Gives each test an empty directory of its own and removes it afterwards. The process id and a
// random number in its name keep runs at the same time out of each other's files.
class Os_file : public testing::Test {
protected:
    void SetUp() override {
        std::random_device random;
        dir = fs::temp_directory_path() / ("updraft-os-file-" + std::to_string(os::process_id()) +
                                           "-" + std::to_string(random()));
        // create_directory returns false for a directory that already exists, so a name taken by
        // another run fails here instead of sharing its files.
        ASSERT_TRUE(fs::create_directory(dir)) << dir;
    }
    void TearDown() override {
        // The overload with an error code does not throw for a file system error, so a directory
        // that cannot be removed does not fail a test that passed.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    void write(const fs::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        ASSERT_TRUE(out.good()) << path;
    }
    // A file that cannot be opened gives nullopt and an empty one gives "", so a comparison with
    // the expected text also fails when the file is gone.
    std::optional<std::string> content(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Everything in dir, by name, in order.
    std::string listing() {
        // A directory iterator promises no order, so the set sorts the names. generic_string
        // writes "/" on Windows too, and a space follows each name: best.txt alone lists as
        // "best.txt ".
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
            names.insert(fs::relative(entry.path(), dir).generic_string());
        std::string all;
        for (const std::string& name : names)
            all += name + " ";
        return all;
    }

    fs::path dir;
};

TEST_F(Os_file, reads_a_regular_file_up_to_one_byte_past_the_limit_and_tells_the_rest_apart) {
    struct Case {
        const char* name;
        fs::path path;
        os::Found_file::Kind kind;
        const char* text;
    };
    const Case cases[] = {
        // As a player's folder may be named: Windows takes such a name only in its wide calls.
        {"in_a_folder_named_in_utf8", fs::path(u8"Spiele \u00c4\u00d6\u00dc") / "short.txt",
         os::Found_file::regular, "12"},
        {"missing", "none.txt", os::Found_file::missing, ""},
        {"through_a_file", "short.txt/x", os::Found_file::missing, ""},
        {"in_a_missing_directory", "no/such.txt", os::Found_file::missing, ""},
        {"directory", "folder", os::Found_file::not_regular, ""},
        {"empty", "empty.txt", os::Found_file::regular, ""},
        {"short", "short.txt", os::Found_file::regular, "12"},
        {"at_the_limit", "eight.txt", os::Found_file::regular, "12345678"},
        {"one_past", "nine.txt", os::Found_file::regular, "123456789"},
        {"far_past", "long.txt", os::Found_file::regular, "123456789"},
    };
    fs::create_directory(dir / "folder");
    write(dir / "empty.txt", "");
    write(dir / "short.txt", "12");
    write(dir / "eight.txt", "12345678");
    write(dir / "nine.txt", "123456789");
    write(dir / "long.txt", "123456789" + std::string(1000, 'x'));
    fs::create_directory(dir / fs::path(u8"Spiele \u00c4\u00d6\u00dc"));
    write(dir / fs::path(u8"Spiele \u00c4\u00d6\u00dc") / "short.txt", "12");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With a limit of 8, the file of 9 bytes and the one of 1009 both give 9 bytes. A text
        // longer than the limit is how a caller learns that the file is too long, without reading
        // the rest.
        const os::Found_file found = os::read_regular_file(dir / c.path, 8);
        EXPECT_EQ(found.kind, c.kind);
        EXPECT_EQ(found.text, c.text);
        // Only a path that is there but is no regular file gets a description. Missing and regular
        // files leave it empty.
        EXPECT_EQ(found.what, c.kind == os::Found_file::not_regular ? "a directory" : "");
    }
}

TEST_F(Os_file, reads_a_long_file_whole_however_high_the_limit) {
    std::string bytes(300'000, '\0');
    // i * 7 alone would repeat every 256 bytes. The quotient shifts the pattern, so byte 0 is 0
    // but byte 256 is 1 (1792 + 1, modulo 256), and a block read twice or left out shows.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    write(dir / "long.bin", bytes);
    // At most limit + 1 bytes are read: 299,998 gives 299,999 of the 300,000. For the largest
    // size_t that sum would wrap to 0, which is why it has a case.
    struct Case {
        const char* name;
        std::size_t limit;
        std::size_t read;
    };
    // The last limit is far more than any memory: only what the file holds may be set aside.
    const Case cases[] = {
        {"at_its_length", bytes.size(), bytes.size()},
        {"two_short_of_it", bytes.size() - 2, bytes.size() - 1},
        {"beyond_any_memory", std::size_t{1} << 50, bytes.size()},
        {"the_largest_of_all", std::numeric_limits<std::size_t>::max(), bytes.size()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const os::Found_file found = os::read_regular_file(dir / "long.bin", c.limit);
        ASSERT_EQ(found.kind, os::Found_file::regular);
        // Compared inside EXPECT_TRUE so that a failure prints the length, not 300,000 bytes of
        // content.
        EXPECT_TRUE(found.text == bytes.substr(0, c.read)) << found.text.size() << " bytes read";
    }
}

// The read sets aside what a file says it holds; /proc's files say 0 bytes and hold more.
TEST_F(Os_file, reads_what_a_file_holds_beyond_the_size_it_says) {
    const fs::path path = "/proc/self/cmdline";
    std::error_code error;
    const std::optional<std::string> bytes = content(path);
    // Systems without such a file skip the test. The check for empty content also keeps length - 1
    // below from wrapping.
    if (!bytes || bytes->empty() || fs::file_size(path, error) != 0 || error)
        GTEST_SKIP() << path << " is not here, or says what it holds";
    const std::size_t length = bytes->size();
    struct Case {
        const char* name;
        std::size_t limit;
        std::size_t read;
    };
    const Case cases[] = {{"none", 0, 1},
                          {"one", 1, 2},
                          {"one_short_of_it", length - 1, length},
                          {"at_its_length", length, length},
                          {"beyond_any_memory", std::size_t{1} << 50, length}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const os::Found_file found = os::read_regular_file(path, c.limit);
        ASSERT_EQ(found.kind, os::Found_file::regular);
        // substr stops at the end of the content, so the expected text is right even where c.read
        // is more than the length.
        EXPECT_EQ(found.text, bytes->substr(0, c.read));
    }
}

TEST_F(Os_file, a_replacement_takes_the_files_place_whole_and_leaves_no_temporary) {
    struct Case {
        const char* name;
        std::optional<std::string> before;
    };
    const Case cases[] = {{"where_none_was", std::nullopt},
                          {"over_a_file", std::string("old")},
                          {"over_a_longer_file", std::string("a longer old content")}};
    const fs::path file = dir / "best.txt";
    const fs::path temporary = dir / "best.txt.tmp-1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file made by the case before is still there. Removing one that does not exist is no
        // error.
        fs::remove(file);
        if (c.before)
            write(file, *c.before);
        // Read anew for each case, because replace_file takes what was found before along with the
        // new content. In the first case that is a missing file.
        const os::Found_file old = os::read_regular_file(file, 64);
        // An error code converts to true when it holds an error, so EXPECT_FALSE means success
        // here and in the tests below.
        EXPECT_FALSE(os::replace_file(file, temporary, "42", old));
        // Writing over the longer file in place, without cutting it, would leave "42longer old
        // content".
        EXPECT_EQ(content(file), "42");
        EXPECT_EQ(listing(), "best.txt ");
    }
}

TEST_F(Os_file, a_failed_replacement_leaves_the_old_file_and_no_temporary) {
    const fs::path file = dir / "best.txt";
    write(file, "7");
    const os::Found_file old = os::read_regular_file(file, 64);
    // No temporary can be made in a directory that is not there.
    EXPECT_TRUE(os::replace_file(file, dir / "no" / "best.txt.tmp-1", "42", old));
    // Nor move over a directory.
    fs::create_directory(dir / "folder");
    EXPECT_TRUE(os::replace_file(dir / "folder", dir / "folder.tmp-1", "42", old));
    EXPECT_EQ(content(file), "7");
    // The second attempt had a directory in which its temporary could be made, so this listing
    // also shows that nothing of it stays behind after the move fails.
    EXPECT_EQ(listing(), "best.txt folder ");
}

// As a virus scanner holds a file just written: on Windows, a file open without leave to delete
// it cannot be replaced until it is closed.
TEST_F(Os_file, a_file_held_open_a_moment_is_still_replaced) {
    const fs::path file = dir / "best.txt";
    write(file, "7");
    os::Found_file old = os::read_regular_file(file, 64);
    // Held by pointer so that the other thread can close the file by resetting it. This thread
    // leaves the pointer alone until after the join.
    auto held = std::make_unique<std::ifstream>(file, std::ios::binary);
    ASSERT_TRUE(held->good());
    std::thread scanner([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        held.reset();
    });
    // Begins while the file is still open. Where an open file blocks replacement, the call has to
    // keep trying for about 150 ms; elsewhere it can succeed at once.
    const std::error_code error = os::replace_file(file, dir / "best.txt.tmp-1", "42", old);
    // Joined before any check, as destroying a thread that is still joinable ends the whole
    // program.
    scanner.join();
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(content(file), "42");
    EXPECT_EQ(listing(), "best.txt ");
}

TEST_F(Os_file, makes_the_missing_directories_for_a_file_and_says_when_a_file_is_in_the_way) {
    EXPECT_FALSE(os::make_directory_for(dir / "a" / "b" / "best.txt"));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b"));
    // Directories that are already there are no error, so a caller may ask before every write.
    EXPECT_FALSE(os::make_directory_for(dir / "a" / "b" / "best.txt"));
    write(dir / "file", "");
    EXPECT_TRUE(os::make_directory_for(dir / "file" / "c" / "best.txt"));
    EXPECT_FALSE(fs::exists(dir / "file" / "c"));
}

TEST_F(Os_file, a_plain_path_leads_to_itself) {
    // The second path lies in a directory that does not exist: that too is no error and leaves the
    // path unchanged.
    for (const fs::path& plain : {dir / "best.txt", dir / "missing" / "best.txt"}) {
        write(dir / "best.txt", "1");
        // follow_links changes its argument in place, hence the copy.
        fs::path path = plain;
        EXPECT_FALSE(os::follow_links(path));
        EXPECT_EQ(path, plain);
    }
}

TEST_F(Os_file, one_game_at_a_time_holds_the_save_lock_and_a_wait_for_it_ends) {
    const fs::path file = dir / "best.txt";
    // An optional, so that reset can release the lock in the middle of the test.
    std::optional<os::Save_lock> first(std::in_place, file);
    ASSERT_TRUE(first->held());
    // Another game, as far as the lock can tell: another thread with a lock of its own.
    const auto second_holds = [&] {
        bool held = true;
        // The lock is a temporary inside the thread, released before the join returns, so asking
        // leaves nothing locked. A wait without end for the lock would hang the test here.
        std::thread([&] { held = os::Save_lock(file).held(); }).join();
        return held;
    };
    EXPECT_FALSE(second_holds());
    first.reset();
    EXPECT_TRUE(second_holds());
}

TEST_F(Os_file, the_running_process_exists) {
    // Its own process is the one a test can be sure is running.
    EXPECT_TRUE(os::process_exists(os::process_id()));
}

} // namespace
