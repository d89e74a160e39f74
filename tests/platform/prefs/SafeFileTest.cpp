/*
 * Exercises atomic replacement, whole-file reads, moving a damaged file aside and the sweep of
 * stale temporaries, all against real files on disk. A test makes its own ScratchDirectory, calls
 * SafeFile's static functions, then checks the bytes and, where leftovers matter, the directory
 * listing, in which a forgotten temporary would appear as an extra name. Error texts are compared
 * in full, including the system's wording for the error code, so the message format is part of the
 * contract. Write failures are injected through SafeFileFault, whose setting is shared by all
 * SafeFile calls and so has to be scoped tightly.
 */
#include "platform/prefs/SafeFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <regex>

#include "platform/prefs/ScratchDirectory.h"

namespace hw {
namespace {

using Names = std::vector<std::string>;

TEST(SafeFileWrite, ReplacesTheWholeFileAndLeavesNothingElse) {
    ScratchDirectory dir;
    const std::string path = dir.Join("save.bin");
    std::string error;
    ASSERT_TRUE(SafeFile::WriteAtomically(path, "a much longer first version of the file", &error)) << error;
    ASSERT_TRUE(SafeFile::WriteAtomically(path, "short", &error)) << error;
    EXPECT_EQ(dir.Read("save.bin"), "short");  // no tail of the longer version survives

    // Binary data with zero bytes, and a payload far beyond one write call's usual chunk.
    std::vector<std::uint8_t> big(std::size_t{5} << 20);
    // The values repeat every 251 bytes (0, 138, 25, ...). Since 251 shares no factor with
    // power-of-two block sizes, a block that is lost, doubled or swapped shifts the pattern and
    // breaks the comparison.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    // The formula would give 125 here. The forced zero near the front would cut the data short if
    // anything treated it as a C string.
    big[10] = 0;
    ASSERT_TRUE(SafeFile::WriteAtomically(path, big, &error)) << error;
    // ReadAll returns an optional, and an empty optional is unequal to any vector, so a failed
    // read fails this check too.
    EXPECT_EQ(SafeFile::ReadAll(path), big);
    EXPECT_EQ(dir.Names(), Names{"save.bin"});
}

TEST(SafeFileWrite, KeepsThePermissionsOfTheFileItReplaces) {
    ScratchDirectory dir;
    const std::string path = dir.Join("prefs.json");
    ASSERT_TRUE(SafeFile::WriteAtomically(path, "one"));
    // The mode is set explicitly so the check does not depend on the umask the tests run under.
    // The second write puts a new file in place by renaming, so the mode survives only if it is
    // carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SafeFile::WriteAtomically(path, "two"));
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask drops the file type bits that stat also reports in st_mode and keeps the
    // permission, setuid, setgid and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(SafeFileWrite, FailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporary) {
    struct Case {
        SafeFileStep step;
        // The part of the message after the path and ": ". It ends in the system's text for the
        // error that the step simulates.
        const char* expectedError;
    };
    const Case cases[] = {
        {SafeFileStep::Open, "cannot create a temporary file beside it: Permission denied"},
        {SafeFileStep::Write, "cannot write the temporary file: No space left on device"},
        {SafeFileStep::Sync, "cannot flush the temporary file to disk: Input/output error"},
        {SafeFileStep::Rename, "cannot rename the temporary file over it: Permission denied"},
    };
    for (const Case& c : cases) {
        ScratchDirectory dir;
        const std::string path = dir.Join("data");
        // Old and new contents differ in both letter and length (4096 against 8192), so a partly
        // overwritten file cannot pass for the old one.
        const std::string old(4096, 'o');
        ASSERT_TRUE(SafeFile::WriteAtomically(path, old));
        {
            // The inner block ends the guard's life before the final write, which must run with
            // the fault switched off again.
            SafeFileFault fault(c.step);
            for (int attempt = 0; attempt < 2; ++attempt) {  // the switch holds until reset
                std::string error;
                EXPECT_FALSE(SafeFile::WriteAtomically(path, std::string(8192, 'n'), &error));
                EXPECT_EQ(error, path + ": " + c.expectedError);
            }
            EXPECT_EQ(dir.Read("data"), old) << c.expectedError;
            EXPECT_EQ(dir.Names(), Names{"data"}) << c.expectedError;

            // A failed first write creates nothing at all.
            EXPECT_FALSE(SafeFile::WriteAtomically(dir.Join("fresh"), "new"));
            EXPECT_EQ(dir.Names(), Names{"data"}) << c.expectedError;
        }
        EXPECT_TRUE(SafeFile::WriteAtomically(path, "after")) << c.expectedError;
        EXPECT_EQ(dir.Read("data"), "after");
    }
}

TEST(SafeFileWrite, IntoAMissingDirectoryFailsCleanly) {
    ScratchDirectory dir;
    const std::string path = dir.Join("missing/prefs.json");
    std::string error;
    EXPECT_FALSE(SafeFile::WriteAtomically(path, "x", &error));
    EXPECT_EQ(error, path + ": cannot create a temporary file beside it: No such file or directory");
    // The parent directory must not be created as a side effect; an empty listing proves that
    // "missing" is still missing.
    EXPECT_TRUE(dir.Names().empty());
}

TEST(SafeFileRead, DistinguishesEmptyFromUnreadable) {
    ScratchDirectory dir;
    dir.Write("empty", "");
    std::string error;
    // Success with no bytes is an optional holding an empty vector, while failure is an optional
    // without a value. Callers have to test has_value() before looking at the size.
    const auto empty = SafeFile::ReadAll(dir.Join("empty"), &error);
    ASSERT_TRUE(empty.has_value()) << error;
    EXPECT_TRUE(empty->empty());

    EXPECT_FALSE(SafeFile::ReadAll(dir.Join("absent"), &error));
    EXPECT_EQ(error, dir.Join("absent") + ": cannot open: No such file or directory");

    // On POSIX systems a directory can be opened for reading and only the read itself fails, hence
    // "cannot read" here and "cannot open" for the absent file.
    EXPECT_FALSE(SafeFile::ReadAll(dir.path(), &error));
    EXPECT_EQ(error, dir.path() + ": cannot read: Is a directory");
}

// Formats a time in the local zone as eight digits, a dash and six digits. It has to agree with
// the stamp MoveAside puts in its names, since a test below occupies those names in advance.
std::string StampIn(std::time_t seconds) {
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

TEST(SafeFileMoveAside, KeepsTheBytesUnderATimestampedName) {
    ScratchDirectory dir;
    dir.Write("prefs.json", "{broken");
    std::string movedTo;
    std::string error;
    ASSERT_TRUE(SafeFile::MoveAside(dir.Join("prefs.json"), &movedTo, &error)) << error;
    // regex_match must cover the entire string, so a numbered suffix would fail: without a clash
    // the plain stamped name is used.
    EXPECT_TRUE(std::regex_match(movedTo, std::regex(dir.Join("prefs\\.json\\.corrupt-\\d{8}-\\d{6}"))))
        << movedTo;
    EXPECT_EQ(ScratchDirectory::ReadPath(movedTo), "{broken");
    // A single entry means the original name is gone, so the file was moved and not copied.
    EXPECT_EQ(dir.Names().size(), 1u);
}

TEST(SafeFileMoveAside, NeverReplacesAnEarlierCopy) {
    ScratchDirectory dir;
    const std::string path = dir.Join("prefs.json");
    // Take the plain name for this second and the next two, so the clock cannot tick past them.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t <= now + 2; ++t) dir.Write("prefs.json.corrupt-" + StampIn(t), "earlier");

    std::vector<std::string> moved;
    for (const char* content : {"first", "second"}) {
        // The previous round moved this file away, so it has to be created again.
        dir.Write("prefs.json", content);
        std::string movedTo;
        ASSERT_TRUE(SafeFile::MoveAside(path, &movedTo));
        EXPECT_EQ(ScratchDirectory::ReadPath(movedTo), content);
        moved.push_back(movedTo);
    }
    // The plain name is taken, so the first copy gets "-1". That copy stays in place, so the next
    // one in the same second gets "-2".
    EXPECT_TRUE(std::regex_match(moved[0], std::regex(".*corrupt-\\d{8}-\\d{6}-1"))) << moved[0];
    EXPECT_TRUE(std::regex_match(moved[1], std::regex(".*corrupt-\\d{8}-\\d{6}-2"))) << moved[1];
    for (std::time_t t = now; t <= now + 2; ++t)
        EXPECT_EQ(dir.Read("prefs.json.corrupt-" + StampIn(t)), "earlier");
}

TEST(SafeFileMoveAside, MissingFileIsAnError) {
    ScratchDirectory dir;
    std::string error;
    // A recognisable starting value shows that a failed move leaves the output argument untouched.
    std::string movedTo = "unchanged";
    EXPECT_FALSE(SafeFile::MoveAside(dir.Join("absent"), &movedTo, &error));
    EXPECT_EQ(error, dir.Join("absent") + ": cannot move aside: No such file or directory");
    EXPECT_EQ(movedTo, "unchanged");
}

TEST(SafeFileTemporaries, OnlyThoseOfDeadWritersAreRemoved) {
    // Obtains a process id that belongs to no running process, by starting a child that exits at
    // once.
    const pid_t dead = ::fork();
    // _exit skips the exit handlers and stream flushing inherited from the parent, which would
    // otherwise run a second time in the child.
    if (dead == 0) ::_exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, an exited child remains as a zombie and its id still exists for the
    // system.
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
    const std::string deadPid = std::to_string(dead);
    // The parent process stands in for a live writer. Our own id would not do, because a leftover
    // bearing it is expected to be removed below.
    const std::string livePid = std::to_string(::getppid());

    ScratchDirectory dir;
    // Four reasons to be kept: a temporary of another file even though its writer is dead, one
    // whose writer is alive, one with no process id in its name, and the real file.
    Names kept = {".other.tmp-" + deadPid + "-0", ".prefs.json.tmp-" + livePid + "-3", ".prefs.json.tmp-x",
                  "prefs.json"};
    // Names() returns a sorted list, so the expected names need the same order.
    std::sort(kept.begin(), kept.end());
    for (const std::string& name : kept) dir.Write(name, "keep");
    dir.Write(".prefs.json.tmp-" + deadPid + "-0", "partial");
    dir.Write(".prefs.json.tmp-" + deadPid + "-12", "partial");
    dir.Write(".prefs.json.tmp-" + std::to_string(::getpid()) + "-999999", "from a dead run with our pid");

    SafeFile::RemoveStaleTemporaries(dir.Join("prefs.json"));
    EXPECT_EQ(dir.Names(), kept);
}

}  // namespace
}  // namespace hw
