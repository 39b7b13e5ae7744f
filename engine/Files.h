#pragma once
// File helpers and the user data folder. Writes that replace a file go through a temporary file beside it
// and a rename, so a crash mid-write never leaves a half-written file in place of a good one; the folder
// is synced after the rename, so the new name itself survives a power cut.
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

namespace Files {
// The folder for saved data: set by SetDataFolder (--data-dir), else $XDG_DATA_HOME/matchtale,
// else ~/.local/share/matchtale. Created on first use.
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);

std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Writes `data` to a temporary file of its own (never a name another writer or file uses), flushes it,
// renames it over `path` and syncs the folder. False (logged) on failure; `path` then holds its old
// content, or the new one when only the folder sync failed.
bool WriteFileAtomic(const std::filesystem::path& path, const std::string& data);
// Renames `from` over `to` (same file system) and syncs the folder of `to`; false (logged) on failure.
bool MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to);
// Flushes a folder's entries (the names made or replaced in it) to the disk; false when it cannot.
bool SyncFolder(const std::filesystem::path& folder);
bool Exists(const std::filesystem::path& path);
bool CreateDirectories(const std::filesystem::path& path);
bool Remove(const std::filesystem::path& path);
}  // namespace Files

}  // namespace engine
