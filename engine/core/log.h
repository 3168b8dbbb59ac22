#pragma once
// Two tiers of trouble: programmer mistakes assert; recoverable failures are
// logged here once and the game goes on. Tests can capture the log.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

enum class LogLevel { Debug, Info, Warning, Error };

/// Writes one line to stderr (Info and above) and to the capture sink, if any.
void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view m) { log(LogLevel::Info, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }

/// Replaces the capture sink; pass an empty function to stop capturing.
/// Returns the previous sink so callers can restore it.
using LogSink = std::function<void(LogLevel, std::string_view)>;
LogSink setLogSink(LogSink sink);

/// Quiet mode drops Debug and Info lines from stderr (the sink still sees them).
void setLogQuiet(bool quiet);

/// One logged line, as a worker thread keeps it for the game's thread.
struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string message;
};

/// While one lives, what its thread logs is kept in `lines` instead of going
/// out, so that a worker's failures reach the log (and a test's sink) on the
/// game's thread, through relog(). One at a time per thread.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<LogLine> lines;
};

/// Logs kept lines as though they were logged now.
void relog(const std::vector<LogLine>& lines);

}  // namespace vex
