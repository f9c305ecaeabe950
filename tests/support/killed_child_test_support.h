#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

// A child process that writes reports to its parent through a pipe until
// the parent kills it. The child runs `body(reportFd)`, which must not
// return (it ends with _exit or the kill).
class KilledChild {
 public:
  template <typename Body>
  explicit KilledChild(Body body) {
    int fds[2];
    if (pipe(fds) != 0) {
      ADD_FAILURE() << "no pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      // A child that outlives its parent (a crashed or timed-out test)
      // would go on writing until the disk is full.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() == 1) _exit(98);
      close(fds[0]);
      body(fds[1]);
      _exit(99);
    }
    close(fds[1]);
    reports_ = fds[0];
    if (pid_ < 0) ADD_FAILURE() << "no fork";
  }
  ~KilledChild() {
    if (pid_ > 0 && !waited_) Kill();
    if (reports_ >= 0) close(reports_);
  }
  KilledChild(const KilledChild&) = delete;
  KilledChild& operator=(const KilledChild&) = delete;

  // The read end of the pipe.
  int Reports() const { return reports_; }
  // Sends SIGKILL and waits; false when the child had ended on its own.
  bool Kill() {
    if (pid_ <= 0) return false;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    waited_ = true;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return WIFSIGNALED(status);
  }
  // The exit status when the child ended on its own, else -1.
  int ExitStatus() const { return exitStatus_; }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
  bool waited_ = false;
  int exitStatus_ = -1;
};
