/*
 * Runs the program, natively or under Wine, inside a temporary Sandbox and hands back its output
 * and exit status. CommandOf and Environment turn the sandbox into an argument list and an
 * environment, which a forked child passes to execve. Piped runs go from Run through RunInSteps to
 * RunStepsOnce; terminal runs end in RunStepsInTerminal, whose stream ScreenAfter can replay into
 * rows of text. OnWine picks the paths, statuses and waits that differ between the platforms. The
 * remaining helpers mount small test disks and build, read or remove files, partly by folder
 * descriptor so that deep trees need no long path.
 */
#include "tests/e2e/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

// Differs from the 0 and 1 that EndedOnItsOwn accepts, so a sanitizer report cannot pass for an
// ordinary end.
constexpr int sanitizerStatus = 99;

// A variable that is set but empty gives the empty text, not the fallback; callers that need a
// value test for empty themselves.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : fallback;
}

std::string Program() {
  std::string program = EnvOr("TWINFOLD_E2E_PROGRAM", "");
  if (program.empty()) throw std::runtime_error("TWINFOLD_E2E_PROGRAM is not set");
  return program;
}

// Under Wine: the wine command, its prefix (made once per test run) and the
// folder of the Windows builds of the test tools.
std::string WineCommand() {
  return EnvOr("TWINFOLD_E2E_WINE", "");
}

fs::path WinePrefix() {
  std::string prefix = EnvOr("WINEPREFIX", "");
  if (prefix.empty()) throw std::runtime_error("WINEPREFIX is not set");
  return prefix;
}

// The prefix's user, whose profile holds My Documents.
std::string WineUser() {
  for (const auto& entry : fs::directory_iterator(WinePrefix() / "drive_c" / "users")) {
    std::string name = entry.path().filename().string();
    // The first name other than Public wins, in whatever order the folder lists them, so the
    // prefix should hold one user.
    if (name != "Public") return name;
  }
  throw std::runtime_error("the Wine prefix has no user");
}

// Links every entry of the prefix's folder into the test's folder, except the
// one that the test must own; that one is made as a real folder.
void LinkAllBut(const fs::path& from, const fs::path& to, const std::string& owned) {
  fs::create_directories(to);
  for (const auto& entry : fs::directory_iterator(from)) {
    std::string name = entry.path().filename().string();
    // A link under this name would satisfy create_directories below, and the test would then write
    // into the shared prefix.
    if (name == owned) continue;
    fs::create_symlink(entry.path(), to / name);
  }
  if (!owned.empty()) fs::create_directories(to / owned);
}

// Wine will not start on a C: without C:\windows; the test owns the rest,
// down to the user's Documents.
void LinkWineSystem(const fs::path& drive) {
  fs::path system = WinePrefix() / "drive_c";
  std::string user = WineUser();
  // Each call goes one level deeper and leaves one real folder among links: users, then the user's
  // profile, then Documents.
  LinkAllBut(system, drive, "users");
  LinkAllBut(system / "users", drive / "users", user);
  LinkAllBut(system / "users" / user, drive / "users" / user, "Documents");
}

// The prefix's drives become exactly the sandbox's.
void MapWineDrives(Sandbox& box) {
  fs::path devices = WinePrefix() / "dosdevices";
  for (const auto& entry : fs::directory_iterator(devices)) {
    std::string name = entry.path().filename().string();
    // The prefix outlives the sandbox, so letters of an earlier run would still be mapped. Only
    // two-character names such as "e:" are drives; other entries stay. Runs that share a prefix
    // must not overlap, since each one remaps it.
    if (name.size() == 2 && name[1] == ':') fs::remove(entry.path());
  }
  for (char letter : box.drives) {
    // Wine names these links in lower case: 'E' - 'A' + 'a' is 'e', which gives "e:".
    std::string device = std::string(1, static_cast<char>(letter - 'A' + 'a')) + ":";
    fs::create_symlink(box.root / (std::string("drive_") + letter), devices / device);
  }
}

// Under Wine a test tool runs as its Windows build of the same name.
std::string WindowsTool(const std::string& program) {
  fs::path tools = EnvOr("TWINFOLD_E2E_WINE_TOOLS", "");
  if (tools.empty()) throw std::runtime_error("TWINFOLD_E2E_WINE_TOOLS is not set");
  return (tools / fs::path(program).filename()).string() + ".exe";
}

// Wine's console hides and shows the cursor around each cell it draws.
void DropCursorToggles(std::string& text) {
  for (const char* toggle : {"\x1b[?25l", "\x1b[?25h"}) {
    std::string pattern = toggle;
    // The position does not advance after an erase, so a sequence that follows directly is found
    // at the same place.
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at)) {
      text.erase(at, pattern.size());
    }
  }
}

