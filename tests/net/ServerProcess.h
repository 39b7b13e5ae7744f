#pragma once
// The real matchtale-server as a child process for end-to-end tests: started on a free loopback port with
// the given arguments, its "ca file:" and "listening on" lines read (at most 15 s), stopped by signal.
// Without a server in the build (no MT_SERVER_BINARY) nothing starts and port() stays 0.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace test {

class ServerProcess {
 public:
  // `logFile`, when given, receives the server's standard error.
  explicit ServerProcess(std::vector<std::string> args, const std::filesystem::path& logFile = {}) {
#ifdef MT_SERVER_BINARY
    int out[2];
    if (::pipe(out) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      if (!logFile.empty()) {
        std::filesystem::create_directories(logFile.parent_path());
        if (FILE* log = std::fopen(logFile.c_str(), "w")) ::dup2(::fileno(log), STDERR_FILENO);
      }
      std::vector<char*> argv{const_cast<char*>(MT_SERVER_BINARY)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(MT_SERVER_BINARY, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ReadStartLines(out[0]);
    ::close(out[0]);
#else
    (void)args;
    (void)logFile;
#endif
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  // Asks the server to stop, and kills it when it has not stopped within 5 s.
  ~ServerProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    for (int i = 0; i < 500; ++i) {
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill(SIGKILL);
  }
  // Sends `signal` and waits for the process to end.
  void Kill(int signal) {
    if (m_pid <= 0) return;
    ::kill(m_pid, signal);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  int port() const { return m_port; }
  const std::string& caFile() const { return m_caFile; }

 private:
  void ReadStartLines(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (m_port == 0 && std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[512];
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
      for (std::size_t at; (at = text.find('\n')) != std::string::npos; text.erase(0, at + 1)) {
        const std::string line = text.substr(0, at);
        const std::string listening = "listening on 127.0.0.1:";
        if (line.rfind("ca file: ", 0) == 0) m_caFile = line.substr(9);
        if (line.rfind(listening, 0) == 0) m_port = std::stoi(line.substr(listening.size()));
      }
    }
  }

  pid_t m_pid = -1;
  int m_port = 0;
  std::string m_caFile;
};

}  // namespace test
