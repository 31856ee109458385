// A FUSE file system for the tests that passes everything through to a
// backing folder, except that what is written into a file stays in memory
// until that file is flushed (fsync or fdatasync): a disk whose power can be
// cut. Names, folders, times and permission bits reach the backing folder at
// once, the way the worst disk may let them through before the data.
//
// Looking up the name /.cut-now cuts the power: everything not flushed is
// lost, and every later operation fails with an I/O error, as on a stick
// pulled out. The lookup returns when the cut is done.
//
// With --answer-ms=N each operation waits N ms before it is answered, and a
// write as long again for each 64 KiB it carries, as a distant network disk
// does. With --names-log=FILE each file made and each name given (create,
// rename, link) is a line of FILE, in the order the requests came.
//
// Usage: cut_fs BACKING MOUNTPOINT [--answer-ms=N] [--names-log=FILE]
//        [FUSE options, -f to stay in front]

#define FUSE_USE_VERSION 31

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr const char* cutName = "/.cut-now";

std::string backing;
bool cut = false;
std::chrono::milliseconds answerTime{0};
FILE* namesLog = nullptr;

void LogName(const char* request, const char* path) {
  if (namesLog == nullptr) return;
  std::fprintf(namesLog, "%s %s\n", request, path);
  std::fflush(namesLog);
}

// Whether the power is cut; every operation waits for its answer first.
bool PowerCut() {
  if (answerTime.count() > 0) std::this_thread::sleep_for(answerTime);
  return cut;
}

// What was written and not flushed, by the backing file's device and inode:
// the file's whole contents as the writer sees them.
std::map<std::pair<dev_t, ino_t>, std::string> pending;

std::string Backing(const char* path) {
  return backing + path;
}

int Errno() {
  return -errno;
}

bool KeyOf(int fd, std::pair<dev_t, ino_t>& key) {
  struct stat status;
  if (fstat(fd, &status) != 0) return false;
  key = {status.st_dev, status.st_ino};
  return true;
}

// The pending contents of the open file, read from the backing file first.
std::string* Pending(int fd) {
  std::pair<dev_t, ino_t> key;
  if (!KeyOf(fd, key)) return nullptr;
  auto found = pending.find(key);
  if (found != pending.end()) return &found->second;
  std::string contents;
  char buffer[65536];
  for (off_t at = 0;;) {
    ssize_t count = pread(fd, buffer, sizeof buffer, at);
    if (count < 0) return nullptr;
    if (count == 0) break;
    contents.append(buffer, static_cast<size_t>(count));
    at += count;
  }
  return &pending.emplace(key, std::move(contents)).first->second;
}

void* Init(fuse_conn_info*, fuse_config* config) {
  // Every lookup of the cut's name reaches this process.
  config->negative_timeout = 0;
  config->use_ino = 1;
  return nullptr;
}

int GetAttr(const char* path, struct stat* status, fuse_file_info*) {
  if (std::strcmp(path, cutName) == 0) {
    cut = true;
    pending.clear();
    return -ENOENT;
  }
  if (PowerCut()) return -EIO;
  if (lstat(Backing(path).c_str(), status) != 0) return Errno();
  auto found = pending.find({status->st_dev, status->st_ino});
  if (found != pending.end()) {
    status->st_size = static_cast<off_t>(found->second.size());
    status->st_blocks = (status->st_size + 511) / 512;
  }
  return 0;
}

int ReadDir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  if (PowerCut()) return -EIO;
  DIR* folder = opendir(Backing(path).c_str());
  if (folder == nullptr) return Errno();
  while (const dirent* entry = readdir(folder)) {
    fill(buffer, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
  }
  closedir(folder);
  return 0;
}

int MakeFolder(const char* path, mode_t mode) {
  if (PowerCut()) return -EIO;
  return mkdir(Backing(path).c_str(), mode) == 0 ? 0 : Errno();
}

int RemoveFolder(const char* path) {
  if (PowerCut()) return -EIO;
  return rmdir(Backing(path).c_str()) == 0 ? 0 : Errno();
}

