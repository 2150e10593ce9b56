#include "os/file.h"
#include "store/best_score.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using store::Best_score;
using store::parse_best_score;

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

// Gives each test its own directory, path and log. Helpers work on the current value of file, so a
// test may point it elsewhere and the later checks follow.
class Best_score_file : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the name it chose over the XXXXXX, so the pattern must be a modifiable
        // string, and afterwards it holds the directory's real path.
        std::string pattern = (fs::temp_directory_path() / "best_score_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir = pattern;
        file = dir / "best_score.txt";
    }

    void TearDown() override {
        std::error_code ignored;
        // A test may have taken away write permission on the directory, and then its entries could
        // not be removed. The error_code overloads keep a failed cleanup from throwing.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    void set_content(std::optional<std::string_view> bytes) {
        // Removing first makes nullopt mean no file, and lets a file left with mode 0444 by an
        // earlier round be replaced where opening it for writing would fail.
        fs::remove(file);
        if (bytes) {
            std::ofstream out(file, std::ios::binary);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            ASSERT_TRUE(out.good());
        }
    }

    std::string content() const { return content_of(file); }

    static std::string content_of(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> names_in_dir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory iteration has no specified order, so the names are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }

    // What the player must see whenever something went wrong: exactly one line, naming the
    // file and the reason.
    void expect_one_line_about(std::string_view reason) {
        const std::string text = log.str();
        // One newline in total, and that one at the very end, means exactly one complete line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_TRUE(!text.empty() && text.back() == '\n') << text;
        EXPECT_NE(text.find(file.string()), std::string::npos) << text;
        EXPECT_NE(text.find(reason), std::string::npos) << text;
    }

    fs::path dir;
    fs::path file;
    std::ostringstream log;
};

struct Read_case {
    std::optional<std::string_view> content; // nullopt: no file at all
    int value;
    std::string_view reason; // empty: nothing may be logged
};

// The accepted form is an optional single sign and decimal digits, with white space allowed around
// them but not inside. Leading zeros do not count towards the range: 32 digits ending in 99 read
// as 99, while 2147483648, one above INT_MAX, reads as 0.
TEST_F(Best_score_file, reads_the_number_or_zero_with_one_line_saying_why) {
    const Read_case cases[] = {
        {"12\n", 12, ""},
        {"007", 7, ""},
        {"-4", -4, ""},
        {"+7", 7, ""},
        {"-007", -7, ""},
        {"0", 0, ""},
        {"  \t42 \n", 42, ""},
        {"\r\n\v\f5\r\n", 5, ""},
        {"2147483647", INT_MAX, ""},
        {"-2147483648", INT_MIN, ""},
        {"00000000000000000000000000000099", 99, ""},
        {std::nullopt, 0, ""},
        {"", 0, "no number"},
        {" \n", 0, "no number"},
        {"abc", 0, "not a whole number"},
        {"12abc", 0, "not a whole number"},
        {"1 2", 0, "not a whole number"},
        {"\0\0"sv, 0, "not a whole number"},
        {"12\0"sv, 0, "not a whole number"},
        {"-", 0, "not a whole number"},
        {"+-5", 0, "not a whole number"},
        {"--5", 0, "not a whole number"},
        {"- 5", 0, "not a whole number"},
        {"1.5", 0, "not a whole number"},
        {"1e3", 0, "not a whole number"},
        {"0x10", 0, "not a whole number"},
        {"\xef\xbb\xbf"
         "12",
         0, "not a whole number"},
        {"99999999999999999999", 0, "out of range"},
        {"2147483648", 0, "out of range"},
        {"-2147483649", 0, "out of range"},
    };
    for (const Read_case& c : cases) {
        // PrintToString escapes unprintable bytes, so a case with NULs or a byte order mark stays
        // recognisable in a failure message.
        SCOPED_TRACE(c.content ? "content " + testing::PrintToString(std::string(*c.content))
                               : "no file"s);
        set_content(c.content);
        // The log belongs to the fixture and outlives the round, so it is emptied to judge each
        // case by its own output.
        log.str("");
        const Best_score score(file, log);
        EXPECT_EQ(score.value, c.value);
        if (c.reason.empty())
            EXPECT_EQ(log.str(), "");
        else
            expect_one_line_about(c.reason);
    }
}

