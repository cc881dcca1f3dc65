/*
 * Checks what the log hands to its listeners and what it echoes to stderr at different levels.
 * Echo settings, the stack trace provider and the record of errors already shown belong to the
 * process, not to a test. The echo tests therefore set the level and terminal mode first, capture
 * stderr around the calls, and then turn the echo off and put the level back to All before
 * comparing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/runtime/Debug.h"

using namespace OrlaxEngine;

TEST(Debug, CaptureRecordsExactTextAndType) {
    // Turning the echo off keeps stderr quiet but does not stop the capture from receiving
    // entries.
    Debug::SetEcho(false);
    LogCapture capture;
    Debug::Log("plain");
    Debug::LogWarning("warn");
    Debug::LogError("err");
    // The entry's text is what() of the exception, and its type is Exception rather than Error.
    Debug::LogException(std::runtime_error("boom"));
    Debug::LogAssertion("assert");
    EXPECT_TRUE(capture.Has(LogType::Log, "plain"));
    EXPECT_TRUE(capture.Has(LogType::Warning, "warn"));
    EXPECT_TRUE(capture.Has(LogType::Error, "err"));
    EXPECT_TRUE(capture.Has(LogType::Exception, "boom"));
    EXPECT_TRUE(capture.Has(LogType::Assert, "assert"));
    // Has compares the whole text, so a prefix does not match, and the type has to match as well.
    EXPECT_FALSE(capture.Has(LogType::Log, "plai"));
    EXPECT_FALSE(capture.Has(LogType::Error, "warn"));
    EXPECT_EQ(capture.Count(), 5u);
}

TEST(Debug, ListenersSeeStackTraceAndStopAfterRemoval) {
    Debug::SetEcho(false);
    Debug::SetStackTraceProvider([] { return std::string("at Here()"); });
    std::vector<LogEntry> seen;
    // The listener writes to seen through a reference, so it has to be removed while seen still
    // exists.
    int id = Debug::AddListener([&](const LogEntry& e) { seen.push_back(e); });
    Debug::LogError("first");
    Debug::RemoveListener(id);
    Debug::LogError("second");
    // A null provider takes the stack trace away again, so later tests do not get this one's text.
    Debug::SetStackTraceProvider(nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "first");
    EXPECT_EQ(seen[0].stackTrace, "at Here()");
}

// The echo stream as a user reads it: levels, repeated errors, progress lines.
TEST(Debug, EchoFiltersLevelsCollapsesRepeatedErrorsAndShowsProgress) {
    struct Case {
        const char* name;
        Debug::EchoLevel level;
        bool terminal;
        const char* expected;
    };
    // The first e1 is echoed at once and the next two are held back, even with e2 in between; the
    // flush then reports "2 more times". A status equal to the one before is not shown again. On a
    // terminal the carriage return and clear code let each status overwrite the last, and ending
    // the status adds the newline.
    const Case cases[] = {
        {"all, plain", Debug::EchoLevel::All, false,
         "line\nWarning: careful\nError: e1\nError: e2\nDownloading 1% [1/2]\nDownloading 2% [1/2]\n"
         "Error: e1 [repeated 2 more times]\n"},
        {"warnings", Debug::EchoLevel::Warnings, false,
         "Warning: careful\nError: e1\nError: e2\nError: e1 [repeated 2 more times]\n"},
        {"errors", Debug::EchoLevel::Errors, false,
         "Error: e1\nError: e2\nError: e1 [repeated 2 more times]\n"},
        {"all, terminal", Debug::EchoLevel::All, true,
         "line\nWarning: careful\nError: e1\nError: e2\n\r\033[KDownloading 1% [1/2]\r\033[KDownloading 2% "
         "[1/2]"
         "\nError: e1 [repeated 2 more times]\n"},
    };
    int run = 0;
    for (const Case& c : cases) {
        // Every case logs texts of its own: what the echo has seen stays for the process.
        const std::string tag = std::string("#").append(std::to_string(run++));
        Debug::SetEcho(true);
        Debug::SetEchoLevel(c.level);
        Debug::SetEchoTerminal(c.terminal);
        LogCapture capture;
        // Googletest allows one stderr capture at a time, so this one has to be read back before
        // the next case begins.
        testing::internal::CaptureStderr();
        Debug::Log("line" + tag);
        Debug::LogWarning("careful" + tag);
        Debug::LogError("e1" + tag);
        Debug::LogError("e1" + tag);
        Debug::LogError("e2" + tag);
        Debug::Status("Downloading 1% [1/2]");
        Debug::Status("Downloading 1% [1/2]");
        Debug::Status("Downloading 2% [1/2]");
        Debug::EndStatus();
        Debug::LogError("e1" + tag);
        Debug::FlushRepeats();
        Debug::FlushRepeats();  // counted once
        std::string echoed = testing::internal::GetCapturedStderr();
        Debug::SetEcho(false);
        Debug::SetEchoLevel(Debug::EchoLevel::All);
        // Strips the case's tag, turning "line#0" back into "line", so that the expected texts can
        // be written without it. Every erase shortens the string, so the loop ends.
        for (std::size_t at; (at = echoed.find(tag)) != std::string::npos;) echoed.erase(at, tag.size());
        EXPECT_EQ(echoed, c.expected) << c.name;
        // Three e1 and one e2 make 4: holding back repeats and filtering by level affect only the
        // echo.
        EXPECT_EQ(capture.Count(LogType::Error), 4u) << c.name << ": listeners get every line";
    }
}

// Trace lines show only at the debug level, notices at every level but errors; listeners get
// both as plain lines.
TEST(Debug, TraceAndNoticeLinesShowFromTheirLevelOn) {
    struct Case {
        Debug::EchoLevel level;
        const char* expected;
    };
    // The Warnings row tells a notice from a plain line: the notice still shows there while "line"
    // is dropped.
    const Case cases[] = {
        {Debug::EchoLevel::Debug, "trace\nnotice\nline\nWarning: careful\n"},
        {Debug::EchoLevel::All, "notice\nline\nWarning: careful\n"},
        {Debug::EchoLevel::Warnings, "notice\nWarning: careful\n"},
        {Debug::EchoLevel::Errors, ""},
    };
    for (const Case& c : cases) {
        Debug::SetEcho(true);
        Debug::SetEchoLevel(c.level);
        Debug::SetEchoTerminal(false);
        LogCapture capture;
        testing::internal::CaptureStderr();
        Debug::Trace("trace");
        Debug::Notice("notice");
        Debug::Log("line");
        Debug::LogWarning("careful");
        const std::string echoed = testing::internal::GetCapturedStderr();
        Debug::SetEcho(false);
        Debug::SetEchoLevel(Debug::EchoLevel::All);
        EXPECT_EQ(echoed, c.expected) << static_cast<int>(c.level);
        // The trace, the notice and the plain line make 3; the warning is counted under its own
        // type.
        EXPECT_EQ(capture.Count(LogType::Log), 3u) << "listeners get every line";
    }
}

TEST(Debug, ProgressShowsAtTheDebugLevelToo) {
    Debug::SetEcho(true);
    Debug::SetEchoLevel(Debug::EchoLevel::Debug);
    Debug::SetEchoTerminal(false);
    testing::internal::CaptureStderr();
    Debug::Status("Checking the version (debug level)");
    Debug::EndStatus();
    const std::string echoed = testing::internal::GetCapturedStderr();
    Debug::SetEcho(false);
    Debug::SetEchoLevel(Debug::EchoLevel::All);
    // Exactly one newline is expected: off a terminal the status line is already complete, so
    // ending it adds no blank line.
    EXPECT_EQ(echoed, "Checking the version (debug level)\n");
}