int Unlink(const char* path) {
  if (PowerCut()) return -EIO;
  struct stat status;
  if (lstat(Backing(path).c_str(), &status) == 0 && status.st_nlink == 1) {
    pending.erase({status.st_dev, status.st_ino});
  }
  return unlink(Backing(path).c_str()) == 0 ? 0 : Errno();
}

int Rename(const char* from, const char* to, unsigned int flags) {
  if (PowerCut()) return -EIO;
  LogName("rename", to);
  return renameat2(AT_FDCWD, Backing(from).c_str(), AT_FDCWD, Backing(to).c_str(), flags) == 0
             ? 0
             : Errno();
}

int Link(const char* from, const char* to) {
  if (PowerCut()) return -EIO;
  LogName("link", to);
  return link(Backing(from).c_str(), Backing(to).c_str()) == 0 ? 0 : Errno();
}

int Symlink(const char* target, const char* path) {
  if (PowerCut()) return -EIO;
  return symlink(target, Backing(path).c_str()) == 0 ? 0 : Errno();
}

int ReadLink(const char* path, char* buffer, size_t size) {
  if (PowerCut()) return -EIO;
  ssize_t count = readlink(Backing(path).c_str(), buffer, size - 1);
  if (count < 0) return Errno();
  buffer[count] = '\0';
  return 0;
}

int Chmod(const char* path, mode_t mode, fuse_file_info*) {
  if (PowerCut()) return -EIO;
  return chmod(Backing(path).c_str(), mode) == 0 ? 0 : Errno();
}

int Chown(const char* path, uid_t user, gid_t group, fuse_file_info*) {
  if (PowerCut()) return -EIO;
  return lchown(Backing(path).c_str(), user, group) == 0 ? 0 : Errno();
}

