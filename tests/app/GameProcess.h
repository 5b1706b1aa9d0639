#pragma once
// The game binary started as a player or a script starts it, for the program-level tests.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace qy::test {

struct GameRun {
  int code = -1;
  std::string out;
  std::string err;  // with captureErr
};

// Runs the game with `args`, feeding `input` to its standard input, with `env` ("NAME=value")
// added to the environment; collects standard output, and standard error with `captureErr`
// (through a file: the log on it could fill a pipe that is only read at the end).
inline GameRun runGame(const std::vector<std::string>& args, const std::string& input,
                       const std::vector<std::string>& env = {}, bool captureErr = false) {
  std::string binary = std::string(QY_TEST_BINARY_DIR) + "/qingyun";
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return {};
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

}  // namespace qy::test
