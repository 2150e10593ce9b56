/*
 * Checks how store::Settings reads, merges and writes a file of `key=value` lines. Fixture tests
 * put exact bytes at a path in a scratch directory, build one or more Settings on it, then compare
 * the values returned, the bytes left behind and the text logged. Reading happens on construction,
 * so the file has to be in place first. Writing happens in save() or the destructor, which is why
 * some tests use a temporary or an inner block to force the write before they look.
 */
#include "store/settings.h"

#include "harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using store::Settings;

namespace {

class Settings_file : public testing::Test {
protected:
    // Binary mode and a length-carrying view let `\r\n` and NUL bytes reach the file unchanged. A
    // failed assertion here leaves only this helper; the calling test goes on.
    void write(std::string_view bytes) {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
        ASSERT_TRUE(out.good());
    }
    // A missing file reads as an empty string, just like an empty one, so a test that needs the
    // difference asks fs::exists.
    std::string content() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Declared before `file`, whose initialiser uses its path; members are initialised in
    // declaration order.
    harness::Scratch_dir scratch;
    fs::path file = fs::path(scratch.path()) / "settings.txt";
    std::ostringstream log;
};

TEST(Settings_place, beside_the_best_score_or_nowhere) {
    EXPECT_EQ(store::settings_file_beside("/home/a/.local/share/updraft/best_score.txt"),
              fs::path("/home/a/.local/share/updraft/settings.txt"));
    EXPECT_EQ(store::settings_file_beside(""), fs::path());
}

// An absent key and an empty value differ: nullopt means no such key, while `window=` is expected
// to give "".
struct Read_case {
    std::string_view text;
    std::optional<std::string_view> sound;
    std::optional<std::string_view> window;
    std::string_view logged; // empty: nothing may be logged
};

TEST_F(Settings_file, reads_each_key_and_says_once_what_it_left_out) {
    const Read_case cases[] = {
        {"", std::nullopt, std::nullopt, ""},
        {"sound=off\nwindow=1200x720\n", "off", "1200x720", ""},
        {"  sound = off \r\n\n\nwindow=1x2", "off", "1x2", ""},
        {"sound=on\nsound=off\n", "off", std::nullopt, ""},
        {"sound=off\nnonsense\nwindow=\n=x\n", "off", "", "line 2 is not a setting"},
        {"sound off\n", std::nullopt, std::nullopt, "line 1 is not a setting"},
        {std::string_view("\0\0\0", 3), std::nullopt, std::nullopt, "line 1 is not a setting"},
        // As Notepad saves it, with a byte-order mark before the first line.
        {"\xEF\xBB\xBFsound=off\r\nwindow=1200x720\r\n", "off", "1200x720", ""},
        {"# kept by hand\n  # indented\nsound=off\n", "off", std::nullopt, ""},
    };
    for (const Read_case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        write(c.text);
        // The log is shared by all the cases, so the previous case's message has to go before the
        // next file is read.
        log.str("");
        const Settings settings(file, log);
        EXPECT_EQ(settings.get("sound"), c.sound);
        EXPECT_EQ(settings.get("window"), c.window);
        const std::string said = log.str();
        if (c.logged.empty()) {
            EXPECT_EQ(said, "");
        } else {
            // Position 0, not merely found: the message has to begin with the file's path.
            EXPECT_EQ(said.find(file.string() + ": " + std::string(c.logged)), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
    }
}

// A choice is made in a frame, at M or F11, and saved later, off the frame: the file is written
// once for all the choices made since, and at the end for any left.
TEST_F(Settings_file, choices_are_written_when_saved_or_at_the_end) {
    {
        Settings settings(file, log);
        settings.set("sound", "off");
        settings.set("fullscreen", "on");
        // Setting a key again replaces its value but keeps its place, so sound still comes before
        // fullscreen in the file.
        settings.set("sound", "on");
        EXPECT_FALSE(fs::exists(file)) << "written inside the frame";
        EXPECT_EQ(settings.get("sound"), "on");
        settings.save();
        EXPECT_EQ(content(), "sound=on\nfullscreen=on\n");
        write("sound=on\nfullscreen=on\nfuture=1\n");
        settings.save();
        EXPECT_EQ(content(), "sound=on\nfullscreen=on\nfuture=1\n") << "saved with nothing new";
        // Left unsaved on purpose: the end of the block destroys the object, which writes it. The
        // line lands after `future=1`, which this object never set, so that save starts from the
        // file's present content.
        settings.set("window", "1200x720");
    }
    EXPECT_EQ(content(), "sound=on\nfullscreen=on\nfuture=1\nwindow=1200x720\n");
    EXPECT_EQ(log.str(), "");
}

TEST_F(Settings_file, a_save_keeps_what_another_game_set_under_other_keys) {
    // Both objects start from a file that does not exist yet, so whatever one knows of the other's
    // key must come from a later read.
    Settings first(file, log);
    Settings second(file, log);
    first.set("sound", "off");
    first.save();
    second.set("fullscreen", "on");
    second.save();
    EXPECT_EQ(content(), "sound=off\nfullscreen=on\n");
    EXPECT_EQ(second.get("sound"), "off") << "it has read the file again";
    first.set("sound", "on");
    first.save();
    EXPECT_EQ(content(), "sound=on\nfullscreen=on\n");
    EXPECT_EQ(Settings(file, log).get("fullscreen"), "on");
    EXPECT_EQ(log.str(), "");
    // One entry means that saving leaves no helper file beside settings.txt.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

TEST_F(Settings_file, the_directory_is_made_and_a_bad_or_long_file_replaced) {
    const fs::path deeper = fs::path(scratch.path()) / "new" / "settings.txt";
    // The temporary dies at the end of this statement, and its destructor makes the directory and
    // writes the file before the next line opens it.
    Settings(deeper, log).set("sound", "off");
    std::ifstream in(deeper);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "sound=off\n");

    // Unlike the short `garbage` line in the next test, which is kept, 5000 bytes without a line
    // break are dropped by the save.
    write(std::string(5000, 'x'));
    Settings settings(file, log);
    EXPECT_EQ(settings.get("sound"), std::nullopt);
    settings.set("sound", "off");
    settings.save();
    EXPECT_EQ(content(), "sound=off\n");
}

// A later version's lines, or a player's, outlive a save by this one: only the line of the key
// set changes, or one is added.
TEST_F(Settings_file, a_save_keeps_every_line_it_does_not_set) {
    // In the third case the first `sound` line is rewritten in place with a plain `\n`, the
    // duplicate is dropped, and `future=1` keeps its `\r\n`. In the fourth the byte-order mark
    // goes with the replaced line, and the unfinished last line gains its line break.
    const struct {
        std::string_view before;
        std::string_view after;
    } cases[] = {
        {"# my settings\nsound=on\nvolume: 7\n", "# my settings\nsound=off\nvolume: 7\n"},
        {"garbage", "garbage\nsound=off\n"},
        {"sound=on\r\nfuture=1\r\nsound=on\r\n", "sound=off\nfuture=1\r\n"},
        {"\xEF\xBB\xBFsound=on\n\nwindow=1200x720", "sound=off\n\nwindow=1200x720\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.before << '"');
        write(c.before);
        Settings(file, log).set("sound", "off");
        EXPECT_EQ(content(), c.after);
    }
}

TEST_F(Settings_file, what_is_not_a_regular_file_is_left_as_it_is) {
    fs::create_directory(file);
    Settings settings(file, log);
    settings.set("sound", "off");
    settings.save();
    EXPECT_EQ(settings.get("sound"), "off") << "the choice holds for this run";
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_NE(log.str().find("not a regular file"), std::string::npos) << log.str();
    EXPECT_NE(log.str().find("no settings will be saved there"), std::string::npos) << log.str();
}

TEST_F(Settings_file, an_empty_path_keeps_the_choice_for_the_run_alone) {
    Settings settings("", log);
    settings.set("sound", "off");
    settings.save();
    EXPECT_EQ(settings.get("sound"), "off");
    EXPECT_EQ(log.str(), "");
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// A game that cannot read the file must not replace it with its own few lines: the child runs
// as the user nobody when the test runs as root, and the file is compared by its inode and
// size, which need no reading.
TEST_F(Settings_file, a_file_that_cannot_be_read_is_never_replaced) {
    write("sound=off\nfuture=1\n");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // Open to everyone, so the child could create or rename files here; directory permissions are
    // then not what keeps the old file in place.
    ASSERT_EQ(::chmod(scratch.path().c_str(), 0777), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        // Root ignores the file's mode, so it has to be given up. Groups go first, since after
        // setuid the process may no longer change them. Exit status 2 tells a failed drop from a
        // failed check, which gives 1.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // The log filled here is the child's own copy, so the verdict travels back as an exit
        // status. Leaving by _exit skips destructors, hence the explicit save, and keeps the child
        // from removing the parent's scratch directory or running further tests.
        Settings settings(file, log);
        const bool said = log.str().find("will not be overwritten") != std::string::npos;
        settings.set("sound", "on");
        settings.save();
        ::_exit(said && settings.get("sound") == "on" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // A replacement renamed into place would change the inode; a rewrite in place with just
    // `sound=on` would change the size, from 19 bytes to 9.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

} // namespace
