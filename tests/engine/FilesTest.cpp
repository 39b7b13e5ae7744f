// The atomic file writes: a temporary name of their own, and the folder synced after the rename so the
// new name survives a power cut. fsync is watched by standing in for it in this test program (the call
// goes on to the C library's own).
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"

namespace {

struct SyncRecord {
  std::string path;
  bool isFolder = false;
  std::string targetContent;  // the watched file's content when the sync happened
};

// Guards the three variables below together, since fsync may be called from whatever thread is
// writing.
std::mutex g_mutex;
bool g_watching = false;
std::filesystem::path g_target;
std::vector<SyncRecord> g_syncs;

// A missing file gives a marker text instead of an error, so a sync can be recorded before the
// target exists.
std::string Read(const std::filesystem::path& p) { return engine::Files::ReadFile(p).value_or("(missing)"); }

}  // namespace

// With C linkage and the same name, this definition takes the place of the C library's for calls
// from this program. It records a call only while a test is watching, and passes the real result
// back either way.
extern "C" int fsync(int fd) {
  {
    std::lock_guard lock(g_mutex);
    if (g_watching) {
      char buffer[4096];
      const std::string link = "/proc/self/fd/" + std::to_string(fd);
      // readlink adds no terminating zero, so the string is built from the returned length; a
      // failure leaves the path empty.
      const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer - 1);
      struct stat st {};
      ::fstat(fd, &st);
      // Reading the target by name at this moment shows whether the rename has happened: old
      // content before it, new content after.
      g_syncs.push_back({n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string(), S_ISDIR(st.st_mode),
                         Read(g_target)});
    }
  }
  using Fsync = int (*)(int);
  // RTLD_NEXT skips this definition; finding it again would make the call recurse without end. The
  // static keeps the lookup to one time.
  static const Fsync real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetConsoleOutput(false);
    dir = std::filesystem::temp_directory_path() / ("mt-files-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The recorded paths have their symbolic links resolved, so the folder must be too or the
    // comparison could fail. The folder has to exist first, as canonical fails on a missing path.
    dir = std::filesystem::canonical(dir);
  }
  void TearDown() override {
    Watch(false, {});
    std::filesystem::remove_all(dir);
  }
  // Also drops earlier records, so a test sees only the syncs made after its latest call.
  void Watch(bool on, const std::filesystem::path& target) {
    std::lock_guard lock(g_mutex);
    g_watching = on;
    g_target = target;
    g_syncs.clear();
  }
  std::vector<SyncRecord> Syncs() {
    std::lock_guard lock(g_mutex);
    return g_syncs;
  }
  std::filesystem::path dir;
};

TEST_F(FilesTest, TheFolderIsSyncedAfterTheNewFileTookItsName) {
  const auto file = dir / "prefs.json";
  ASSERT_TRUE(engine::Files::WriteFileAtomic(file, "old"));
  Watch(true, file);
  ASSERT_TRUE(engine::Files::WriteFileAtomic(file, "new"));
  const auto syncs = Syncs();
  // Only the first and last syncs are examined, which leaves room for others between them.
  ASSERT_GE(syncs.size(), 2u);
  EXPECT_FALSE(syncs.front().isFolder);  // the data first, under its temporary name
  EXPECT_EQ(syncs.front().targetContent, "old");
  EXPECT_TRUE(syncs.back().isFolder);
  EXPECT_EQ(syncs.back().path, dir.string());
  EXPECT_EQ(syncs.back().targetContent, "new");  // after the rename
}

TEST_F(FilesTest, TheTemporaryNameIsNeverAFileThatIsThere) {
  const auto file = dir / "save.json";
  // Occupies the most obvious temporary name, which the writes must then leave alone.
  std::ofstream(dir / "save.json.tmp") << "a file of its own";
  ASSERT_TRUE(engine::Files::WriteFileAtomic(file, "data"));
  ASSERT_TRUE(engine::Files::WriteFileAtomic(file, "data 2"));
  EXPECT_EQ(Read(file), "data 2");
  EXPECT_EQ(Read(dir / "save.json.tmp"), "a file of its own");
  std::size_t count = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) count += e.is_regular_file();
  // The saved file and the neighbour: no temporary file stays behind after two writes.
  EXPECT_EQ(count, 2u);
}

TEST_F(FilesTest, MoveIntoPlaceReplacesAndSyncsOrFails) {
  std::ofstream(dir / "a.part") << "fresh";
  std::ofstream(dir / "a") << "stale";
  Watch(true, dir / "a");
  ASSERT_TRUE(engine::Files::MoveIntoPlace(dir / "a.part", dir / "a"));
  EXPECT_EQ(Read(dir / "a"), "fresh");
  const auto syncs = Syncs();
  ASSERT_FALSE(syncs.empty());
  EXPECT_TRUE(syncs.back().isFolder);
  EXPECT_EQ(syncs.back().targetContent, "fresh");
  // A move that fails must leave the existing target as it was.
  EXPECT_FALSE(engine::Files::MoveIntoPlace(dir / "missing", dir / "a"));
  EXPECT_EQ(Read(dir / "a"), "fresh");
}

}  // namespace
