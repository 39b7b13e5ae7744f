/*
 * Checks the extraction of zip archives into a folder: what is written, what is skipped or
 * refused, and what is reported. The tests write a real archive with MakeZip and start the
 * extraction as a task, then step frames until the task ends, since the work runs on another
 * thread. There are two kinds of failure: a refused entry is logged and makes the result false
 * while the others are still extracted, whereas an unreadable archive or one over its limits
 * faults the whole task. The last test checks the naming rule alone, without an archive.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "foundation/persistence/ZipFileEx.h"
#include "TestSupport.h"

using namespace foundation;
namespace fs = std::filesystem;

namespace {

// Writes an archive whose entries are given as name -> content; a name ending in "/" is a folder.
void MakeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // The ASSERT macros return only from this function, which must therefore be void. After a
  // failure here the calling test still goes on.
  int err = 0;
  // ZIP_TRUNCATE drops an archive already at this path, which the limit cases need because they
  // write to the same path again and again.
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (const auto& [name, content] : entries) {
    if (!name.empty() && name.back() == '/') {
      ASSERT_GE(zip_dir_add(z, name.c_str(), ZIP_FL_ENC_UTF_8), 0) << name;
      continue;
    }
    // The contents stay alive until zip_close, which reads them.
    zip_source_t* src = zip_source_buffer(z, content.data(), content.size(), 0);
    // The archive takes over the source once the entry is added, so it is not freed here. The text
    // behind it stays the caller's.
    ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE), 0) << name;
  }
  // Entries are only queued until now; closing writes the file and releases the handle.
  ASSERT_EQ(zip_close(z), 0);
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class ZipTest : public test::EngineTest {
 protected:
  // The file work runs on a worker thread, so frames are stepped until that thread has finished;
  // the frame cap only guards against a hang.
  template <class T>
  T Run(engine::Task<T> task) {
    for (int i = 0; i < 2'000'000 && !task.IsCompleted(); ++i) {
      eng().Step(0.016);
      // Gives the worker thread a chance to run, since the stepped time is simulated and passes
      // much faster than real time.
      std::this_thread::yield();
    }
    if (!task.IsCompleted()) throw std::runtime_error("the zip task did not finish");
    // For a faulted task this throws the task's own exception, so tests that look at the fault
    // itself step the engine without Run.
    return task.GetResult();
  }
  fs::path archive() { return dir() / "scripts.zip"; }
  // Two levels below the test's folder, so a name that climbs one level up would still land inside
  // that folder, where the tests can look for it.
  fs::path out() { return dir() / "out" / "js"; }
};

}  // namespace

TEST_F(ZipTest, ExtractsFoldersAndSubfoldersThenSkipsAnUnchangedArchive) {
  MakeZip(archive(), {{"main.js", "run();"}, {"lib/", ""}, {"lib/deep/util.js", "let a = 1;"}, {"empty.txt", ""}});
  std::vector<float> progress;
  EXPECT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out(), [&](float p) { progress.push_back(p); })));
  EXPECT_EQ(ReadText(out() / "main.js"), "run();");
  EXPECT_EQ(ReadText(out() / "lib/deep/util.js"), "let a = 1;");
  EXPECT_TRUE(fs::is_directory(out() / "lib"));
  // One report for each entry, the folder and the empty file included.
  ASSERT_EQ(progress.size(), 4u);
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);

  // A second extraction would write the same contents, so only the file's time can show that
  // nothing was written.
  auto stamp = fs::last_write_time(out() / "main.js");
  progress.clear();
  EXPECT_TRUE(Run(ZipFileEx::AlreadyExtractToDirectory(archive(), out())));
  EXPECT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out(), [&](float p) { progress.push_back(p); })));
  EXPECT_TRUE(progress.empty());
  EXPECT_EQ(fs::last_write_time(out() / "main.js"), stamp);
}

TEST_F(ZipTest, AChangedFileOfTheSameLengthOrAMissingOneIsExtractedAgain) {
  MakeZip(archive(), {{"a.js", "AAAA"}, {"b.js", "BBBB"}});
  ASSERT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out())));
  // The length stays at four bytes, so comparing sizes would not notice the change; the contents
  // have to be compared.
  std::ofstream(out() / "a.js", std::ios::binary | std::ios::trunc) << "XXXX";
  EXPECT_FALSE(Run(ZipFileEx::AlreadyExtractToDirectory(archive(), out())));
  ASSERT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out())));
  EXPECT_EQ(ReadText(out() / "a.js"), "AAAA");
  fs::remove(out() / "b.js");
  EXPECT_FALSE(Run(ZipFileEx::AlreadyExtractToDirectory(archive(), out())));
  ASSERT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out())));
  EXPECT_EQ(ReadText(out() / "b.js"), "BBBB");
  // A destination that does not exist counts as not extracted and is no error.
  EXPECT_FALSE(Run(ZipFileEx::AlreadyExtractToDirectory(archive(), dir() / "nowhere")));
}

TEST_F(ZipTest, EscapingEntriesAreRefusedAndNothingIsWrittenOutside) {
  fs::create_directories(out());
  // The link lies inside the destination but points back to the test's folder. The name
  // link/escape4.txt has no climbing part, so it is caught only if the link is taken into account.
  fs::create_directory_symlink(dir(), out() / "link");
  MakeZip(archive(), {{"../escape.txt", "x"},
                      {"ok/../../escape2.txt", "x"},
                      {"/tmp/mt-found-absolute.txt", "x"},
                      {"..\\escape3.txt", "x"},
                      {"link/escape4.txt", "x"},
                      {"good.js", "fine"}});
  std::vector<float> progress;
  // The five bad entries make the result false but do not fault the task, and good.js is still
  // extracted.
  EXPECT_FALSE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out(), [&](float p) { progress.push_back(p); })));
  EXPECT_EQ(ReadText(out() / "good.js"), "fine");
  for (auto p : {dir() / "out" / "escape.txt", dir() / "out" / "escape2.txt", dir() / "out" / "escape3.txt",
                 dir() / "escape4.txt", fs::path("/tmp/mt-found-absolute.txt")})
    EXPECT_FALSE(fs::exists(p)) << p;
  // One error for each refused entry.
  EXPECT_EQ(log.Errors().size(), 5u);
  ASSERT_FALSE(progress.empty());
  // Refused entries must count towards the progress too, or it would stop short of the end.
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(ZipTest, AnArchiveOfEmptyFilesReportsFullProgressNotNaN) {
  MakeZip(archive(), {{"a.txt", ""}, {"b.txt", ""}});
  std::vector<float> progress;
  EXPECT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out(), [&](float p) { progress.push_back(p); })));
  // The total size is 0 here, so a plain share of bytes would be 0 / 0. Both reports must be
  // exactly 1, and a NaN would fail that comparison.
  ASSERT_EQ(progress.size(), 2u);
  for (float p : progress) EXPECT_EQ(p, 1.0f);
}

TEST_F(ZipTest, AnArchiveThatCannotBeOpenedFailsTheTask) {
  std::ofstream(archive(), std::ios::binary) << "this is not a zip archive";
  fs::create_directories(out());
  for (auto path : {archive(), dir() / "missing.zip"}) {
    auto task = ZipFileEx::ExtractToDirectoryWithProgress(path, out());
    // Run is not used here because its GetResult would throw before the faulted state could be
    // checked.
    eng().StepUntil([&] { return task.IsCompleted(); }, 100);
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.GetResult(), ZipOpenError);
  }
}

TEST_F(ZipTest, AnArchiveOverItsBoundsIsRefusedWholeBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    ZipLimits limits;
  };
  // Each of these keeps the default limits but for one field, so each case can fail only on the
  // limit it names.
  ZipLimits fewEntries, smallTotal, smallEntry;
  fewEntries.maxEntries = 2;
  smallTotal.maxTotalBytes = 1000;
  smallEntry.maxEntryBytes = 600;
  std::string noise;
  // 700 lowercase letters, beginning a, p, e. One copy is over the 600 bytes for an entry but
  // under the 1000 in all, and two copies make 1400.
  for (int i = 0; i < 700; ++i) noise += static_cast<char>('a' + (i * 7919) % 26);
  const std::vector<Case> cases = {
      // 2 MiB of zeros pack into a few KiB: far past the ratio at the default bounds.
      {"a bomb", {{"a.js", "fine"}, {"zeros.bin", std::string(2 << 20, '\0')}}, ZipLimits{}},
      {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, fewEntries},
      {"too much in all", {{"a", noise}, {"b", noise}}, smallTotal},
      {"one entry too large", {{"a", "small"}, {"b", noise}}, smallEntry},
  };
  for (const auto& c : cases) {
    MakeZip(archive(), c.entries);
    // Files left by an earlier case would make the check for an empty destination fail.
    fs::remove_all(out());
    auto task = ZipFileEx::ExtractToDirectoryWithProgress(archive(), out(), {}, c.limits);
    eng().StepUntil([&] { return task.IsCompleted(); }, 100);
    ASSERT_TRUE(task.IsFaulted()) << c.what;
    EXPECT_THROW(task.GetResult(), ZipLimitError) << c.what;
    // The folder itself may have been created, but it must hold nothing, not even the small entry
    // that comes before the one too large.
    EXPECT_FALSE(fs::exists(out()) && !fs::is_empty(out())) << c.what;
  }
  // Within the bounds the same kind of archive extracts.
  MakeZip(archive(), {{"a", noise}});
  // The limits that refused two copies of the text accept one, as 700 is below 1000.
  EXPECT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out(), {}, smallTotal)));
  EXPECT_EQ(ReadText(out() / "a"), noise);
}

TEST_F(ZipTest, EntriesNamedLikeTemporaryFilesAreNotLost) {
  // One such name comes before main.js and one after it, so a temporary file under either name
  // would overwrite an entry already written or be overwritten by one still to come.
  MakeZip(archive(), {{"main.js.part", "first"}, {"main.js", "second"}, {"main.js.tmp", "third"}});
  EXPECT_TRUE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out())));
  EXPECT_EQ(ReadText(out() / "main.js.part"), "first");
  EXPECT_EQ(ReadText(out() / "main.js"), "second");
  EXPECT_EQ(ReadText(out() / "main.js.tmp"), "third");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(out())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 3u);  // no temporary file left behind
  EXPECT_TRUE(Run(ZipFileEx::AlreadyExtractToDirectory(archive(), out())));
}

TEST_F(ZipTest, TwoEntriesOfOneFileAreNotReportedAsSuccess) {
  // The two names differ in the archive, so MakeZip stores both, but a backslash counts as a
  // separator and both lead to lib/a.js.
  MakeZip(archive(), {{"lib/a.js", "first"}, {"lib\\a.js", "second"}, {"b.js", "b"}});
  EXPECT_FALSE(Run(ZipFileEx::ExtractToDirectoryWithProgress(archive(), out())));
  // The first entry keeps the file; the second is logged as the one error and does not stop b.js.
  EXPECT_EQ(ReadText(out() / "lib/a.js"), "first");
  EXPECT_EQ(ReadText(out() / "b.js"), "b");
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST(ZipSafeTarget, RefusesAbsoluteAndClimbingNames) {
  fs::path dest = fs::temp_directory_path() / "mt-found-safe";
  struct Case { const char* name; bool ok; };
  // An empty path is the sign of refusal. The name a/../../b enters a, returns to the destination
  // and then climbs above it, while ./a.js stays inside. Drive letters and leading backslashes are
  // refused on every platform.
  for (auto c : std::vector<Case>{{"a.js", true}, {"a/b/c.js", true}, {"a\\b.js", true}, {"./a.js", true},
                                  {"../a.js", false}, {"a/../../b", false}, {"/etc/passwd", false},
                                  {"\\abs", false}, {"C:/x", false}, {"", false}}) {
    EXPECT_EQ(!ZipFileEx::SafeTargetPath(dest, c.name).empty(), c.ok) << c.name;
  }
  EXPECT_EQ(ZipFileEx::SafeTargetPath(dest, "a\\b.js"), dest / "a/b.js");
}
