// velmo-accounts: see account_tool.h for its commands.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "tools/account_tool/account_tool.h"

namespace {

// A line from the terminal without echo.
std::string AskPassword(const char* prompt) {
  std::fprintf(stderr, "%s", prompt);
  termios old{};
  // False when the input is a pipe or a file, or when its settings cannot be read; the line is
  // then read with no terminal setting touched.
  const bool tty = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &old) == 0;
  if (tty) {
    termios quiet = old;
    // Only echo goes off; line editing stays, so getline still gets the whole line at Enter.
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &old);
  // The Enter that ended the line was not echoed, so later messages need this line break.
  std::fprintf(stderr, "\n");
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return velmo::accounts::RunAccountTool(args, {std::cin, stdout, stderr, AskPassword, ::isatty(STDIN_FILENO) == 1});
}
