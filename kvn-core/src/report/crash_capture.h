#pragma once

// When a fatal signal kills the process nothing of the program can run safely any more; the
// capture does the least that still tells the next start: it appends "signal=NN" to the
// running marker of this run, puts the signal's previous action back and returns, so the
// fault happens again under that action.

namespace kvn {

// Hands the open running marker to the capture (closing the one it held) and installs the
// handlers of SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT, once per process. The descriptor
// stays open until a later arming replaces it.
void arm_crash_capture(int marker_fd);

// A run that ends normally did not crash, whatever signal it survived (a SIGABRT or SIGSEGV
// sent from outside only leaves its line): the marker keeps just the start's lines.
void forget_captured_signals() noexcept;

// Lets go of the marker without closing it: a crash already reported (a panic) leaves no
// second trace through the abort that ends it.
void drop_crash_marker() noexcept;

// The handler's line for a signal: "signal=" and two digits (SIGBUS gives "signal=07").
void crash_marker_line(int signal_number, char (&line)[10]) noexcept;

}  // namespace kvn