// This is the whole environment of a Wine run, not an addition to the test's own. The drives are
// missing from it because MapWineDrives puts them into the prefix, and box.settings is not applied
// here.
std::vector<std::string> WineEnvironment(Sandbox& box) {
  return {
      "PATH=" + EnvOr("PATH", "/usr/bin:/bin"),
      "HOME=" + (box.root / "home").string(),
      "USER=" + EnvOr("USER", "root"),
      "XDG_DATA_HOME=" + (box.root / "xdg").string(),
      "TZ=" + box.timeZone,
      // Under the C locale Wine shows host names outside ASCII mangled.
      "LANG=C.UTF-8",
      "LC_ALL=C.UTF-8",
      "TERM=xterm",
      "WINEPREFIX=" + WinePrefix().string(),
      "WINEDEBUG=-all",
      "WINEDLLOVERRIDES=winemenubuilder.exe=d",
  };
}

// An empty result means that the child keeps the test's own working folder, since Exec then skips
// chdir.
fs::path WorkingFolder(Sandbox& box) {
  if (!box.workingFolder.empty()) return box.workingFolder;
  return OnWine() ? box.Drive('C') : fs::path();
}

std::vector<std::string> Environment(Sandbox& box) {
  if (OnWine()) return WineEnvironment(box);
  std::vector<std::string> env = {
      "PATH=" + EnvOr("PATH", "/usr/bin:/bin"),
      "HOME=" + (box.root / "home").string(),
      "XDG_DATA_HOME=" + (box.root / "xdg").string(),
      "TZ=" + box.timeZone,
      "LANG=C",
      "LC_ALL=C",
      "TERM=xterm",
  };
  // Keep the sanitizers' settings of the test run; a report ends the program
  // with a status that none of its own ends gives, and the leak check cannot
  // run under a tracer.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    std::string value = EnvOr(name, "");
    if (!box.wrapper.empty() && std::string_view(name) == "ASAN_OPTIONS") {
      value += (value.empty() ? "" : ":") + std::string("detect_leaks=0");
    }
    // Appended last so that it overrides an earlier exitcode. With a wrapper, ASAN_OPTIONS "a=1"
    // becomes "a=1:detect_leaks=0:exitcode=99"; an unset value without a wrapper becomes
    // "exitcode=99".
    env.push_back(std::string(name) + "=" + value + (value.empty() ? "" : ":") +
                  "exitcode=" + std::to_string(sanitizerStatus));
  }

  for (char letter : box.drives) {
    env.push_back(std::string("TWINFOLD_DRIVE_") + letter + "=" +
                  (box.root / (std::string("drive_") + letter)).string());
  }
  env.push_back("TWINFOLD_DOCUMENTS=" + box.Documents().string());
  for (const std::string& setting : box.settings) {
    // The '=' stays in the name, so "AB=1" replaces "AB=..." but leaves "ABC=..." alone. Each
    // setting must contain '=': without one the name would be empty and match every entry.
    // Replacing avoids two entries of one name, of which the program would see just one.
    std::string name = setting.substr(0, setting.find('=') + 1);
    std::erase_if(env, [&](const std::string& known) { return known.starts_with(name); });
    env.push_back(setting);
  }
  return env;
}