struct Update_case {
    std::optional<std::string_view> before;
    int new_best;
    std::string_view after;
};

TEST_F(Best_score_file, update_leaves_only_the_digits_of_the_new_best) {
    const Update_case cases[] = {
        {"12\n", 13, "13"},
        {"007", 8, "8"},
        {"-4", 0, "0"},
        {"", 5, "5"},
        {std::nullopt, 3, "3"},
        {"999999999", 1, "1"},
        // A lower best too: the caller decides what counts as better, not update.
        {"100", 7, "7"},
        {"5", INT_MAX, "2147483647"},
        {"abc", -12, "-12"},
    };
    for (const Update_case& c : cases) {
        SCOPED_TRACE(c.before ? "before " + testing::PrintToString(std::string(*c.before))
                              : "no file"s);
        SCOPED_TRACE("new best " + std::to_string(c.new_best));
        set_content(c.before);
        Best_score score(file, log);
        // Constructing the score logs a line for the empty and the "abc" file. That is dropped
        // here, since only the save has to be silent.
        log.str("");
        score.update(c.new_best);
        EXPECT_EQ(score.value, c.new_best);
        EXPECT_EQ(content(), c.after);
        EXPECT_EQ(log.str(), "");
        // The exact list of names also shows that a successful save leaves no temporary file
        // beside the score.
        EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
    }
}

TEST_F(Best_score_file, each_best_score_reads_what_the_one_before_wrote) {
    // Each object here is built anew, so 42 and 43 can only have travelled through the file.
    Best_score(file, log).update(42);
    Best_score second(file, log);
    EXPECT_EQ(second.value, 42);
    second.update(43);
    EXPECT_EQ(Best_score(file, log).value, 43);
    EXPECT_EQ(log.str(), "");
}

TEST_F(Best_score_file, directory_in_place_of_the_file_is_reported_and_left_alone) {
    fs::create_directory(file);
    // The optional lets the constructor run inside ASSERT_NO_THROW while the object stays alive
    // for the save further down.
    std::optional<Best_score> score;
    ASSERT_NO_THROW(score.emplace(file, log));
    EXPECT_EQ(score->value, 0);
    expect_one_line_about("a directory");

    log.str("");
    EXPECT_NO_THROW(score->update(7));
    // The new best is shown even though it could not be saved.
    EXPECT_EQ(score->value, 7);
    expect_one_line_about("a directory");
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
}

// Adds the common check for saves that cannot succeed. It expects file to name the old score and
// log to hold only what the save wrote.
class Best_score_failed_save : public Best_score_file {
protected:
    // A failed save still shows the new best on screen, but the file on disk keeps the old
    // bytes and nothing is left behind beside it.
    void expect_failed_save(const Best_score& score, int new_best, std::string_view old_bytes,
                            int error) {
        EXPECT_EQ(score.value, new_best);
        EXPECT_EQ(content(), old_bytes);
        // The line must carry the system's own text for the errno value, so each test states which
        // error it provokes.
        expect_one_line_about(std::strerror(error));
        EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
    }
};

TEST_F(Best_score_failed_save, read_only_directory) {
    set_content("12");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may create files whatever the mode bits say, and then the save would succeed. If the
    // probe opens, the test has nothing to show and is skipped.
    if (std::ofstream(dir / "probe"))
        GTEST_SKIP() << "permissions are not enforced for this user (root?)";
    Best_score score(file, log);
    score.update(99);
    fs::permissions(dir, fs::perms::owner_all);
    expect_failed_save(score, 99, "12", EACCES);
}

// A file size limit fails the write part way through, as a full disk would, even for root.
class File_size_limit {
public:
    explicit File_size_limit(rlim_t bytes) {
        // By default, exceeding the limit raises SIGXFSZ, which ends the process. With the signal
        // ignored the write fails with EFBIG instead, which the program can report.
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_limit);
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without privileges.
        rlimit limit = old_limit;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A copy would restore the limit and the signal handler a second time, so copying is ruled
    // out.
    File_size_limit(const File_size_limit&) = delete;
    File_size_limit& operator=(const File_size_limit&) = delete;
    ~File_size_limit() {
        ::setrlimit(RLIMIT_FSIZE, &old_limit);
        std::signal(SIGXFSZ, old_handler);
    }

private:
    rlimit old_limit{};
    void (*old_handler)(int);
};