int SetTimes(const char* path, const struct timespec times[2], fuse_file_info*) {
  if (PowerCut()) return -EIO;
  return utimensat(AT_FDCWD, Backing(path).c_str(), times, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : Errno();
}

int Truncate(const char* path, off_t size, fuse_file_info* file) {
  if (PowerCut()) return -EIO;
  int fd = file != nullptr ? static_cast<int>(file->fh) : open(Backing(path).c_str(), O_RDONLY);
  if (fd < 0) return Errno();
  std::string* contents = Pending(fd);
  if (contents != nullptr) contents->resize(static_cast<size_t>(size));
  if (file == nullptr) close(fd);
  return contents != nullptr ? 0 : -EIO;
}

int Open(const char* path, fuse_file_info* file) {
  if (PowerCut()) return -EIO;
  // Opened for reading and writing whatever was asked: writes stay here.
  int fd = open(Backing(path).c_str(), (file->flags & O_ACCMODE) == O_RDONLY ? O_RDONLY : O_RDWR);
  if (fd < 0) return Errno();
  file->fh = static_cast<uint64_t>(fd);
  if ((file->flags & O_TRUNC) != 0) {
    std::string* contents = Pending(fd);
    if (contents != nullptr) contents->clear();
  }
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* file) {
  if (PowerCut()) return -EIO;
  LogName("create", path);
  int fd = open(Backing(path).c_str(), O_CREAT | O_EXCL | O_RDWR, mode);
  if (fd < 0) return Errno();
  file->fh = static_cast<uint64_t>(fd);
  return 0;
}

int Read(const char*, char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  if (PowerCut()) return -EIO;
  const int fd = static_cast<int>(file->fh);
  std::pair<dev_t, ino_t> key;
  if (KeyOf(fd, key)) {
    auto found = pending.find(key);
    if (found != pending.end()) {
      const std::string& contents = found->second;
      if (static_cast<size_t>(offset) >= contents.size()) return 0;
      size_t count = std::min(size, contents.size() - static_cast<size_t>(offset));
      std::memcpy(buffer, contents.data() + offset, count);
      return static_cast<int>(count);
    }
  }
  ssize_t count = pread(fd, buffer, size, offset);
  return count < 0 ? Errno() : static_cast<int>(count);
}

int Write(const char*, const char* buffer, size_t size, off_t offset, fuse_file_info* file) {
  if (PowerCut()) return -EIO;
  std::this_thread::sleep_for(answerTime * static_cast<int64_t>(size / (64 * 1024)));
  std::string* contents = Pending(static_cast<int>(file->fh));
  if (contents == nullptr) return -EIO;
  const size_t end = static_cast<size_t>(offset) + size;
  if (contents->size() < end) contents->resize(end);
  std::memcpy(contents->data() + offset, buffer, size);
  return static_cast<int>(size);
}

int StatFs(const char* path, struct statvfs* status) {
  if (PowerCut()) return -EIO;
  return statvfs(Backing(path).c_str(), status) == 0 ? 0 : Errno();
}

// What was written reaches the backing file; its times stay those last set.
int Fsync(const char*, int, fuse_file_info* file) {
  if (PowerCut()) return -EIO;
  const int fd = static_cast<int>(file->fh);
  std::pair<dev_t, ino_t> key;
  if (!KeyOf(fd, key)) return Errno();
  auto found = pending.find(key);
  if (found == pending.end()) return 0;
  struct stat before;
  if (fstat(fd, &before) != 0) return Errno();
  const std::string& contents = found->second;
  for (size_t done = 0; done < contents.size();) {
    ssize_t count =
        pwrite(fd, contents.data() + done, contents.size() - done, static_cast<off_t>(done));
    if (count < 0) return Errno();
    done += static_cast<size_t>(count);
  }
  if (ftruncate(fd, static_cast<off_t>(contents.size())) != 0) return Errno();
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  if (futimens(fd, times) != 0) return Errno();
  pending.erase(found);
  return 0;
}

int FsyncFolder(const char*, int, fuse_file_info*) {
  return PowerCut() ? -EIO : 0;
}

int Release(const char*, fuse_file_info* file) {
  close(static_cast<int>(file->fh));
  return 0;
}

int Access(const char* path, int mode) {
  if (PowerCut()) return -EIO;
  return access(Backing(path).c_str(), mode) == 0 ? 0 : Errno();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s BACKING MOUNTPOINT [--answer-ms=N] [--names-log=FILE] [FUSE options]\n",
                 argv[0]);
    return 2;
  }
  int first = 3;
  constexpr std::string_view answerOption = "--answer-ms=", logOption = "--names-log=";
  for (; first < argc; ++first) {
    const std::string_view option = argv[first];
    if (option.starts_with(answerOption)) {
      answerTime = std::chrono::milliseconds(std::atoi(argv[first] + answerOption.size()));
    } else if (option.starts_with(logOption)) {
      namesLog = std::fopen(argv[first] + logOption.size(), "a");
      if (namesLog == nullptr) {
        std::perror(argv[first]);
        return 2;
      }
    } else {
      break;
    }
  }
  char* real = realpath(argv[1], nullptr);
  if (real == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  backing = real;
  std::free(real);
  fuse_operations operations{};
  operations.init = Init;
  operations.getattr = GetAttr;
  operations.readdir = ReadDir;
  operations.mkdir = MakeFolder;
  operations.rmdir = RemoveFolder;
  operations.unlink = Unlink;
  operations.rename = Rename;
  operations.link = Link;
  operations.symlink = Symlink;
  operations.readlink = ReadLink;
  operations.chmod = Chmod;
  operations.chown = Chown;
  operations.utimens = SetTimes;
  operations.truncate = Truncate;
  operations.open = Open;
  operations.create = Create;
  operations.read = Read;
  operations.write = Write;
  operations.statfs = StatFs;
  operations.fsync = Fsync;
  operations.fsyncdir = FsyncFolder;
  operations.release = Release;
  operations.access = Access;
  // One thread: the pending contents need no lock.
  std::vector<char*> arguments = {argv[0], argv[2], const_cast<char*>("-s")};
  for (int i = first; i < argc; ++i) arguments.push_back(argv[i]);
  return fuse_main(static_cast<int>(arguments.size()), arguments.data(), &operations, nullptr);
}