// Natively the order is wrapper, program, arguments; under Wine it is the wine command, program,
// arguments, and the wrapper is left out. Under Wine the call also remaps the prefix's drives, so
// it has to come after the test has added its drives and before the fork.
std::vector<std::string> CommandOf(Sandbox& box, const std::vector<std::string>& args,
                                   const std::string& program = {}) {
  std::vector<std::string> command = {program.empty() ? Program() : program};
  if (OnWine()) {
    MapWineDrives(box);
    if (!program.empty()) command[0] = WindowsTool(program);
    command.insert(command.begin(), WineCommand());
  } else {
    command.insert(command.begin(), box.wrapper.begin(), box.wrapper.end());
  }
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The pointers lead into the strings themselves, so texts must stay alive and unchanged while they
// are used. The closing null is what execve takes as the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// For a forked child only. It leaves by _exit, so the copied test process runs no exit handlers
// and flushes no buffers twice. Status 126 means that the folder could not be entered, 127 that
// the program could not be started.
[[noreturn]] void Exec(std::vector<std::string> command, std::vector<std::string> env,
                       const fs::path& folder) {
  // Under Wine the working folder must lie on a drive of the sandbox.
  if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
  auto argv = Pointers(command);
  auto envp = Pointers(env);
  // execve does not search PATH, so the first word of the command has to be a path.
  execve(argv[0], argv.data(), envp.data());
  _exit(127);
}

// Polls because waitpid has no time limit. The process is checked before the clock, so one that
// has already ended gives its real status even after the deadline. The result is -1 for an end by
// signal and for a kill at the deadline, and only the latter sets timedOut.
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

// Only a carriage return directly before a newline goes: "a\r\nb\rc" becomes "a\nb\rc".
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

int StoppedStatus() {
  return OnWine() ? 0 : 1;
}

int SignalledStatus(int signalNumber) {
  return OnWine() ? 0 : 128 + signalNumber;
}

// False for a sanitizer report (99), for a program that could not be started (126, 127) and for a
// death by signal (-1).
bool EndedOnItsOwn(const RunResult& result) {
  return !result.timedOut && (result.status == 0 || result.status == StoppedStatus());
}

Sandbox::Sandbox() {
  // mkdtemp writes the chosen name over the X's in place, so the pattern must be a writable string
  // and root is read from it afterwards.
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
    // Links are passed over because changing permissions follows them, and under Wine they lead
    // into the shared prefix. The change comes before the iterator steps into the folder, so its
    // contents can be listed next.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(root, ignored);
}

// Creates the drive on the first call and merely returns its folder afterwards. The recorded
// letters decide which drives a run gets, so a drive must be asked for before the run starts.
// Letters are expected in upper case.
fs::path Sandbox::Drive(char letter) {
  fs::path folder = root / (std::string("drive_") + letter);
  bool known = false;
  for (char mapped : drives) known = known || mapped == letter;
  if (!known) {
    fs::create_directories(folder);
    // Must happen once and while C: is still empty: making a link fails when its name is already
    // taken.
    if (OnWine() && letter == 'C') LinkWineSystem(folder);
    drives.push_back(letter);
  }
  return folder;
}

fs::path Sandbox::Documents() {
  fs::path folder = OnWine() ? Drive('C') / "users" / WineUser() / "Documents"
                             : Drive('C') / "Users" / "me" / "Documents";
  fs::create_directories(folder);
  return folder;
}

std::string Sandbox::DocumentsText() {
  return OnWine() ? "C:\\users\\" + WineUser() + "\\Documents" : "C:\\Users\\me\\Documents";
}

fs::path Sandbox::Trash() {
  return root / "xdg" / "Trash";
}

FolderPair::FolderPair(const std::string& folder) : name(folder) {
  fs::create_directories(internal);
  fs::create_directories(extra);
}

RunResult FolderPair::Run(const std::string& input) {
  return e2e::Run(box, {"E:\\" + name}, input);
}

// Text after the last newline counts as a line, but a final newline adds no empty one: "a\n\nb\n"
// gives "a", "" and "b".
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

// Runs any Windows command in the prefix with its streams on /dev/null, so the exit status is all
// the caller learns. The drives are not remapped here: the command sees those of the latest
// CommandOf call.
int RunWineProgram(Sandbox& box, const std::vector<std::string>& command, int timeoutSeconds) {
  std::vector<std::string> wine = {WineCommand()};
  wine.insert(wine.end(), command.begin(), command.end());
  auto env = WineEnvironment(box);
  auto folder = WorkingFolder(box);
  pid_t pid = fork();
  if (pid == 0) {
    int nothing = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(nothing, fd);
    close(nothing);
    Exec(wine, env, folder);
  }
  bool timedOut = false;
  return WaitStatus(pid, timedOut,
                    std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds));
}

RunResult Run(Sandbox& box, const std::vector<std::string>& args, const std::string& input,
              int timeoutSeconds, const OutputWatch& watch) {
  // A single step that waits for nothing: the input goes out at the start, and then the program's
  // input is closed.
  return RunInSteps(box, args, {InputStep{{}, {}, input}}, timeoutSeconds, watch);
}

namespace {

// One poll loop both feeds the input and drains the two outputs, so that neither process can block
// for good on a full pipe. It runs until both outputs are closed or the time is up; only then is
// the exit status collected.
RunResult RunStepsOnce(Sandbox& box, const std::vector<std::string>& args,
                       const std::vector<InputStep>& steps, int timeoutSeconds,
                       const OutputWatch& watch) {
  // Built before the fork, so that an exception over a missing variable reaches the test and not
  // the child.
  auto command = CommandOf(box, args);
  auto env = Environment(box);
  auto folder = WorkingFolder(box);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] above all: while it held the writing end of its own
    // input, it would never see that input end.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    Exec(command, env, folder);
  }
  // With the parent's copies of the writing ends closed, a read gives 0 once the program's side
  // has closed them.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // A program may end before it has read all its input. Without this the next write would kill the
  // test process; now it fails and is handled below.
  signal(SIGPIPE, SIG_IGN);
  // Input larger than the pipe then goes out in parts, between reads of the output.
  fcntl(in[1], F_SETFL, O_NONBLOCK);

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // The step being fed, how much of its input is out, and whether its wait is over.
  size_t step = 0, written = 0, searchFrom = 0;
  bool stepBegun = false;
  int inFd = in[1];
  int outFd = out[0], errFd = err[0];
  while (outFd >= 0 || errFd >= 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      break;
    }
    // Works off every step whose text has already come. A step without input runs its action and
    // is done at once; one with input stops the loop until its bytes are written. A text not yet
    // there is looked for again after the next poll, and after the last step the input is closed.
    while (inFd >= 0 && !stepBegun) {
      if (step == steps.size()) {
        close(inFd);
        inFd = -1;
        break;
      }
      const InputStep& next = steps[step];
      size_t found =
          next.waitFor.empty() ? searchFrom : result.output.find(next.waitFor, searchFrom);
      if (found == std::string::npos) break;
      // The next search starts behind this match, so a repeated prompt needs a new showing. Only
      // standard output is searched, not the errors.
      searchFrom = found + next.waitFor.size();
      if (next.action) next.action();
      stepBegun = !next.input.empty();
      if (!stepBegun) ++step;
    }
    bool feeding = inFd >= 0 && stepBegun;
    // poll ignores negative descriptors, so closed streams and an idle input can keep their places
    // in the array.
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {feeding ? inFd : -1, POLLOUT, 0}};
    // The 100 ms limit brings the loop back to the deadline check when the program is silent.
    if (poll(fds, 3, 100) < 0) continue;
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      // Any event counts, not just POLLIN: a hang-up must lead to the read that returns 0 and
      // closes the stream.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(fds[i].fd);
        (i == 0 ? outFd : errFd) = -1;
      } else {
        (i == 0 ? result.output : result.errors).append(buffer, static_cast<size_t>(n));
        if (i == 0 && watch) watch(result.output);
      }
    }
    if (feeding && fds[2].revents != 0) {
      const std::string& input = steps[step].input;
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // The program no longer takes input. The remaining steps are dropped, while its output is
      // still read to the end.
      if (n < 0) {
        close(inFd);
        inFd = -1;
      } else if (written == input.size()) {
        written = 0;
        stepBegun = false;
        ++step;
      }
    }
  }
  // The input is still open here when a step's text never came, which is how a test can keep the
  // program's input open for its whole run.
  for (int fd : {inFd, outFd, errFd}) {
    if (fd >= 0) close(fd);
  }
  result.status = WaitStatus(pid, result.timedOut, deadline);
  // Done last, so waitFor texts and the watch see the output with its carriage returns.
  DropCarriageReturns(result.output);
  return result;
}

}  // namespace