TEST_F(Best_score_failed_save, disk_full_part_way_through) {
    set_content("12345");
    Best_score score(file, log);
    {
        // The new best has six digits and the limit lets two bytes through, so the write cannot
        // complete. The limit applies to the whole process, hence the narrow scope that lifts it
        // before the checks.
        const File_size_limit limit(2);
        score.update(999999);
    }
    expect_failed_save(score, 999999, "12345", EFBIG);
}

TEST_F(Best_score_file, a_save_makes_the_missing_directories_private) {
    fs::create_directory(dir / "kept");
    // This directory gets mode 0755, clearly different from the 0700 expected of the new ones, so
    // a save that changed existing directories would show.
    fs::permissions(dir / "kept", fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    // Two levels are missing below kept, so the save has to create a chain of directories and not
    // just the last one.
    file = dir / "kept" / "gone" / "deeper" / "best_score.txt";
    Best_score score(file, log);
    EXPECT_EQ(log.str(), "");
    EXPECT_FALSE(fs::exists(dir / "kept" / "gone")) << "reading must not make the directory";
    score.update(3);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(content(), "3");
    EXPECT_EQ(fs::status(dir / "kept" / "gone").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "kept" / "gone" / "deeper").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir / "kept").permissions() & fs::perms::others_read,
              fs::perms::others_read)
        << "a directory that was there is left as it was";
}

TEST_F(Best_score_failed_save, a_file_where_a_missing_directory_should_be) {
    set_content("12");
    // The path runs through a regular file as if it were a directory, so nothing can be created
    // below it and the system answers ENOTDIR.
    file = dir / "best_score.txt" / "gone" / "best_score.txt";
    Best_score score(file, log);
    // What reading such a path says is not checked here, so it is dropped before the save.
    log.str("");
    score.update(3);
    EXPECT_EQ(score.value, 3);
    // Pointing back at the regular file lets the shared check read its old bytes. The search for
    // the file's name in the log still succeeds, because this path is the beginning of the longer
    // one in the message.
    file = dir / "best_score.txt";
    expect_failed_save(score, 3, "12", ENOTDIR);
}

mode_t mode_of(const fs::path& path) {
    struct stat status {};
    // lstat describes a link itself and not what it leads to, so a link replaced by a regular file
    // shows as a changed type.
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path << ": " << std::strerror(errno);
    return status.st_mode;
}

std::vector<std::string> names_in(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Best_score_file, a_replaced_file_keeps_its_mode) {
    // Mode 0444 denies even the owner writing, so for an ordinary user a save that merely opened
    // the old file for writing would fail here.
    for (const mode_t mode : {0600, 0640, 0644, 0444, 0660}) {
        SCOPED_TRACE(testing::Message() << std::oct << mode);
        set_content("12");
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
        Best_score(file, log).update(13);
        EXPECT_EQ(content(), "13");
        // The mask drops the file type bits and keeps the permission bits together with
        // set-user-ID, set-group-ID and sticky.
        EXPECT_EQ(mode_of(file) & 07777, mode);
    }
    EXPECT_EQ(log.str(), "");
}

struct Link_case {
    const char* name;
    // Where best_score.txt points, and the links in between, if any.
    std::vector<std::pair<std::string, std::string>> links; // (link, what it holds)
};

