#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/drives_posix.h"
#include "platform/errors_posix.h"
#include "platform/files.h"
#include "platform/files_posix.h"
#include "platform/text_lines.h"
#include "platform/upper_case.h"

namespace {

// The clock's reading as seconds since 1970, as if it were UTC.
int64_t SecondsOfReading(const std::tm& reading) {
  return DaysFromCivil(reading.tm_year + 1900, reading.tm_mon + 1, reading.tm_mday) * 86400 +
         reading.tm_hour * 3600 + reading.tm_min * 60 + reading.tm_sec;
}

// Seconds east of UTC in force when the first listing began; one offset for
// every file of the run, as a scan on Windows gets it. The local and the UTC
// reading of one moment differ by it.
int64_t ListingUtcOffset() {
  static const int64_t offset = [] {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    return SecondsOfReading(local) - SecondsOfReading(utc);
  }();
  return offset;
}

// Links are never files and never folders, so that a scan cannot loop or
// leave its root; whatever is no plain file or folder is a system entry.
FolderEntry EntryOf(int folder, const char* name, int64_t offset) {
  FolderEntry entry;
  entry.name = name;
  struct stat status;
  if (fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
    entry.attributes = attributeSystem;
    return entry;
  }
  entry.lastWrite =
      InTwoSecondSteps(CivilTimeFromSeconds(static_cast<int64_t>(status.st_mtim.tv_sec) + offset));
  if (S_ISDIR(status.st_mode)) {
    entry.attributes = attributeDirectory;
    return entry;
  }
  if (name[0] == '.') entry.attributes |= attributeHidden;
  if (!S_ISREG(status.st_mode)) entry.attributes |= attributeSystem;
  entry.size = static_cast<uint64_t>(status.st_size);
  return entry;
}

// "." and ".." first, then by upper-cased name, as an NTFS listing comes;
// names equal but for case by their bytes, so the order is always the same.
bool ListsBefore(const FolderEntry& a, const FolderEntry& b) {
  const bool aDots = a.name == "." || a.name == "..";
  const bool bDots = b.name == "." || b.name == "..";
  if (aDots != bDots) return aDots;
  const auto upperLess = [](char x, char y) {
    return static_cast<unsigned char>(UpperLetter(x)) < static_cast<unsigned char>(UpperLetter(y));
  };
  if (std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                   upperLess)) {
    return true;
  }
  if (std::lexicographical_compare(b.name.begin(), b.name.end(), a.name.begin(), a.name.end(),
                                   upperLess)) {
    return false;
  }
  return a.name < b.name;
}

}  // namespace

Status ListOpenFolder(int folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  int64_t offset = ListingUtcOffset();
  // The listing gets a handle of its own: the caller's stays open for the
  // folders below.
  int own = dup(folder);
  DIR* listing = own < 0 ? nullptr : fdopendir(own);
  if (listing == nullptr) {
    int failure = errno;
    if (own >= 0) close(own);
    return SystemFailure(failure);
  }
  int readError = 0;
  for (;;) {
    errno = 0;
    const dirent* found = readdir(listing);
    if (found == nullptr) {
      readError = errno;
      break;
    }
    entries.push_back(EntryOf(folder, found->d_name, offset));
  }
  closedir(listing);
  if (readError != 0) {
    entries.clear();
    return SystemFailure(readError);
  }
  std::sort(entries.begin(), entries.end(), ListsBefore);
  return Status();
}

Status ListFolderEntries(const std::string& folder, std::vector<FolderEntry>& entries) {
  entries.clear();
  std::string host;
  if (Status known = HostPathOrFail(folder, host); !known.ok()) return known;
  int handle = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return SystemFailure(errno);
  Status listed = ListOpenFolder(handle, entries);
  close(handle);
  return listed;
}

bool IsExistingFile(const std::string& path) {
  std::string host = HostPath(path);
  struct stat status;
  if (host.empty() || lstat(host.c_str(), &status) != 0) return false;
  return !(stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode));
}

