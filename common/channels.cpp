/*
 * Maps channel numbers to pairs of stream slots, one for input and one for output. Opening either
 * side first closes both, so a number serves one file at a time. Numbers are checked before the
 * slots are indexed.
 */
#include <string>

#include "common/run.h"

namespace common {

namespace {
void check_unit(int u, std::string_view statement) {
  // Callers index the arrays straight after this check, so they depend on runtime_error not
  // returning.
  if (u < 0 || u > Channels::kMaxChannel)
    runtime_error("invalid channel number " + std::to_string(u), statement, std::to_string(u));
}
}  // namespace

Channels::Channels() {
  for (int u = 0; u <= kMaxChannel; ++u) out_[static_cast<size_t>(u)].set_unit(std::to_string(u));
}

TextIn& Channels::in(int u) {
  check_unit(u, "READ");
  return in_[static_cast<size_t>(u)];
}

TextOut& Channels::out(int u) {
  check_unit(u, "WRITE");
  return out_[static_cast<size_t>(u)];
}

bool Channels::open_in(int u, const std::string& path) {
  // Also does the range check for the indexing below, so a bad number is reported as CLOSE.
  close(u);
  return in_[static_cast<size_t>(u)].open(path);
}

bool Channels::open_out(int u, const std::string& path) {
  close(u);
  return out_[static_cast<size_t>(u)].create(path);
}

void Channels::close(int u) {
  check_unit(u, "CLOSE");
  in_[static_cast<size_t>(u)].close();
  out_[static_cast<size_t>(u)].close();
}

void Channels::flush_all() {
  for (auto& o : out_)
    if (o.is_open()) o.flush();
}

// Every channel is closed even when one of them fails; the first failure is
// reported after the rest are closed.
void Channels::close_all() {
  for (auto& i : in_) i.close();
  bool failed = false;
  // Placeholder, thrown only after a real failure has replaced it.
  StopRun first{"", 0, ""};
  for (auto& o : out_) {
    try {
      o.close();
    } catch (StopRun& s) {
      if (!failed) first = std::move(s);
      failed = true;
    }
  }
  if (failed) throw first;
}

}  // namespace common
