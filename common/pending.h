// Buffered output that a fatal-signal handler can still write out.
//
// A handler may only use async-signal-safe calls and reach static storage, so
// each open output buffer is listed in one fixed table of atomic pointers
// (the one piece of mutable static state besides the handler's own buffers).
// A buffer never moves while listed and its fill count is published after its
// bytes, so the handler writes only bytes that were really queued.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstddef>

namespace common::detail {

struct PendingOutput {
  std::atomic<int> fd{-1};
  const char* data = nullptr;     // fixed buffer, never reallocated
  std::atomic<size_t> used{0};    // bytes queued and not yet written
};

// False when the table is full (that output is then not written by the handler).
bool list_pending(PendingOutput* p);
void unlist_pending(PendingOutput* p);

// Writes every listed buffer with write(2) only; for the fatal-signal handler.
void write_pending_outputs();

// SIGINT, SIGTERM and SIGHUP, whose handler also writes the listed buffers.
void stop_signal_set(sigset_t* s);

// Holds those signals off while a buffer is written out and its fill count
// reset, so that the handler never writes the same bytes a second time.
class HoldStopSignals {
 public:
  HoldStopSignals();
  ~HoldStopSignals();
  HoldStopSignals(const HoldStopSignals&) = delete;
  HoldStopSignals& operator=(const HoldStopSignals&) = delete;

 private:
  sigset_t old_;
};

}  // namespace common::detail
