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
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

using store::Best_score;
using store::parse_best_score;

namespace fs = std::filesystem;
using namespace std::literals;

namespace {

class Best_score_file : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "best_score_test.XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        dir = pattern;
        file = dir / "best_score.txt";
    }

    void TearDown() override {
        std::error_code ignored;
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }

    void set_content(std::optional<std::string_view> bytes) {
        fs::remove(file);
        if (bytes) {
            std::ofstream out(file, std::ios::binary);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            ASSERT_TRUE(out.good());
        }
    }

    std::string content() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::vector<std::string> names_in_dir() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // What the player must see whenever something went wrong: exactly one line, naming the
    // file and the reason.
    void expect_one_line_about(std::string_view reason) {
        const std::string text = log.str();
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
        SCOPED_TRACE(c.content ? "content " + testing::PrintToString(std::string(*c.content))
                               : "no file"s);
        set_content(c.content);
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
        log.str("");
        score.update(c.new_best);
        EXPECT_EQ(score.value, c.new_best);
        EXPECT_EQ(content(), c.after);
        EXPECT_EQ(log.str(), "");
        EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
    }
}

TEST_F(Best_score_file, each_best_score_reads_what_the_one_before_wrote) {
    Best_score(file, log).update(42);
    Best_score second(file, log);
    EXPECT_EQ(second.value, 42);
    second.update(43);
    EXPECT_EQ(Best_score(file, log).value, 43);
    EXPECT_EQ(log.str(), "");
}

TEST_F(Best_score_file, directory_in_place_of_the_file_is_reported_and_left_alone) {
    fs::create_directory(file);
    std::optional<Best_score> score;
    ASSERT_NO_THROW(score.emplace(file, log));
    EXPECT_EQ(score->value, 0);
    expect_one_line_about(std::strerror(EISDIR));

    log.str("");
    EXPECT_NO_THROW(score->update(7));
    EXPECT_EQ(score->value, 7);
    expect_one_line_about(std::strerror(EISDIR));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
}

class Best_score_failed_save : public Best_score_file {
protected:
    // A failed save still shows the new best on screen, but the file on disk keeps the old
    // bytes and nothing is left behind beside it.
    void expect_failed_save(const Best_score& score, int new_best, std::string_view old_bytes,
                            int error) {
        EXPECT_EQ(score.value, new_best);
        EXPECT_EQ(content(), old_bytes);
        expect_one_line_about(std::strerror(error));
        EXPECT_EQ(names_in_dir(), std::vector<std::string>{"best_score.txt"});
    }
};

TEST_F(Best_score_failed_save, read_only_directory) {
    set_content("12");
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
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
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_limit);
        rlimit limit = old_limit;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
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
        const File_size_limit limit(2);
        score.update(999999);
    }
    expect_failed_save(score, 999999, "12345", EFBIG);
}

TEST_F(Best_score_failed_save, missing_directory) {
    file = dir / "gone" / "best_score.txt";
    Best_score score(file, log);
    EXPECT_EQ(log.str(), "");
    score.update(3);
    EXPECT_EQ(score.value, 3);
    expect_one_line_about(std::strerror(ENOENT));
    EXPECT_TRUE(names_in_dir().empty());
}

} // namespace

namespace {

TEST_F(Best_score_file, made_directories_are_private_and_made_only_by_a_save) {
    umask(0022);
    const fs::path deep = dir / "data" / "updraft" / "best_score.txt";
    Best_score score(store::Best_score_file{deep, true}, log);
    EXPECT_EQ(score.value, 0);
    EXPECT_FALSE(fs::exists(dir / "data")) << "reading must not make the directory";
    score.update(12);
    std::ifstream in(deep, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "12");
    for (const fs::path& made : {dir / "data", dir / "data" / "updraft"}) {
        EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
    }
    EXPECT_EQ(log.str(), "");
    // An existing directory keeps the permissions it has.
    fs::permissions(dir / "data",
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    Best_score(store::Best_score_file{deep, true}, log).update(13);
    EXPECT_EQ(fs::status(dir / "data").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_EQ(Best_score(deep, log).value, 13);
}

TEST_F(Best_score_file, a_directory_that_cannot_be_made_is_one_line_and_play_goes_on) {
    set_content("5");
    // A file where a directory should be.
    Best_score score(store::Best_score_file{file / "updraft" / "best_score.txt", true}, log);
    log.str("");
    score.update(9);
    EXPECT_EQ(score.value, 9);
    expect_one_line_about(std::strerror(ENOTDIR));
    EXPECT_EQ(content(), "5");
}

TEST_F(Best_score_file, no_file_reads_as_zero_and_saves_nothing) {
    const fs::path before = fs::current_path();
    fs::current_path(dir);
    Best_score score(store::Best_score_file{"", true}, log);
    EXPECT_EQ(score.value, 0);
    score.update(7);
    EXPECT_EQ(score.value, 7);
    EXPECT_TRUE(names_in_dir().empty());
    EXPECT_EQ(log.str(), "");
    fs::current_path(before);
}

} // namespace