RunResult RunInSteps(Sandbox& box, const std::vector<std::string>& args,
                     std::vector<InputStep> steps, int timeoutSeconds, const OutputWatch& watch) {
  // An action may have changed the sandbox, so a run in which one took place is not repeated. Each
  // action is wrapped to record this, which is why steps is taken by value.
  bool acted = false;
  for (InputStep& step : steps) {
    if (step.action)
      step.action = [&acted, action = step.action] {
        acted = true;
        action();
      };
  }
  RunResult result = RunStepsOnce(box, args, steps, timeoutSeconds, watch);
  // Twinfold.exe writes its first line at once and always ends with status
  // 0: a failure without a word on either stream, before any step acted, is
  // Wine failing to start it, which it does now and then. Tried once more.
  if (OnWine() && !acted && result.output.empty() && result.errors.empty() && !result.timedOut &&
      result.status != 0) {
    result = RunStepsOnce(box, args, steps, timeoutSeconds, watch);
  }
  return result;
}

namespace {

// The bytes the process has read so far, by any call; 0 when unknown.
uint64_t BytesRead(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  uint64_t value = 0;
  while (io >> name >> value) {
    // This counter covers files and terminal alike, so a stop can be placed in the middle of the
    // program's file reading.
    if (name == "rchar:") return value;
  }
  return 0;
}

// Stops the process once it has read `until` bytes in all; false when it
// could not be stopped within a while, so that the test fails on what it
// sees rather than waiting out its time.
bool HoldAfterReading(pid_t pid, uint64_t until, std::chrono::steady_clock::time_point deadline) {
  deadline = std::min(deadline, std::chrono::steady_clock::now() + std::chrono::seconds(20));
  while (BytesRead(pid) < until) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  int status = 0;
  // The signal takes effect in its own time; WUNTRACED makes waitpid return once the process has
  // stopped, so keys typed afterwards find it at rest.
  return kill(pid, SIGSTOP) == 0 && waitpid(pid, &status, WUNTRACED) == pid;
}

// Waits a while for the process to sleep in a read or poll of its input.
void WaitUntilReading(pid_t pid) {
  // System call numbers of x86-64 Linux; other architectures number them differently.
  constexpr long readCall = 0, pollCall = 7, ppollCall = 271;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name stands in parentheses and may itself contain ')' or spaces, so the last ')'
    // is the one to trust. In "12 (a) b) S 1" the state S lies two characters after it.
    size_t close = text.rfind(')');
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    // For a running process the file holds a word instead of a number, and the failed read stores
    // 0, the same as readCall. That is why the state must be checked as well.
    syscall >> call;
    bool sleeping = close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
    if (sleeping && (call == readCall || call == pollCall || call == ppollCall)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Plays the steps on a pseudo-terminal of 80 columns. Both output streams of the program arrive in
// result.output, so errors stays empty. master turns to -1 when the stream closes, and every loop
// tests for that. Carriage returns are kept, because ScreenAfter needs them.
RunResult RunStepsInTerminal(Sandbox& box, const std::vector<std::string>& args,
                             const std::vector<KeysAfter>& steps, int rows, int timeoutSeconds,
                             const std::string& program) {
  auto command = CommandOf(box, args, program);
  auto env = Environment(box);
  auto folder = WorkingFolder(box);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = 80;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) throw std::runtime_error("forkpty failed");
  // forkpty has made the terminal the child's controlling one, so a typed Ctrl+C can become a
  // signal there.
  if (pid == 0) Exec(command, env, folder);

  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  // Reads for the span, or until the stream holds `until` after `from`.
  auto readFor = [&](std::chrono::milliseconds span, const std::string& text = {},
                     size_t from = 0) {
    auto until = std::chrono::steady_clock::now() + span;
    while (master >= 0 && std::chrono::steady_clock::now() < until) {
      if (!text.empty() && result.output.find(text, from) != std::string::npos) return;
      pollfd fd{master, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      char buffer[65536];
      ssize_t n = read(master, buffer, sizeof buffer);
      // On Linux the read fails, rather than giving 0, once the last process has let go of the
      // terminal, so both results mean the end.
      if (n <= 0) {
        close(master);
        master = -1;
      } else {
        result.output.append(buffer, static_cast<size_t>(n));
      }
    }
  };
  // Wine's console takes keys only while the program waits for them and draws
  // slowly: each chunk goes when the screen has been still for a while.
  auto settle = [&](std::chrono::milliseconds pause, const std::string& text, size_t from) {
    if (!OnWine()) return readFor(pause, text, from);
    auto latest = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // No size equals npos, so at least one span is read. The loop ends when a span of 700 ms has
    // added nothing, or after about 20 seconds.
    size_t seen = std::string::npos;
    while (master >= 0 && seen != result.output.size() &&
           std::chrono::steady_clock::now() < latest) {
      seen = result.output.size();
      readFor(std::chrono::milliseconds(700));
    }
  };
  settle(std::chrono::milliseconds(300), {}, 0);
  // Each step's text is looked for after the previous step's, so that a
  // prompt shown again is told from its first showing.
  size_t from = 0;
  uint64_t readBeforeKeys = 0;  // by the program when the last keys were typed
  for (size_t k = 0; k < steps.size(); ++k) {
    const KeysAfter& step = steps[k];
    size_t at = std::string::npos;
    while (master >= 0 && (at = result.output.find(step.after, from)) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
      readFor(std::chrono::milliseconds(50), step.after, from);
    }
    if (master < 0) break;
    if (at != std::string::npos) from = at + step.after.size();
    // The count starts at the previous keys: if 1000 bytes had been read by then and
    // heldAfterReading is 500, the process is stopped at 1500 bytes or shortly after.
    bool held = step.heldAfterReading > 0 &&
                HoldAfterReading(pid, readBeforeKeys + step.heldAfterReading, deadline);
    if (step.atTheWait && !OnWine()) WaitUntilReading(pid);
    // Taken before the write, so the reading of these keys counts towards the next step.
    readBeforeKeys = BytesRead(pid);
    if (write(master, step.keys.data(), step.keys.size()) < 0) break;
    if (held) {
      // The terminal takes typed keys in its own time.
      std::this_thread::sleep_for(std::chrono::milliseconds(step.heldMilliseconds));
      // By now the keys lie in the terminal's queue, so the program finds them as soon as it goes
      // on.
      kill(pid, SIGCONT);
    }
    // A step typed while held follows its text at once.
    bool nextHeld = k + 1 < steps.size() && steps[k + 1].heldAfterReading > 0;
    settle(std::chrono::milliseconds(200), nextHeld ? steps[k + 1].after : std::string(), from);
  }
  // Output has to be drained while waiting: a program blocked on a full terminal would never end.
  while (master >= 0 && std::chrono::steady_clock::now() < deadline) {
    readFor(std::chrono::milliseconds(100));
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      // Picks up what the program wrote just before it ended.
      readFor(std::chrono::milliseconds(50));
      if (master >= 0) close(master);
      result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      if (OnWine()) DropCursorToggles(result.output);
      return result;
    }
  }
  if (master >= 0) close(master);
  result.status = WaitStatus(pid, result.timedOut, deadline);
  if (OnWine()) DropCursorToggles(result.output);
  return result;
}

}  // namespace

RunResult RunInTerminal(Sandbox& box, const std::vector<std::string>& args,
                        const std::vector<std::string>& keys, int rows, int timeoutSeconds,
                        const std::string& program) {
  std::vector<KeysAfter> steps;
  // An empty text is found at once, so these chunks are paced by the pause between steps alone.
  for (const auto& chunk : keys) steps.push_back({"", chunk});
  return RunStepsInTerminal(box, args, steps, rows, timeoutSeconds, program);
}

RunResult RunInTerminal(Sandbox& box, const std::vector<std::string>& args,
                        const std::vector<KeysAfter>& steps, int rows, int timeoutSeconds) {
  return RunStepsInTerminal(box, args, steps, rows, timeoutSeconds, {});
}

namespace {

// The cells of the character that starts at stream[at], as the C library
// counts them in a UTF-8 locale.
int CellsOf(const std::string& stream, size_t at) {
  static const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  if (!utf8) return 1;
  std::mbstate_t state{};
  wchar_t code = 0;
  size_t length = std::mbrtowc(&code, stream.data() + at, stream.size() - at, &state);
  // An invalid or cut-off character gives a huge length (-1 or -2 as size_t), which the test for
  // more than 4 catches; such a byte counts as one cell.
  if (length == 0 || length > 4) return 1;
  int width = wcwidth(code);
  return width < 0 ? 1 : width;
}

// The numbers of a control sequence's parameters; missing ones are 0.
std::vector<int> Parameters(const std::string& text) {
  // Starts with one number, so p[0] exists for the caller: "" gives {0}, "5;" gives {5, 0} and
  // "?25" gives {25}.
  std::vector<int> numbers(1, 0);
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

}  // namespace

// Replays the stream on a grid of cells as a terminal would and returns the rows with the cursor's
// place. Sequences that neither move the cursor nor clear cells are skipped.
TerminalScreen ScreenAfter(const std::string& stream, int rows, int columns) {
  // A cell holds one character, a UTF-8 one with all its bytes.
  std::vector<std::vector<std::string>> cells(static_cast<size_t>(rows),
                                              std::vector<std::string>(columns, " "));
  int x = 0, y = 0, savedX = 0, savedY = 0;
  auto newLine = [&] {
    // Below the last row the screen scrolls: with 3 rows, y goes from 2 to 3, the top row is
    // dropped, a blank one is added and y returns to 2.
    if (++y < rows) return;
    cells.erase(cells.begin());
    cells.emplace_back(columns, " ");
    y = rows - 1;
  };
  auto clamp = [](int value, int low, int high) {
    return value < low ? low : value > high ? high : value;
  };
  for (size_t i = 0; i < stream.size(); ++i) {
    auto c = static_cast<unsigned char>(stream[i]);
    if (c == '\x1b' && i + 1 < stream.size()) {
      char kind = stream[++i];
      if (kind == '7') {
        savedX = x;
        savedY = y;
      } else if (kind == '8') {
        x = savedX;
        y = savedY;
      } else if (kind == ']') {
        // A title: up to BEL or ESC backslash.
        while (i + 1 < stream.size() && stream[i + 1] != '\x07' && stream[i + 1] != '\x1b') ++i;
        // i stands on the title's last byte; BEL takes one more step, ESC backslash two.
        i += stream[i + 1] == '\x1b' ? 2 : 1;
      } else if (kind == '[') {
        size_t end = i + 1;
        while (end < stream.size() && !(stream[end] >= '@' && stream[end] <= '~')) ++end;
        // A sequence cut off by the end of the stream ends the replay.
        if (end == stream.size()) break;
        std::vector<int> p = Parameters(stream.substr(i + 1, end - i - 1));
        // For movements a missing number or 0 means 1. Clearing looks at p[0] itself, where 0 has
        // its own meaning.
        int n = p[0] > 0 ? p[0] : 1;
        switch (stream[end]) {
          case 'H':
          case 'f':
            // The sequence counts from 1 and the grid from 0: "5;10" gives y = 4 and x = 9.
            y = clamp(n - 1, 0, rows - 1);
            x = clamp((p.size() > 1 && p[1] > 0 ? p[1] : 1) - 1, 0, columns - 1);
            break;
          case 'A':
            y = clamp(y - n, 0, rows - 1);
            break;
          case 'B':
            y = clamp(y + n, 0, rows - 1);
            break;
          case 'C':
            x = clamp(x + n, 0, columns - 1);
            break;
          case 'D':
            x = clamp(x - n, 0, columns - 1);
            break;
          case 'G':
            x = clamp(n - 1, 0, columns - 1);
            break;
          case 'J':
            // With 2 the whole screen is cleared; otherwise the cursor's row from x on and all
            // rows below it. The cursor stays where it is.
            for (int row = p[0] == 2 ? 0 : y; row < rows; ++row) {
              for (int column = row == y && p[0] != 2 ? x : 0; column < columns; ++column) {
                cells[static_cast<size_t>(row)][static_cast<size_t>(column)] = " ";
              }
            }
            break;
          case 'K':
            for (int column = x; column < columns; ++column) {
              cells[static_cast<size_t>(y)][static_cast<size_t>(column)] = " ";
            }
            break;
          default:
            break;  // colours, modes, the title stack
        }
        i = end;
      }
      continue;
    }
    if (c == '\r') {
      x = 0;
    } else if (c == '\n') {
      newLine();
    } else if (c == '\b') {
      x = x > 0 ? x - 1 : 0;
    } else if ((c & 0xC0) == 0x80) {
      // The rest of a UTF-8 character goes with its start.
      int last = x > 0 ? x - 1 : 0;
      // After a wide character x - 1 is its second, emptied cell. Joining the row's cells in order
      // still puts the bytes together correctly.
      cells[static_cast<size_t>(y)][static_cast<size_t>(last)] += static_cast<char>(c);
    } else if (c >= ' ' && c != 127) {
      int width = CellsOf(stream, i);
      // A combining mark joins the cell before it, and since x does not move, its remaining bytes
      // land there too.
      if (width == 0) {
        int last = x > 0 ? x - 1 : 0;
        cells[static_cast<size_t>(y)][static_cast<size_t>(last)] += static_cast<char>(c);
        continue;
      }
      // The wrap waits for the next character: 80 characters in 80 columns leave x at 80 on the
      // same row, so a line end after them adds no blank row. A wide character at x = 79 wraps, as
      // 79 + 2 is over 80.
      if (x + width > columns) {
        x = 0;
        newLine();
      }
      cells[static_cast<size_t>(y)][static_cast<size_t>(x)] = std::string(1, static_cast<char>(c));
      // The second cell of a wide character shows nothing of its own.
      if (width == 2) cells[static_cast<size_t>(y)][static_cast<size_t>(x + 1)].clear();
      x += width;
    }
  }
  TerminalScreen screen;
  for (const auto& row : cells) {
    std::string text;
    for (const auto& cell : row) text += cell;
    // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text goes.
    text.erase(text.find_last_not_of(' ') + 1);
    screen.rows.push_back(text);
  }
  screen.cursorRow = y;
  screen.cursorColumn = x;
  return screen;
}

// Keeps each report from its opening word to the end of the line, so anything in front of it is
// dropped. An unfinished last line is not reported.
std::vector<std::string> KeyEchoReports(const std::string& text) {
  std::vector<std::string> reports;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    for (const char* start : {"waiting ", "line ["}) {
      size_t at = line.find(start);
      if (at != std::string::npos) reports.push_back(line.substr(at));
    }
    line.clear();
  }
  return reports;
}

// A refused mount does not throw: mounted stays false and failure holds the system's reason.
TmpfsStick::TmpfsStick(const fs::path& folder) : path(folder) {
  mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
  if (!mounted) failure = std::strerror(errno);
}

TmpfsStick::~TmpfsStick() {
  // Detaching works even while a process still has something open on the disk.
  if (mounted) umount2(path.c_str(), MNT_DETACH);
}

void TmpfsStick::FillAllButAPage() const {
  fs::path filler = path / "filler.bin";
  std::ofstream out(filler, std::ios::binary);
  const std::string page(4096, 'f');
  // The flush in every round sends the page to the disk at once; left in the buffer, the lack of
  // room would show too late. At least one page must fit, as the file is shortened by one
  // afterwards.
  while (out.write(page.data(), static_cast<std::streamsize>(page.size())) && out.flush()) {
  }
  out.close();
  fs::resize_file(filler, fs::file_size(filler) - page.size());
}

bool TmpfsStick::Protect() {
  // A remount changes the mounted disk in place: its files stay, and later writes to it fail.
  if (mount("tmpfs", path.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0) return true;
  failure = std::strerror(errno);
  return false;
}

int Shell(const std::string& script, const std::vector<std::string>& args) {
  // The "sh" after the script fills $0, so args begin at $1 and paths with spaces survive as long
  // as the script quotes them.
  std::vector<std::string> command = {"/bin/sh", "-c", script, "sh"};
  command.insert(command.end(), args.begin(), args.end());
  pid_t pid = fork();
  if (pid == 0) {
    int nothing = open("/dev/null", O_RDWR);
    for (int stream : {0, 1, 2}) dup2(nothing, stream);
    // A daemon it starts (a FUSE mount) must not hold the pipes of a run.
    close_range(3, ~0u, 0);
    std::vector<char*> argv;
    for (std::string& part : command) argv.push_back(part.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A mounted folder lies on another device than its parent. The result is also false when either of
// the two cannot be examined.
bool IsMountPoint(const fs::path& folder) {
  struct stat at {
  }, above{};
  return stat(folder.c_str(), &at) == 0 && stat(folder.parent_path().c_str(), &above) == 0 &&
         at.st_dev != above.st_dev;
}

Ext4Disk::Ext4Disk(const fs::path& folder, const fs::path& image) : path(folder) {
  if (geteuid() != 0) {
    failure = "mounting a disk image needs root";
    return;
  }
  // The chain stops at its first failure, so one status covers all three commands. truncate makes
  // a sparse file, which takes up little of its 256 MB at first, and -F lets mkfs accept a plain
  // file.
  mounted =
      Shell("truncate -s 256M \"$1\" && mkfs.ext4 -q -F \"$1\" && mount -o loop \"$1\" \"$2\"",
            {image.string(), path.string()}) == 0;
  if (!mounted) failure = "no ext4 image can be made and mounted here (mkfs.ext4, loop devices)";
}

Ext4Disk::~Ext4Disk() {
  if (mounted) umount2(path.c_str(), MNT_DETACH);
}

CutDisk::CutDisk(const fs::path& folder, const fs::path& backing, int answerMs,
                 const fs::path& namesLog)
    : path(folder), backing(backing) {
  const std::string tool = TWINFOLD_CUT_FS;
  if (tool.empty()) {
    failure = "the tests' FUSE file system is not built (libfuse3-dev)";
    return;
  }
  if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0) {
    failure = "a FUSE mount needs root and /dev/fuse";
    return;
  }
  fs::create_directories(backing);
  pid_t pid = fork();
  if (pid == 0) {
    int nothing = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(nothing, fd);
    const std::string answer = "--answer-ms=" + std::to_string(answerMs);
    const std::string log = "--names-log=" + namesLog.string();
    if (namesLog.empty()) {
      execl(tool.c_str(), tool.c_str(), backing.c_str(), path.c_str(), answer.c_str(), "-f",
            nullptr);
    } else {
      execl(tool.c_str(), tool.c_str(), backing.c_str(), path.c_str(), answer.c_str(), log.c_str(),
            "-f", nullptr);
    }
    _exit(127);
  }
  // The tool runs in the foreground (-f), so this stays the file system's own process and the
  // destructor can end it and wait for it.
  daemon = pid;
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The child gives no sign of its own when it is ready, so the mount point is watched for up to
  // 10 seconds.
  while (!mounted && std::chrono::steady_clock::now() < until) {
    mounted = IsMountPoint(path);
    if (!mounted) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!mounted) failure = "the tests' FUSE file system did not mount";
}

CutDisk::~CutDisk() {
  if (mounted) umount2(path.c_str(), MNT_DETACH);
  if (daemon > 0) {
    kill(daemon, SIGTERM);
    waitpid(daemon, nullptr, 0);
  }
}

void CutDisk::Cut() const {
  struct stat ignored {};
  // The look-up of this name is all that matters, so its result is ignored.
  stat((path / ".cut-now").c_str(), &ignored);
}

void WriteFile(const fs::path& path, std::string_view content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void Put(const fs::path& path, std::string_view content, int64_t seconds) {
  WriteFile(path, content);
  // Has to follow the write, which sets the time to the present.
  SetModified(path, seconds);
}

void Put(const fs::path& path, size_t size, int64_t seconds) {
  Put(path, std::string(size, 'x'), seconds);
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
  // Sets the time of a link itself, whereas Modified follows the link to its target.
  if (utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    throw std::runtime_error("cannot set the time of " + path.string());
  }
}

int64_t Modified(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw std::runtime_error("cannot stat " + path.string());
  return info.st_mtim.tv_sec;
}

// A record that cannot be opened gives an empty list, where ReadFile would throw.
std::vector<std::string> TrashRecord(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream text(path, std::ios::binary);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

// Returns the deepest folder's descriptor, which the caller must close, or -1 if a level could not
// be opened. Each level is reached from the one above, so the whole path may be longer than the
// system accepts in one call.
int MakeChain(int folder, int levels, const std::string& level) {
  // The loop closes each level it leaves; the copy keeps the caller's descriptor open.
  folder = dup(folder);
  for (int i = 0; i < levels && folder >= 0; ++i) {
    // An existing folder is welcome, so the result is not checked; openat below decides.
    mkdirat(folder, level.c_str(), 0755);
    int below = openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    close(folder);
    folder = below;
  }
  return folder;
}

void PutAt(int folder, const std::string& name, std::string_view content) {
  int file = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  if (file < 0) throw std::runtime_error("cannot make " + name);
  bool written =
      write(file, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  const struct timespec times[2] = {{baseTime, 0}, {baseTime, 0}};
  written = futimens(file, times) == 0 && written;
  // Closed before the throw, so a failure leaks no descriptor.
  close(file);
  if (!written) throw std::runtime_error("cannot write " + name);
}

void PutAt(int folder, const std::string& name, size_t size) {
  PutAt(folder, name, std::string(size, 'x'));
}

// A file that cannot be opened reads as empty text, without an exception.
std::string ReadAt(int folder, const std::string& name) {
  int file = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW);
  std::string text;
  char buffer[4096];
  for (ssize_t count = 0; file >= 0 && (count = read(file, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(count));
  }
  if (file >= 0) close(file);
  return text;
}

// Holds one folder open at a time, so that no depth runs out of handles: the
// files of a folder go, then its first subfolder's tree, then the folder is
// listed again.
void RemoveBelow(int folder) {
  int current = dup(folder);
  std::vector<std::string> way;  // below folder, down to current
  while (current >= 0) {
    // closedir closes the descriptor it was given, so the listing gets a copy and current stays
    // usable. Copies share one read position, but a folder met again on the way up has been opened
    // anew.
    DIR* listing = fdopendir(dup(current));
    std::string subfolder;
    while (const dirent* entry = listing == nullptr ? nullptr : readdir(listing)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      // A link to a folder is not DT_DIR, so the link itself is removed and its target is left
      // alone.
      if (entry->d_type != DT_DIR) {
        unlinkat(current, name.c_str(), 0);
      } else if (subfolder.empty()) {
        subfolder = name;
      }
    }
    if (listing != nullptr) closedir(listing);
    int next = -1;
    if (!subfolder.empty()) {
      next = openat(current, subfolder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (next >= 0) way.push_back(subfolder);
    }
    // Nothing is left to descend into: step up and remove the folder just emptied. For a/b the way
    // is down to b, up to a removing b, then up to the top removing a. With way empty the top
    // itself is reached; it stays, and next = -1 ends the loop.
    if (next < 0 && !way.empty()) {
      next = openat(current, "..", O_RDONLY | O_DIRECTORY);
      // What cannot go would be met again: the removal stops there.
      if (next >= 0 && unlinkat(next, way.back().c_str(), AT_REMOVEDIR) != 0) {
        close(next);
        next = -1;
      }
      way.pop_back();
    }
    close(current);
    current = next;
  }
}

std::vector<std::string> FileLines(const fs::path& path) {
  std::string text = ReadFile(path);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    // Only "\r\n" ends a line, so a lone newline stays visible in the text: "a\r\nb\nc" gives "a"
    // and "b\nc".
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

// Finds a child of the test process by its parent number in /proc, passing over besides; 0 means
// there is none.
pid_t ProgramChild(pid_t besides) {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    // A process may end between the listing and the read, which leaves the text empty.
    if (close == std::string::npos) continue;
    std::istringstream rest(text.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (parent == getpid() && pid != besides) return pid;
  }
  return 0;
}

}  // namespace e2e
