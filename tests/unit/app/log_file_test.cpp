// The log file on the simulated PC: lines appended with the "%c: " stamp of the PC's local
// time, UTF-8 without a byte-order mark, CR LF line ends. What it wrote is read back from the
// host file with the host's own calls and compared byte for byte.
#include "app/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/config_info.h"
#include "platform/errors.h"
#include "platform/utf8.h"
#include "sim/pc/sim_pc.h"
#include "text/language_module.h"

namespace {

namespace fs = std::filesystem;

// 2026-07-14 16:05:09 UTC, the virtual clock starting at 2026-01-01 00:00:00.
constexpr uint64_t kJuly14Ms = (194ull * 86400 + 16 * 3600 + 5 * 60 + 9) * 1000;

// A PC whose program folder stands for a fresh host folder of the test's own.
class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::absolute("log_file_test") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_TRUE(pc_.Pc().Files().MapCurrentDirectory(folder_.string()));
        pc_.Pc().Time().AdvanceMs(kJuly14Ms);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string HostBytes(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    sim::ScopedPc pc_;
    fs::path folder_;
};

TEST_F(LogFile, AppendsToWhatEarlierRunsWrote) {
    std::ofstream(folder_ / "bv.log", std::ios::binary) << "earlier run\r\n";
    {
        CBvLogFile log(L"bv.log");
        ASSERT_EQ(log.GetStatus(), ERR_OK);
        EXPECT_EQ(log.GetObjectName(), "CBvBase");
        EXPECT_EQ(log.WriteLine(L"first"), ERR_OK);
        pc_.Pc().Time().AdvanceMs(61000);
        EXPECT_EQ(log.WriteLine(L"second"), ERR_OK);
    }
    {
        CBvLogFile log(L"C:\\BvUpdater\\BV.LOG");  // the same file, as Windows finds it
        ASSERT_EQ(log.GetStatus(), ERR_OK);
        EXPECT_EQ(log.WriteLine(L"next run"), ERR_OK);
    }
    EXPECT_EQ(HostBytes("bv.log"),
              "earlier run\r\n"
              "07/14/26 16:05:09: first\r\n"
              "07/14/26 16:06:10: second\r\n"
              "07/14/26 16:06:10: next run\r\n");
}

TEST_F(LogFile, TwoProgramsWritingAtOnceKeepEachOthersLines) {
    CBvLogFile first(L"bv.log");
    first.WriteLine(L"first A");
    CBvLogFile second(L"bv.log");  // a second instance, before it finds the first
    second.WriteLine(L"second B");
    first.WriteLine(L"first C");
    EXPECT_EQ(HostBytes("bv.log"),
              "07/14/26 16:05:09: first A\r\n07/14/26 16:05:09: second B\r\n07/14/26 16:05:09: first C\r\n");
}

TEST_F(LogFile, AMessageWithDetailsIsTwoLinesOnlyTheFirstStamped) {
    CBvLogFile log(L"bv.log");
    log.WriteLine(L"The player could not be opened.\r\nCBvScsi_Nt: system error 5");
    log.WriteLine(L"lone\nline feed");
    log.WriteLine(L"");
    EXPECT_EQ(HostBytes("bv.log"),
              "07/14/26 16:05:09: The player could not be opened.\r\n"
              "CBvScsi_Nt: system error 5\r\n"
              "07/14/26 16:05:09: lone\r\n"
              "line feed\r\n"
              "07/14/26 16:05:09: \r\n");
}

// The stamp is the PC's local time as the Windows runtime's %c gives it in the C locale.
TEST(LogFileStamp, MonthDayYearAndTimeOfTheLocalClock) {
    const struct {
        uint64_t afterStartMs;
        int utcOffsetMinutes;
        const char* stamp;
    } cases[] = {
        {0, 0, "01/01/26 00:00:00: "},
        {0, -5 * 60, "12/31/25 19:00:00: "},                       // New York: the year before
        {kJuly14Ms, 120, "07/14/26 18:05:09: "},                   // Berlin in summer
        {kJuly14Ms + 999, 0, "07/14/26 16:05:09: "},               // no fraction of a second
        {(9ull * 365 + 2) * 86400 * 1000 - 1000, 0, "12/31/34 23:59:59: "},
    };
    const fs::path folder = fs::absolute("log_file_stamps");
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const auto& c : cases) {
        sim::ScopedPc pc;
        ASSERT_TRUE(pc.Pc().Files().MapCurrentDirectory(folder.string()));
        pc.Pc().Time().SetUtcOffsetMinutes(c.utcOffsetMinutes);
        pc.Pc().Time().AdvanceMs(c.afterStartMs);
        fs::remove(folder / "stamp.log");
        CBvLogFile(L"stamp.log").WriteLine(L"x");
        std::ifstream in(folder / "stamp.log", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(line, std::string(c.stamp) + "x\r\n") << c.afterStartMs << " ms, UTC offset " << c.utcOffsetMinutes;
    }
    fs::remove_all(folder);
}

// Every language's texts survive: the Japanese module's text for a recovery-mode player, taken
// from the module as the program takes it, is in the file as UTF-8 and nothing else.
TEST_F(LogFile, JapaneseTextIsUtf8WithoutAByteOrderMark) {
    CBvConfigInfo config;
    CBvLanguageModule texts(&config, nullptr, 0x0411);
    ASSERT_EQ(texts.GetStatus(), ERR_OK);
    std::wstring recovery;
    ASSERT_EQ(texts.GetText(103, recovery, true), ERR_OK);
    CBvLogFile log(L"bv.log");
    log.WriteLine(recovery);
    log.WriteLine(L"\u00C4nderung \u00BB\U0001F3B5\u00AB");
    EXPECT_EQ(HostBytes("bv.log"),
              "07/14/26 16:05:09: "
              "\xE3\x83\xAA\xE3\x82\xAB\xE3\x83\x90\xE3\x83\xAA \xE3\x83\xA2\xE3\x83\xBC\xE3\x83\x89\xE3\x81\xAE"
              "\xE3\x83\x97\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\xA4\xE3\x83\xBC\xE3\x81\x8C\xE8\xA6\x8B\xE3\x81\xA4"
              "\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82\xE3\x83\x95\xE3\x82\xA1"
              "\xE3\x83\xBC\xE3\x83\xA0\xE3\x82\xA6\xE3\x82\xA7\xE3\x82\xA2\xE3\x82\x92\xE5\xBE\xA9\xE5\x85\x83"
              "\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82\xE3\x83\x97\xE3\x83\xAC"
              "\xE3\x83\xBC\xE3\x83\xA4\xE3\x83\xBC\xE3\x82\x92\xE5\x8F\x96\xE3\x82\x8A\xE5\xA4\x96\xE3\x81\x95"
              "\xE3\x81\xAA\xE3\x81\x84\xE3\x81\xA7\xE3\x81\x8F\xE3\x81\xA0\xE3\x81\x95\xE3\x81\x84\xE3\x80\x82\r\n"
              "07/14/26 16:05:09: \xC3\x84nderung \xC2\xBB\xF0\x9F\x8E\xB5\xC2\xAB\r\n");
}

// UTF-8 of every length, and what cannot be encoded.
TEST(LogFileText, WideTextAsUtf8) {
    const struct {
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {L"A~", "A~"},
        {L"\u00E9\u07FF", "\xC3\xA9\xDF\xBF"},
        {L"\u0800\u30A2\uFFFF", "\xE0\xA0\x80\xE3\x82\xA2\xEF\xBF\xBF"},
        {std::wstring(1, static_cast<wchar_t>(0xD800)) + L"x", "\xEF\xBF\xBDx"},  // a surrogate alone
        {std::wstring(1, static_cast<wchar_t>(0xDC00)), "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::ToUtf8(c.text), c.utf8);
}

// A log path that leads nowhere disables the log quietly; the program runs on.
TEST_F(LogFile, APathIntoAMissingFolderWritesNothing) {
    for (const wchar_t* path : {L"C:\\No Such Folder\\bv.log", L"missing\\bv.log"}) {
        CBvLogFile log(path);
        EXPECT_EQ(log.GetStatus(), ERR_FILE_OPEN);
        EXPECT_EQ(log.GetOpenError(), platform::kErrorPathNotFound);
        EXPECT_EQ(log.WriteLine(L"lost"), ERR_FILE_OPEN);
    }
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
    EXPECT_FALSE(pc_.Pc().Sweep().Files().Exists("C:\\No Such Folder"));
    EXPECT_EQ(pc_.Pc().Sweep().Files().OpenHandleCount(), 0u);
}

}  // namespace
