#pragma once

// End-to-end harness: runs the real program with its drives mapped to fresh
// temporary folders, feeds scripted input, and hands back the output. How the
// program is started and how a drive is mapped lives here alone, so the same
// tests run against the POSIX build and against Twinfold.exe under Wine.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

// True when the suite drives Twinfold.exe under Wine: the drives are links in
// the prefix's dosdevices (C: links the prefix's own folders but users), My
// Documents is C:\users\<user>\Documents, and the trash is the sandbox's.
bool OnWine();

struct Sandbox {
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The host folder behind a drive letter, made and mapped on first use.
  fs::path Drive(char letter);
  // Host folder of My Documents (made on first use) and its drive text.
  fs::path Documents();
  std::string DocumentsText();
  // Host folder of the trash where deleted files go ("files" below it).
  fs::path Trash();

  fs::path root;
  std::vector<char> drives;  // letters mapped so far
  std::string timeZone = "UTC";
  // The host folder the program starts in; empty: the test's own on POSIX,
  // the folder of C: under Wine.
  fs::path workingFolder;
  // More NAME=value settings for the POSIX program, each replacing the
  // harness's own of that name.
  std::vector<std::string> settings;
  // A command that runs the POSIX program (a tracer, say): its absolute path
  // and options, the program's command line follows. The sanitizers' leak
  // check is off under it.
  std::vector<std::string> wrapper;
};

struct RunResult {
  std::string output;  // standard output, CR LF turned into LF
  std::string errors;  // standard error
  int status = -1;     // exit status; -1 when killed or timed out
  bool timedOut = false;
  std::vector<std::string> Lines() const;
};

// Exit statuses: the POSIX program ends a run with 0 at its normal end, 1 at
// every other end and 128 + N after signal N; Twinfold.exe with 0 at each.
// A sanitizer's report ends the program with a status of neither kind.
int StoppedStatus();
int SignalledStatus(int signalNumber);
// The run ended at one of its own ends, normal or not: no crash, no
// sanitizer report, no timeout.
bool EndedOnItsOwn(const RunResult& result);

// Two empty namesakes C:\<name> and E:\<name> in a sandbox of their own.
struct FolderPair {
  explicit FolderPair(const std::string& name = "Docs");
  Sandbox box;
  std::string name;
  fs::path internal = box.Drive('C') / name;
  fs::path extra = box.Drive('E') / name;
  // Runs with E:\<name> as the one argument.
  RunResult Run(const std::string& input);
};

// The process of the program, the child of this test process other than
// besides (a file system's daemon, say); 0 when none runs.
pid_t ProgramChild(pid_t besides = 0);

// Called with the output so far each time more of it arrives.
using OutputWatch = std::function<void(const std::string& output)>;

// Runs the program with the arguments and the input on a pipe.
RunResult Run(Sandbox& box, const std::vector<std::string>& args, const std::string& input,
              int timeoutSeconds = 60, const OutputWatch& watch = {});

// One part of the input: once the output holds waitFor (at once when empty),
// after what the step before it waited for, the action runs and the input is
// fed. Between two steps the test can change the disks under the program.
struct InputStep {
  std::string waitFor;
  std::function<void()> action;
  std::string input;
};

// Runs the program with the input fed step by step; the pipe closes after
// the last step, or when the program ends before a step's text comes.
RunResult RunInSteps(Sandbox& box, const std::vector<std::string>& args,
                     std::vector<InputStep> steps, int timeoutSeconds = 60,
                     const OutputWatch& watch = {});

// Under Wine: runs one of Wine's own Windows programs (cmd, say) on the
// drives of the run under way, beside the program under test, and gives back
// its exit status (-1 when killed or timed out).
int RunWineProgram(Sandbox& box, const std::vector<std::string>& command, int timeoutSeconds = 30);

// Runs the program in a pseudo-terminal of 80 x rows, typing each chunk of
// keys after a pause; the output is the raw terminal stream. A program path
// runs that program in place of the one under test. Under Wine each chunk
// waits until the screen has been still a while, a tool runs as its Windows
// build of the same name, and the cursor's hide and show around each drawn
// cell are left out of the stream.
RunResult RunInTerminal(Sandbox& box, const std::vector<std::string>& args,
                        const std::vector<std::string>& keys, int rows = 40,
                        int timeoutSeconds = 60, const std::string& program = {});

// Keys typed once the terminal stream holds a text after the previous step's
// text (empty: at once), for keys that must wait for a long action to end.
// With heldAfterReading (POSIX) the program is stopped once the text is out
// and it has read that many bytes since the keys of the step before it were
// typed (before the copy that the text announces began), the keys are typed, and it goes on
// after heldMilliseconds, once the terminal has taken them: keys typed for
// certain in the middle of the copy that the text announced, or a copy that
// takes long for certain.
// With atTheWait (POSIX) the keys wait until the program sleeps waiting for
// input: a wait that drops keys typed before it (the closing line) gets them.
struct KeysAfter {
  std::string after;
  std::string keys;
  uint64_t heldAfterReading = 0;
  int heldMilliseconds = 100;
  bool atTheWait = false;
};
RunResult RunInTerminal(Sandbox& box, const std::vector<std::string>& args,
                        const std::vector<KeysAfter>& steps, int rows, int timeoutSeconds);

