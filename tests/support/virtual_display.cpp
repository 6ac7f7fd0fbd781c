/*
 * Starts Xvfb in a forked child and learns its display number through a pipe; the destructor
 * terminates the child and reaps it.
 */
#include "support/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

VirtualDisplay::VirtualDisplay() {
  int ready[2];
  if (pipe(ready) != 0) return;
  const pid_t pid = fork();
  // In the child, output is silenced and exec replaces the process; it exits with 127 if Xvfb
  // cannot be run.
  if (pid == 0) {
    close(ready[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 1);
    dup2(quiet, 2);
    // Xvfb picks a free display and writes its number on `ready` once it serves.
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent closes its write end, so the read sees end-of-file instead of blocking if the child
  // dies without writing.
  close(ready[1]);
  if (pid < 0) {
    close(ready[0]);
    return;
  }
  pid_ = pid;
  std::string number;
  char c;
  while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
  close(ready[0]);
  // If Xvfb wrote nothing, name_ stays empty, but pid_ is already set, so the destructor still
  // reaps the child.
  if (!number.empty()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace kv::test