// Each case leads to the same real file by a different route. In the last one, synced/link holds
// scores/best.txt, which counts from synced/ and not from the test's directory, so a save must
// resolve each link relative to where it stands.
TEST_F(Best_score_file, a_link_stays_and_the_file_it_leads_to_is_replaced) {
    const fs::path real = dir / "synced" / "scores" / "best.txt";
    const Link_case cases[] = {
        {"relative", {{"best_score.txt", "synced/scores/best.txt"}}},
        {"absolute", {{"best_score.txt", real.string()}}},
        {"through a relative link in another directory",
         {{"best_score.txt", "synced/link"}, {"synced/link", "scores/best.txt"}}},
    };
    for (const Link_case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "synced");
        // This removes the link itself and leaves its target alone, so the target's directory is
        // cleared separately.
        fs::remove(file);
        fs::create_directories(real.parent_path());
        { std::ofstream(real) << "12"; }
        // The mode at creation depends on the umask. Setting it explicitly gives the check after
        // the save a known value.
        ASSERT_EQ(::chmod(real.c_str(), 0600), 0);
        for (const auto& [link, target] : c.links)
            fs::create_symlink(target, dir / link);

        Best_score score(file, log);
        EXPECT_EQ(score.value, 12);
        score.update(30);
        EXPECT_EQ(log.str(), "");
        // Each link must still be a link and hold the very same text, so a relative one may not
        // come back as an absolute path.
        for (const auto& [link, target] : c.links) {
            ASSERT_TRUE(fs::is_symlink(dir / link)) << link;
            EXPECT_EQ(fs::read_symlink(dir / link), target);
        }
        EXPECT_EQ(content(), "30");
        EXPECT_EQ(mode_of(real) & 07777, 0600u);
        // A temporary made next to the real file must be gone too, and the fixture's own list
        // would not show it there.
        EXPECT_EQ(names_in(real.parent_path()), std::vector<std::string>{"best.txt"});
        EXPECT_EQ(Best_score(file, log).value, 30);
    }
}

// One thing that may stand at the score's path, with the reason expected from a read and from a
// save.
struct Left_alone_case {
    const char* name;
    std::function<void(const fs::path& file)> make;
    // What reading it says; empty: nothing.
    std::string_view read_says;
    // What a save says; empty: nothing.
    std::string_view save_says;
};

// Whatever stands at the path that is not a regular file, or leads to none, is never opened for
// long, never replaced and never written through: each read and each save says so in one line.
TEST_F(Best_score_file, what_is_not_a_regular_file_is_left_as_it_is) {
    // A link to nothing reads silently, like a missing file, and is reported at the save. A link
    // to itself is the reverse: the read reports ELOOP and the save adds nothing. The other cases
    // speak both times.
    const Left_alone_case cases[] = {
        {"FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "a FIFO",
         "will be saved there"},
        {"link to /dev/zero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "a device", "will be saved there"},
        {"link to /dev/urandom", [](const fs::path& f) { fs::create_symlink("/dev/urandom", f); },
         "a device", "will be saved there"},
        {"link to /dev/null", [](const fs::path& f) { fs::create_symlink("/dev/null", f); },
         "a device", "will be saved there"},
        {"link to a directory",
         [](const fs::path& f) {
             fs::create_directory(f.parent_path() / "elsewhere");
             fs::create_symlink("elsewhere", f);
         },
         "a directory", "will be saved there"},
        {"link to nothing", [](const fs::path& f) { fs::create_symlink("missing/best.txt", f); },
         "", "a link to a missing file"},
        {"link to itself", [](const fs::path& f) { fs::create_symlink(f.filename(), f); },
         std::strerror(ELOOP), ""},
        // Links on procfs give their length as 0; this one leads to the working directory.
        {"link to /proc/self/cwd",
         [](const fs::path& f) { fs::create_symlink("/proc/self/cwd", f); }, "a directory",
         "will be saved there"},
        // A file of procfs gives its size as 0 too, and holds far more than a best score.
        {"link to /proc/self/status",
         [](const fs::path& f) { fs::create_symlink("/proc/self/status", f); }, "too long",
         "could not save the best score"},
    };
    for (const Left_alone_case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directory(dir);
        c.make(file);
        // The state is recorded before anything is read, so that changes made by the read and by
        // the save are both caught by the comparisons at the end.
        const auto names = names_in(dir);
        const mode_t kind = mode_of(file) & S_IFMT;
        // read_symlink throws for anything that is not a link, such as the FIFO, so the type is
        // asked first.
        const std::string link = fs::is_symlink(file) ? fs::read_symlink(file).string() : "";
        // Three links lead into /dev, where a temporary placed beside the link's target would end
        // up, so that directory is compared as well.
        const auto in_dev = names_in("/dev");

        log.str("");
        Best_score score(file, log);
        EXPECT_EQ(score.value, 0);
        if (c.read_says.empty())
            EXPECT_EQ(log.str(), "");
        else
            expect_one_line_about(c.read_says);

        log.str("");
        score.update(7);
        EXPECT_EQ(score.value, 7);
        if (c.save_says.empty())
            EXPECT_EQ(log.str(), "");
        else
            expect_one_line_about(c.save_says);

        EXPECT_EQ(mode_of(file) & S_IFMT, kind);
        EXPECT_EQ(fs::is_symlink(file) ? fs::read_symlink(file).string() : "", link);
        EXPECT_EQ(names_in(dir), names);
        EXPECT_EQ(names_in("/dev"), in_dev);
    }
}

TEST_F(Best_score_file, a_file_far_too_long_reads_as_zero_and_is_replaced) {
    // The first two cases are one byte over the limit. The second would read as 5 once its spaces
    // were skipped, so the length alone must be enough to refuse it. The third is 16 MiB of
    // digits.
    const std::string cases[] = {std::string(store::max_best_score_bytes + 1, '7'),
                                 std::string(store::max_best_score_bytes, ' ') + "5",
                                 std::string(1 << 24, '9')};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        set_content(bytes);
        log.str("");
        Best_score score(file, log);
        EXPECT_EQ(score.value, 0);
        expect_one_line_about("too long");
        log.str("");
        // Unlike a file that cannot be read, one that is too long does not block the save, even
        // though it also read as 0.
        score.update(3);
        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(content(), "3");
    }
}