bool IsExistingFolder(const std::string& path) {
  std::string host = HostPath(path);
  struct stat status;
  return !host.empty() && stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

Status CreateFolderPath(const std::string& path) {
  std::string host;
  if (Status known = HostPathOrFail(path, host); !known.ok()) return known;
  // Only folders below the drive's own folder are made; a drive is never made.
  size_t from = HostBase(path).size();
  int failure = 0;
  for (size_t end = from; end <= host.size(); ++end) {
    if (end < host.size() && host[end] != '/') continue;
    if (end == 0 || end <= from || host[end - 1] == '/') continue;
    if (mkdir(host.substr(0, end).c_str(), 0777) != 0 && errno != EEXIST) failure = errno;
  }
  if (IsExistingFolder(path)) return Status();
  return SystemFailure(failure != 0 ? failure : EEXIST);
}

namespace {

// Opens a file by its host path for reading into file. On failure, when it
// cannot be opened or is no regular file (a fifo or a folder in its place),
// returns a Status with the system's text.
Status OpenRegularHostFile(const std::string& host, int& file) {
  // Not blocking, so that a fifo put in the file's place cannot hang the read;
  // a link in its place is refused, so nothing is read from outside.
  file = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (file < 0) return SystemFailure(errno);
  struct stat status;
  bool known = fstat(file, &status) == 0;
  if (!known || !S_ISREG(status.st_mode)) {
    Status failure = SystemFailure(!known ? errno : S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    close(file);
    file = -1;
    return failure;
  }
  return Status();
}

}  // namespace

Status ReadHostFile(const std::string& host, std::string& bytes) {
  bytes.clear();
  int file = -1;
  if (Status opened = OpenRegularHostFile(host, file); !opened.ok()) return opened;
  char buffer[65536];
  for (;;) {
    ssize_t count = read(file, buffer, sizeof buffer);
    if (count > 0) {
      bytes.append(buffer, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      Status failure = SystemFailure(errno);
      close(file);
      bytes.clear();
      return failure;
    }
    break;
  }
  close(file);
  return Status();
}

Status ReadTextFile(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::string host;
  if (Status known = HostPathOrFail(path, host); !known.ok()) return known;
  std::string bytes;
  if (Status read = ReadHostFile(host, bytes); !read.ok()) return read;
  lines = SplitTextLines(bytes);
  return Status();
}

namespace {

// The folder that holds a new file, flushed so that the file's name is on
// the device too: 0 or the failure's number. A file system that cannot
// flush a folder has nothing of it to flush.
int FlushFolderOf(const std::string& host) {
  size_t slash = host.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  int handle = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return errno;
  int failure = fsync(handle) == 0 || errno == EINVAL || errno == EOPNOTSUPP ? 0 : errno;
  close(handle);
  return failure;
}

}  // namespace

Status WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                     WriteMode mode) {
  std::string host;
  if (Status known = HostPathOrFail(path, host); !known.ok()) return known;
  bool create = mode == WriteMode::Create;
  // A link at the name is refused, dangling or not: the file is made in the
  // folder named, never at the link's target.
  int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | (create ? O_EXCL : O_APPEND);
  int file = open(host.c_str(), flags, 0666);
  if (file < 0) return SystemFailure(errno);
  struct stat status;
  if (fstat(file, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(file);
    return SystemFailure(EINVAL);
  }
  std::string text = JoinTextLines(lines);
  size_t done = 0;
  int failure = 0;
  while (done < text.size() && failure == 0) {
    ssize_t count = write(file, text.data() + done, text.size() - done);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) failure = errno;
    if (count > 0) done += static_cast<size_t>(count);
  }
  // On the device before the run is done with it: a stick may be pulled
  // at the next prompt.
  if (failure == 0 && fsync(file) != 0) failure = errno;
  if (close(file) != 0 && failure == 0) failure = errno;
  if (failure == 0 && create) failure = FlushFolderOf(host);
  if (failure == 0) return Status();
  // A new file that could not be written whole is not left behind half done.
  if (create) unlink(host.c_str());
  return SystemFailure(failure);
}
