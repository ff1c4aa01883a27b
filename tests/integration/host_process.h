#pragma once
// orvane-host as a child process, started as a shell would start it, its stdout and stderr caught through
// pipes. A test may limit the size of the files it writes (a disk that fills up, without privileges) and
// may signal it while it runs.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace orvane::test {

struct HostRun {
  int status = -1; // the exit status, or -1 when a signal ended the process
  std::string out;
  std::string err;
};

class HostProcess {
public:
  // Starts ORVANE_HOST_EXECUTABLE with `arguments`. With `fileSizeLimit`, writing beyond that many bytes
  // into any file fails (as on a full disk); the pipes are not files, so the messages still arrive.
  explicit HostProcess(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    std::vector<std::string> words{ORVANE_HOST_EXECUTABLE};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words)
      argv.push_back(word.data());
    argv.push_back(nullptr);
    int out[2];
    int err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
      return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls between fork and exec.
      if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0)
        ::_exit(126);
      if (fileSizeLimit) {
        // Ignored, the signal turns into a plain write error (EFBIG), which is what the host must handle.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~HostProcess() {
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  bool Started() const noexcept { return pid_ > 0; }
  void Signal(int signal) const { ::kill(pid_, signal); }
  pid_t Pid() const noexcept { return pid_; }

  // Reads what the process prints until it ends (stdout first: both stay far below a pipe's buffer), then
  // its exit status.
  HostRun Wait() {
    HostRun run;
    if (pid_ <= 0)
      return run;
    run.out = ReadAll(out_);
    run.err = ReadAll(err_);
    int raw = 0;
    while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
    }
    waited_ = true;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
  }

private:
  static std::string ReadAll(int& descriptor) {
    std::string text;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(descriptor, buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        break;
      text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(descriptor);
    descriptor = -1;
    return text;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;
  bool waited_ = false;
};

inline HostRun RunHost(const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt) {
  return HostProcess(arguments, fileSizeLimit).Wait();
}

} // namespace orvane::test
