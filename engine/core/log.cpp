#include "engine/core/log.h"

#include <cstdio>

namespace vex {
namespace {
// The only process-wide state of the engine: where log lines go. It is not game
// state, and tests swap it through setLogSink.
LogSink& sink() {
  static LogSink s;
  return s;
}
bool& quiet() {
  static bool q = false;
  return q;
}
// The capture of this thread, if one is alive.
thread_local LogCapture* capture = nullptr;
const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void log(LogLevel level, std::string_view message) {
  if (capture) {
    capture->lines.push_back({level, std::string(message)});
    return;
  }
  if (sink()) sink()(level, message);
  if (level == LogLevel::Debug) return;
  if (quiet() && level == LogLevel::Info) return;
  std::fprintf(stderr, "vexwings %s: %.*s\n", levelName(level), static_cast<int>(message.size()),
               message.data());
}

LogSink setLogSink(LogSink s) {
  LogSink old = std::move(sink());
  sink() = std::move(s);
  return old;
}

void setLogQuiet(bool q) { quiet() = q; }

LogCapture::LogCapture() { capture = this; }
LogCapture::~LogCapture() { capture = nullptr; }

void relog(const std::vector<LogLine>& lines) {
  for (const LogLine& line : lines) log(line.level, line.message);
}

}  // namespace vex