// Runs `body` in a child process that cannot read a file of mode 000 it does not own: the
// child drops to the user nobody when this test runs as root. Returns whether the child's
// expectations held.
bool in_child_that_cannot_read(const std::function<void()>& body) {
    // Expectations that fail in the child do not reach the parent's test result, so the exit
    // status carries them over. Leaving with _exit also skips the child's fixture teardown, which
    // would delete the directory the parent still uses.
    const pid_t child = ::fork();
    if (child == 0) {
        // The order matters: groups and group ID can be changed only while the process is still
        // root, so the user ID goes last. If any of the three fails, the status 2 makes the
        // caller's expectation fail.
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        body();
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(Best_score_file, a_file_that_cannot_be_read_is_never_replaced) {
    set_content("500");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    // stat needs no read permission on the file itself, so its inode can be noted even with mode
    // 000.
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // The directory is the child's to write in, so only the unreadable file can stop a save.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    // The child works on its own copy of log, so what the score writes there has to be checked
    // inside this body.
    EXPECT_TRUE(in_child_that_cannot_read([&] {
        Best_score score(file, log);
        EXPECT_EQ(score.value, 0);
        // Both calls examine the same single line, which must therefore give the system's reason
        // and also announce that the file will be kept.
        expect_one_line_about(std::strerror(EACCES));
        expect_one_line_about("will not be overwritten");
        log.str("");
        score.update(2);
        EXPECT_EQ(score.value, 2);
        EXPECT_EQ(log.str(), "") << "it was said once already";
    }));
    // The same file, still of mode 000, read back once its owner may read it: this test's user
    // is the child's unless it is root.
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    // The same inode means the file was not exchanged for a new one, which equal content alone
    // would not prove.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0u);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    EXPECT_EQ(content(), "500");
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
}

// Two games that start from the same file, in the order they save. The last field is what the
// second game shows afterwards, which can be higher than its own score.
struct Race_case {
    std::optional<std::string_view> before;
    int first;  // saved first, by one of two games that both read `before`
    int second; // then saved by the other
    std::string_view after;
    int second_shows;
};

// With 5 on disk, one game saves 9 and the other then brings 7: the file stays at 9 and the second
// game shows 9 as well. A lower best does replace a file that has not changed since the read, as
// the update cases show with 100 and 7, so what counts here is the other game's save in between.
TEST_F(Best_score_file, a_best_another_game_saved_since_the_read_stays_if_it_is_as_high) {
    const Race_case cases[] = {
        {"5", 9, 7, "9", 9},          {"5", 7, 9, "9", 9},   {"5", 9, 9, "9", 9},
        {std::nullopt, 4, 3, "4", 4}, {"abc", 4, 3, "4", 4}, {"abc", 3, 4, "4", 4},
    };
    for (const Race_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        set_content(c.before);
        // Both objects must exist before either saves. Otherwise the second would read the first
        // one's best and there would be no race.
        Best_score first(file, log);
        Best_score second(file, log);
        log.str("");
        first.update(c.first);
        second.update(c.second);
        EXPECT_EQ(content(), c.after);
        EXPECT_EQ(second.value, c.second_shows);
        EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
        EXPECT_EQ(log.str(), "");
    }
}

// What is saved with a new best (its run) is saved under the best's own lock, so that no other
// game's save can come between the two and leave one game's best beside another's run; and only
// with a best of this game's own.
TEST_F(Best_score_file, what_is_saved_with_a_best_is_saved_under_its_lock) {
    set_content("5");
    Best_score ours(file, log);
    int runs = 0;
    int other_held = -1;
    EXPECT_EQ(ours.update(8,
                          [&] {
                              ++runs;
                              EXPECT_EQ(content(), "8") << "not after the best";
                              // Another game trying to save meanwhile waits, here until it
                              // gives up.
                              const pid_t child = ::fork();
                              if (child == 0) {
                                  const os::Save_lock theirs(file);
                                  ::_exit(theirs.held() ? 1 : 0);
                              }
                              int status = 0;
                              ::waitpid(child, &status, 0);
                              other_held = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                          }),
              store::Saved::ours);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(other_held, 0) << "another game could save meanwhile";

    Best_score stale(file, log);
    set_content("9");
    EXPECT_EQ(stale.update(8, [&] { ++runs; }), store::Saved::theirs);
    EXPECT_EQ(runs, 1) << "saved beside another game's best";
}

// Eight processes read the same old best, wait at a common gate and then save together, 40 times
// over. Whatever order the saves take, the highest must remain, complete and with no temporary
// beside it.
TEST_F(Best_score_file, games_saving_at_once_keep_the_highest_best_whole) {
    // 1, 22, 333, ...: a mix of two saves can never pass for one of them.
    std::vector<int> bests;
    for (int digit = 1; digit <= 8; ++digit)
        bests.push_back(std::stoi(std::string(static_cast<std::size_t>(digit), char('0' + digit))));
    std::mt19937 random(20240611);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        set_content("0");
        // The order of forking varies from round to round, while the fixed seed above keeps the
        // sequence repeatable.
        std::shuffle(bests.begin(), bests.end(), random);
        // The ready pipe carries one byte from each child once it has read the file. The start
        // pipe carries no data: closing its last write end is the signal to save.
        int start[2];
        int ready[2];
        ASSERT_EQ(::pipe(start), 0);
        ASSERT_EQ(::pipe(ready), 0);
        std::vector<pid_t> children;
        for (const int best : bests) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(start[1]);
                ::close(ready[0]);
                char go = 0;
                // The read of the file comes before the byte to the parent, so that byte is proof
                // that this game holds the old best.
                Best_score score(file);
                [[maybe_unused]] const ssize_t told = ::write(ready[1], &go, 1);
                // This blocks until every write end of the start pipe is closed. The child closed
                // its own copy at the top, as otherwise it would keep itself waiting for ever.
                [[maybe_unused]] const ssize_t got = ::read(start[0], &go, 1);
                score.update(best);
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(ready[1]);
        // Every game has read the old best before any saves: a game reading after another's
        // save would hold a best it never beat, which no game-over screen saves over.
        for (std::size_t read_so_far = 0; read_so_far < bests.size();) {
            char byte;
            // The parent has closed its own write end, so once no child holds one either, this
            // returns 0 and the assertion fails instead of waiting on.
            const ssize_t got = ::read(ready[0], &byte, 1);
            ASSERT_EQ(got, 1) << "a game ended before it read the best";
            ++read_so_far;
        }
        ::close(ready[0]);
        ::close(start[1]);
        // Closing the last write end just above gave every waiting child an end of file at once,
        // which is what makes their saves overlap.
        for (const pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        // This is the eighth and largest of the bests. Anything else would mean a lower save came
        // out on top or the bytes were mixed.
        EXPECT_EQ(content(), "88888888");
        EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
    }
}

// The id of a process that has ended.
pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    // Waiting is what frees the pid: a child that has exited but was not waited for still occupies
    // it and would look like an existing process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

struct Stale_case {
    const char* name;
    // Where the best score really is, relative to the test's directory; best_score.txt links
    // there when it is elsewhere.
    std::string score;
    // Another game holds the lock on the score's directory all through the save.
    bool locked;
};

// A game killed while it saved leaves its temporary beside the best score. The next save removes
// those of its own name pattern whose game has surely ended: the lock on the directory is free, so
// none is saving, and no process has the pid in the name any more.
TEST_F(Best_score_file, a_save_removes_what_killed_games_left_and_nothing_else) {
    // One pid names the stale file and the other names a directory of the same pattern, since two
    // entries cannot share a name.
    const pid_t ended = ended_process();
    const pid_t also_ended = ended_process();
    const std::string pid = std::to_string(ended);
    const Stale_case cases[] = {
        {"in place", "best_score.txt", false},
        {"through a link", "synced/best.txt", false},
        {"while another game holds the lock", "best_score.txt", true},
    };
    for (const Stale_case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir / "synced");
        const fs::path score = dir / c.score;
        if (c.score != "best_score.txt")
            fs::create_symlink(c.score, file);
        const fs::path in = score.parent_path();
        // The pattern starts with the name of the file really written. Through the link that is
        // best.txt, so with pid 4321 the leftover is synced/best.txt.tmp-4321, beside the link's
        // target and not beside the link.
        const std::string own = score.filename().string() + ".tmp-";
        const fs::path stale = in / (own + pid);
        // Each of these misses the pattern or the conditions for removal in one way. The parent
        // and init are processes that exist, a leading zero gives the same number in a spelling no
        // pid has, and twenty nines exceed even 64 bits.
        const std::vector<fs::path> kept = {
            // Games that may still be running: the parent of this test and init.
            in / (own + std::to_string(::getppid())),
            in / (own + "1"),
            // Not names this game makes.
            in / (own + pid + "x"),
            in / (own + "0" + pid),
            in / (own + "-" + pid),
            in / own,
            in / ("other.txt.tmp-" + pid),
            in / (own + "99999999999999999999"),
            // The pattern elsewhere.
            dir / "elsewhere" / (own + pid),
        };
        fs::create_directory(dir / "elsewhere");
        for (const fs::path& path : kept)
            std::ofstream(path) << "7";
        std::ofstream(stale) << "7";
        // Not a file of this game's, whatever its name.
        fs::create_directory(in / (own + std::to_string(also_ended)));
        { std::ofstream(score) << "3"; }

        std::optional<int> lock;
        if (c.locked) {
            // An flock lock belongs to the opening and not to the process, so holding it through
            // this descriptor shuts out a separate opening of the directory just as another game
            // would.
            lock = ::open(in.c_str(), O_RDONLY | O_DIRECTORY);
            ASSERT_EQ(::flock(*lock, LOCK_EX), 0) << std::strerror(errno);
        }
        // In the locked case the lock is released only after this returns, so the save has to
        // finish without obtaining it. The new best must arrive all the same, and only the tidying
        // is left out.
        Best_score(file, log).update(12);
        if (lock)
            ::close(*lock);
        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(content(), "12");
        for (const fs::path& path : kept)
            EXPECT_EQ(content_of(path), "7") << path;
        EXPECT_TRUE(fs::is_directory(in / (own + std::to_string(also_ended))));
        // While the lock is held some game might be saving, so the leftover must stay. With the
        // lock free it must be gone.
        EXPECT_EQ(fs::exists(stale), c.locked) << stale;
    }
}

} // namespace

namespace {

TEST_F(Best_score_file, no_file_reads_as_zero_and_saves_nothing) {
    const fs::path before = fs::current_path();
    // An empty path has no directory of its own. Working from the scratch directory makes a file
    // saved under a bare relative name show up in the list below.
    fs::current_path(dir);
    Best_score score(fs::path(), log);
    EXPECT_EQ(score.value, 0);
    score.update(7);
    EXPECT_EQ(score.value, 7);
    EXPECT_TRUE(names_in_dir().empty());
    EXPECT_EQ(log.str(), "");
    // The old working directory comes back before the teardown deletes this one, so later tests do
    // not run in a directory that no longer exists.
    fs::current_path(before);
}

} // namespace
