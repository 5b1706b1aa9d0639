#pragma once
// The game's programs started as a player, an operator or a script starts them, for the
// program-level tests.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace qy::test {

struct GameRun {
  int code = -1;
  std::string out;
  std::string err;  // with captureErr
};

// Runs the program `name` of the build (qingyun, qy_bot, qingyun-server) with `args`, feeding
// `input` to its standard input, with `env` ("NAME=value") added to the environment; collects
// standard output, and standard error with `captureErr` (through a file: the log on it could
// fill a pipe that is only read at the end).
inline GameRun runProgram(const std::string& name, const std::vector<std::string>& args, const std::string& input,
                          const std::vector<std::string>& env = {}, bool captureErr = false) {
  std::string binary = std::string(QY_TEST_BINARY_DIR) + "/" + name;
  int in[2], out[2];
  // Close-on-exec: a game started beside this one must not hold this one's input open.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  char errName[] = "/tmp/qy-game-err-XXXXXX";
  const int errFd = captureErr ? mkstemp(errName) : -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  if (errFd >= 0) posix_spawn_file_actions_adddup2(&fa, errFd, 2);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  std::vector<char*> argv{binary.data()};
  std::vector<std::string> copy = args;
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(in[0]);
  close(out[1]);
  GameRun r;
  if (rc != 0) {
    if (errFd >= 0) close(errFd), unlink(errName);
    return r;
  }
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  close(in[1]);
  char buf[4096];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (errFd >= 0) {
    lseek(errFd, 0, SEEK_SET);
    while ((n = read(errFd, buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
    close(errFd);
    unlink(errName);
  }
  return r;
}

// The game, as runProgram runs it.
inline GameRun runGame(const std::vector<std::string>& args, const std::string& input,
                       const std::vector<std::string>& env = {}, bool captureErr = false) {
  return runProgram("qingyun", args, input, env, captureErr);
}

// The game binary running beside the test: its script comes line by line through standard
// input (`--script -`), so between lines it waits for as long as the test wants, holding its
// data folder. Ended by closing its input (a normal quit) or by a signal.
class LiveGame {
 public:
  explicit LiveGame(const std::vector<std::string>& args) {
    ::signal(SIGPIPE, SIG_IGN);  // a line sent to a game that has ended must not end the test
    std::string binary = std::string(QY_TEST_BINARY_DIR) + "/qingyun";
    int in[2], out[2];
    // Close-on-exec: a second game started beside this one must not hold its input open, or
    // closing the input would never end it.
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
      close(in[0]), close(in[1]);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::vector<std::string> copy = args;
    std::vector<char*> argv{binary.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, binary.c_str(), &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~LiveGame() {
    if (pid_ > 0) sendSignal(SIGKILL);
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
  }
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // Hands the game script lines.
  void send(const std::string& lines) { (void)!write(in_, lines.data(), lines.size()); }
  // The next line the game prints, waiting at most `seconds`; empty when none came.
  std::string readLine(double seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      if (size_t nl = pending_.find('\n'); nl != std::string::npos) {
        std::string line = pending_.substr(0, nl);
        pending_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return {};
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char buf[4096];
      const ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return {};
      pending_.append(buf, static_cast<size_t>(n));
    }
  }
  // Ends the script (end of input) and waits for the exit code.
  int finish() {
    close(in_);
    in_ = -1;
    return wait();
  }
  // Sends a signal and waits for the end; the exit code as a shell shows it (128 + signal).
  int sendSignal(int sig) {
    ::kill(pid_, sig);
    return wait();
  }

 private:
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string pending_;
};

}  // namespace qy::test