// The screen of an xterm-like terminal of rows x columns after the stream:
// each row's text without its trailing blanks, and the cursor's cell. Enough
// of the terminal for the program's own sequences: cursor moves, save and
// restore, erasing, scrolling; colours and titles are passed over. A wide
// character (by the C library's wcwidth) takes two cells.
struct TerminalScreen {
  std::vector<std::string> rows;
  int cursorRow = 0;
  int cursorColumn = 0;
};
TerminalScreen ScreenAfter(const std::string& stream, int rows, int columns = 80);

// The reports of the key echo tool (each key, and the line read) in the text
// of a terminal; a key that came while the terminal was in line mode is echoed
// before a report.
std::vector<std::string> KeyEchoReports(const std::string& text);

// A small tmpfs of 64 KiB mounted over a drive's folder for the life of the
// value: a stick that fills up or turns read-only for real. Its folders take
// none of the room and go with it at once. Mounting needs
// root; when it fails, mounted is false and failure says why.
struct TmpfsStick {
  explicit TmpfsStick(const fs::path& folder);
  ~TmpfsStick();
  TmpfsStick(const TmpfsStick&) = delete;
  TmpfsStick& operator=(const TmpfsStick&) = delete;
  // Fills the stick, then frees one page: a file larger than that is cut.
  void FillAllButAPage() const;
  // Mounts it again read-only; false, with failure set, when that fails.
  bool Protect();
  fs::path path;
  bool mounted = false;
  std::string failure;
};

// Runs the shell script with the arguments as $1, $2, ...; its output goes
// nowhere. The script's exit status, -1 when it could not run.
int Shell(const std::string& script, const std::vector<std::string>& args = {});
// True when another file system is mounted on the folder.
bool IsMountPoint(const fs::path& folder);

// A small ext4 disk made in an image and mounted over a drive's folder for
// the life of the value: a local disk file system, whatever the sandbox's
// own disk is. Needs root and mkfs.ext4; when it cannot mount, mounted is
// false and failure says why.
struct Ext4Disk {
  Ext4Disk(const fs::path& folder, const fs::path& image);
  ~Ext4Disk();
  Ext4Disk(const Ext4Disk&) = delete;
  Ext4Disk& operator=(const Ext4Disk&) = delete;
  fs::path path;
  bool mounted = false;
  std::string failure;
};

// The tests' own FUSE file system mounted over a drive's folder for the life
// of the value: it passes everything through to the backing folder, but keeps
// what is written into a file in memory until that file is flushed, so that
// Cut() loses it as a power cut or a pulled stick would; every operation
// after the cut fails. With answerMs each operation waits that long, as on a
// distant network disk. Needs root, /dev/fuse and the tool; when it cannot
// mount, mounted is false and failure says why.
struct CutDisk {
  // With namesLog, each file made and each name given on the disk is a line
  // of that file ("create /Docs/x", "rename /Docs/y", "link /Docs/y").
  CutDisk(const fs::path& folder, const fs::path& backing, int answerMs = 0,
          const fs::path& namesLog = {});
  ~CutDisk();
  CutDisk(const CutDisk&) = delete;
  CutDisk& operator=(const CutDisk&) = delete;
  // Returns once everything not flushed is lost.
  void Cut() const;
  fs::path path, backing;
  bool mounted = false;
  std::string failure;
  int daemon = -1;  // the file system's process
};

// Files.
void WriteFile(const fs::path& path, std::string_view content);
// The last-write time the tests give their files: far from any edge.
constexpr int64_t baseTime = 1600000000;  // 2020-09-13 UTC
// Writes the content, or that many bytes, and sets the last-write time.
void Put(const fs::path& path, std::string_view content, int64_t seconds = baseTime);
void Put(const fs::path& path, size_t size, int64_t seconds = baseTime);
std::string ReadFile(const fs::path& path);
// Last-write time in seconds since 1970-01-01 UTC.
void SetModified(const fs::path& path, int64_t seconds);
int64_t Modified(const fs::path& path);

// The lines of a trash's record of a deleted file (".trashinfo"), which end
// with LF alone; none when there is no such file.
std::vector<std::string> TrashRecord(const fs::path& path);

// Chains of folders too deep for one host path, made and removed level by
// level from open handles.
inline const std::string chainLevel = "level_0123";
// The handle of the deepest folder of a chain of levels below the folder, -1
// when one cannot be made.
int MakeChain(int folder, int levels, const std::string& level = chainLevel);
// A file in the open folder with the tests' last-write time.
void PutAt(int folder, const std::string& name, std::string_view content);
void PutAt(int folder, const std::string& name, size_t size);
// The contents of a file in the open folder; empty when there is none.
std::string ReadAt(int folder, const std::string& name);
// Removes everything below the open folder, however deep.
void RemoveBelow(int folder);

// Lines of a text that the program wrote (CR LF ends expected and removed).
std::vector<std::string> FileLines(const fs::path& path);

}  // namespace e2e
