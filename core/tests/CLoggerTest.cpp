/*
 * Checks which text and log level the logging facade produces, and how a small text file in the
 * working folder selects the logger behind it. The fixture gives a test its own folder and resets
 * the facade, so the first log call after that makes the choice from whatever WriteDi has put
 * there. LogCapture then collects what reaches the console. A test that wants to change an already
 * chosen logger has to call Reset first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "core/logging/CLogger.h"
#include "core/logging/EmptyLogger.h"
#include "core/reflection/Format.h"
#include "engine/runtime/Debug.h"
#include "fixedmath/FFactor.h"
#include "fixedmath/FRandom.h"

using Framework::Value;
using Framework::ValueArray;
using Framework::Log::CLogger;
using Framework::Log::e_LogLevel;
using OrlaxEngine::Debug;
using OrlaxEngine::LogCapture;
using OrlaxEngine::LogType;

namespace coretest {

using Lines = std::vector<std::string>;

// Runs in a scratch working folder so "DI/Logger.txt" can be written; puts everything back.
class CLoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_previous = std::filesystem::current_path();
        // The test name is part of the folder name, so tests of one run don't read one another's
        // logger file.
        m_dir = std::filesystem::temp_directory_path() /
                ("core_logger_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "DI");
        std::filesystem::current_path(m_dir);
        // Drops a logger chosen by earlier code; the next call then looks for the file under the
        // scratch folder.
        CLogger::Reset();
    }
    void TearDown() override {
        // Leaves the scratch folder before deleting it, since some platforms refuse to remove a
        // working directory in use.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_dir);
        CLogger::Reset();
        Debug::SetStackTraceProvider(nullptr);
    }
    void WriteDi(const std::string& text) {
        std::ofstream(m_dir / "DI" / "Logger.txt", std::ios::binary) << text;
    }

    std::filesystem::path m_previous, m_dir;
};

// Five calls give four errors, as a true condition logs nothing. Without a message the stack trace
// is added; with one it is not. "x={0}" with 5 becomes "x=5", without arguments it stays as
// written, and "x={1}" with a single argument can't be formatted, so only the bare prefix is
// logged.
TEST_F(CLoggerTest, AssertTexts) {
    Debug::SetStackTraceProvider([] { return std::string("TRACE"); });
    LogCapture log;
    CLogger::Assert(true);
    CLogger::Assert(false);
    CLogger::Assert(false, "x={0}", ValueArray{5});
    CLogger::Assert(false, "x={0}");
    CLogger::Assert(false, "x={1}", ValueArray{5});
    EXPECT_EQ(log.Texts(LogType::Error),
              (Lines{"Assert failed!  no assert detail, stacktrace is :TRACE", "Assert failed! x=5",
                     "Assert failed! x={0}", "Assert failed!"}));
    EXPECT_EQ(log.Count(), 4u);
}

TEST_F(CLoggerTest, LevelsAndFormats) {
    LogCapture log;
    CLogger::Log(e_LogLevel::Normal, nullptr, "n");
    CLogger::Log(e_LogLevel::Warning, nullptr, 2);
    CLogger::Log(e_LogLevel::Error, nullptr, Value());
    CLogger::Log(e_LogLevel::Exception, nullptr, "not an exception");
    CLogger::LogFormat(e_LogLevel::Exception, nullptr, "{0}", ValueArray{1});
    CLogger::LogFormat(e_LogLevel::Warning, nullptr, "w{0}{1}", ValueArray{1, 2.5});
    CLogger::Log("p{1}{0}", std::vector<std::string>{"a", "b"});
    CLogger::Log(42);
    CLogger::LogWarning(std::string("warn"));
    try {
        // Really thrown, because std::current_exception is null outside a handler.
        throw std::runtime_error("boom");
    } catch (const std::exception& e) {
        CLogger::Log(e_LogLevel::Exception, nullptr, std::current_exception());
        CLogger::LogException(e);
    }
    const auto lines = log.Lines();
    Lines seen;
    for (const auto& l : lines) seen.push_back(std::string(OrlaxEngine::LogTypeName(l.type)) + ":" + l.text);
    EXPECT_EQ(seen, (Lines{"Log:n", "Warning:2", "Error:Null", "Warning:w12.5", "Log:pba", "Log:42",
                           "Warning:warn", "Exception:boom", "Exception:boom"}));
    // Unlike Assert, LogFormat lets the format error reach its caller.
    EXPECT_THROW(CLogger::LogFormat(e_LogLevel::Normal, nullptr, "{3}", ValueArray{}),
                 Framework::FormatException);
}

TEST_F(CLoggerTest, EmptyLoggerNamedInDiFileSilencesTheFacade) {
    WriteDi("Framework.Log.EmptyLogger");
    LogCapture log;
    CLogger::Log("a");
    CLogger::LogError("b");
    CLogger::LogWarning(Value(1), nullptr);
    CLogger::Assert(false);
    CLogger::LogFormat(e_LogLevel::Error, nullptr, "{0}", ValueArray{1});
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_NE(dynamic_cast<Framework::Log::EmptyLogger*>(&CLogger::CheckInstance()), nullptr);
}

// A failed choice is not remembered. The trailing newline makes the name unknown, so both calls
// throw; once the file holds a known name, the next call succeeds without a Reset.
TEST_F(CLoggerTest, UnknownClassFailsEveryCallUntilItCanBeMade) {
    WriteDi("Framework.Log.EmptyLogger\n");  // the text is not trimmed
    EXPECT_THROW(CLogger::Log("a"), std::runtime_error);
    EXPECT_THROW(CLogger::Log("a"), std::runtime_error);
    WriteDi("Framework.Log.OrlaxLogger");
    LogCapture log;
    CLogger::Log("a");
    EXPECT_TRUE(log.Has(LogType::Log, "a"));
}

// The fixed-point library's two diagnostics go through the facade: the default logger reports
// them as errors, a silencing logger silences them too.
TEST_F(CLoggerTest, FixedPointDiagnosticsGoThroughTheConfiguredLogger) {
    // Triggers both diagnostics in a fixed order: a fraction text with denominator 0, then a
    // random state loaded from only 10 words.
    const auto provoke = [] {
        FIXEDMATH::FFactor f;
        f.Deserialize("1:0");
        const std::vector<uint32_t> tooShort(10, 1u);
        FIXEDMATH::FRandom().Load(tooShort, 0);
    };
    {
        LogCapture log;
        provoke();
        EXPECT_EQ(log.Texts(LogType::Error), (Lines{"Assert failed! FFactor: denominator is zero !",
                                                    "Failed to load random info from array."}));
        EXPECT_EQ(log.Count(), 2u);
    }
    {
        // The block above has already settled on the default logger, so the new file would be
        // ignored without this.
        CLogger::Reset();
        WriteDi("Framework.Log.EmptyLogger");
        LogCapture log;
        provoke();
        EXPECT_EQ(log.Count(), 0u);
    }
    // A logger that cannot be made: the library's caller still returns, the console has the text.
    CLogger::Reset();
    WriteDi("No.Such.Logger");
    LogCapture log;
    EXPECT_NO_THROW(provoke());
    EXPECT_TRUE(log.Has(LogType::Error, "FFactor: denominator is zero !"));
}

// Counts nothing; it is a separate type so that dynamic_cast can tell it from a plain EmptyLogger.
struct CountingLogger : Framework::Log::EmptyLogger {};

TEST_F(CLoggerTest, RegisteredClassCanBeChosen) {
    CLogger::RegisterLoggerClass("Tests.CountingLogger", [] { return std::make_unique<CountingLogger>(); });
    WriteDi("Tests.CountingLogger");
    EXPECT_NE(dynamic_cast<CountingLogger*>(&CLogger::CheckInstance()), nullptr);
}

}  // namespace coretest
