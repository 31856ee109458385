#include "tests/e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

std::string Program() {
  std::string program = EnvOr("TWINFOLD_E2E_PROGRAM", "");
  if (program.empty()) throw std::runtime_error("TWINFOLD_E2E_PROGRAM is not set");
  return program;
}

std::vector<std::string> Environment(Sandbox& box) {
  std::vector<std::string> env = {
      "PATH=" + EnvOr("PATH", "/usr/bin:/bin"),
      "HOME=" + (box.root / "home").string(),
      "XDG_DATA_HOME=" + (box.root / "xdg").string(),
      "TZ=" + box.timeZone,
      "LANG=C",
      "LC_ALL=C",
      "TERM=xterm",
  };
  // Keep the sanitizers' settings of the test run.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  for (char letter : box.drives) {
    env.push_back(std::string("TWINFOLD_DRIVE_") + letter + "=" +
                  (box.root / (std::string("drive_") + letter)).string());
  }
  env.push_back("TWINFOLD_DOCUMENTS=" + box.Documents().string());
  return env;
}

std::vector<std::string> CommandOf(const std::vector<std::string>& args,
                                   const std::string& program = {}) {
  std::vector<std::string> command = {program.empty() ? Program() : program};
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

[[noreturn]] void Exec(std::vector<std::string> command, std::vector<std::string> env) {
  auto argv = Pointers(command);
  auto envp = Pointers(env);
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

int WaitStatus(pid_t pid, bool& timedOut, std::chrono::steady_clock::time_point deadline) {
  int status = 0;
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      timedOut = true;
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void DropCarriageReturns(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  text.swap(out);
}

}  // namespace

bool OnWine() {
  return !EnvOr("TWINFOLD_E2E_WINE", "").empty();
}

Sandbox::Sandbox() {
  std::string pattern = (fs::temp_directory_path() / "twinfold-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
  fs::create_directories(root / "home");
  fs::create_directories(root / "xdg");
  Drive('C');
}

Sandbox::~Sandbox() {
  std::error_code ignored;
  // Give back write permission that a test took away, so everything can go.
  for (auto it = fs::recursive_directory_iterator(
           root, fs::directory_options::skip_permission_denied, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(root, ignored);
}

fs::path Sandbox::Drive(char letter) {
  fs::path folder = root / (std::string("drive_") + letter);
  bool known = false;
  for (char mapped : drives) known = known || mapped == letter;
  if (!known) {
    fs::create_directories(folder);
    drives.push_back(letter);
  }
  return folder;
}

fs::path Sandbox::Documents() {
  fs::path folder = Drive('C') / "Users" / "me" / "Documents";
  fs::create_directories(folder);
  return folder;
}

std::string Sandbox::DocumentsText() {
  return "C:\\Users\\me\\Documents";
}

fs::path Sandbox::Trash() {
  return root / "xdg" / "Trash";
}

std::vector<std::string> RunResult::Lines() const {
  std::vector<std::string> lines;
  std::string line;
  for (char c : output) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

RunResult Run(Sandbox& box, const std::vector<std::string>& args, const std::string& input,
              int timeoutSeconds) {
  auto command = CommandOf(args);
  auto env = Environment(box);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    Exec(command, env);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  signal(SIGPIPE, SIG_IGN);
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  size_t written = 0;
  int inFd = in[1];
  if (input.empty()) {
    close(inFd);
    inFd = -1;
  }
  int outFd = out[0], errFd = err[0];
  while (outFd >= 0 || errFd >= 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      break;
    }
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    if (poll(fds, 3, 100) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        (i == 0 ? outFd : errFd) = -1;
      } else {
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<size_t>(n));
      }
    }
    if (inFd >= 0 && fds[2].revents != 0) {
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == input.size()) {
        close(inFd);
        inFd = -1;
      }
    }
  }
  for (int fd : {inFd, outFd, errFd}) {
    if (fd >= 0) close(fd);
  }
  result.status = WaitStatus(pid, result.timedOut, deadline);
  DropCarriageReturns(result.output);
  return result;
}

RunResult RunInTerminal(Sandbox& box, const std::vector<std::string>& args,
                        const std::vector<std::string>& keys, int rows, int timeoutSeconds,
                        const std::string& program) {
  auto command = CommandOf(args, program);
  auto env = Environment(box);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  if (pid == 0) Exec(command, env);

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  auto readFor = [&](std::chrono::milliseconds span) {
    auto until = std::chrono::steady_clock::now() + span;
    while (master >= 0 && std::chrono::steady_clock::now() < until) {
      pollfd fd{master, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) {
        close(master);
        master = -1;
      } else {
        result.output.append(buffer, static_cast<size_t>(n));
      }
    }
  };
  readFor(std::chrono::milliseconds(OnWine() ? 1500 : 300));
  for (const auto& chunk : keys) {
    if (master < 0) break;
    if (write(master, chunk.data(), chunk.size()) < 0) break;
    readFor(std::chrono::milliseconds(OnWine() ? 600 : 200));
  }
  while (master >= 0 && std::chrono::steady_clock::now() < deadline) {
    readFor(std::chrono::milliseconds(100));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      readFor(std::chrono::milliseconds(50));
      if (master >= 0) close(master);
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return result;
    }
  }
  if (master >= 0) close(master);
  result.status = WaitStatus(pid, result.timedOut, deadline);
  return result;
}

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetModified(const fs::path& path, int64_t seconds) {
  timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + path.string());
  }
}

int64_t Modified(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
  return info.st_mtim.tv_sec;
}

std::vector<std::string> FileLines(const fs::path& path) {
  std::string text = ReadFile(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace e2e
