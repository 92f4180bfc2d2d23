#pragma once
// POSIX test helper: a body run in a forked child, as another process of the
// same program would run it (a second launcher, a writer to be killed).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace vorn::test {

// Runs `body` in a child process, killed after `seconds`; its exit status,
// or 128 + signal.
inline int InChild(const std::function<int()>& body, unsigned seconds = 20) {
  pid_t pid = fork();
  if (pid == 0) {
    alarm(seconds);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vorn::test
