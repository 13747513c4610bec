#pragma once
// The window system's connection as a program's start makes it.  Qt ends a
// program whose display it cannot open with an abort (and a core dump where
// cores are kept) after lines of its own; a program of ours instead says in
// one line which display it could not open and ends with status 1, as the
// command-line tools end on what they cannot open.
//
// Made before the QApplication and ended once it stands: meanwhile the
// toolkit's messages are held back, and so is what the libraries under it
// write to the error stream themselves (an X server's reason for refusing
// the connection); a fatal message prints only
//   "<program>: cannot open the display :999"
// and ends the process with status 1.  At the end what the libraries wrote
// goes out, the messages held are handed to the handler that was there
// before, and it is put back.
namespace velmo {

class StartupDisplayGuard {
 public:
  explicit StartupDisplayGuard(const char* program);
  ~StartupDisplayGuard();
  StartupDisplayGuard(const StartupDisplayGuard&) = delete;
  StartupDisplayGuard& operator=(const StartupDisplayGuard&) = delete;
};

}  // namespace velmo
