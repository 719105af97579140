#pragma once
// The one way a file of the player's is written: the settings, the progress,
// the editor's stages and their backups, the solver's and the editor's
// replays, and every file kept for the player later. What it promises:
//
//  - Nothing is lost. The new content goes into a temporary file made
//    exclusively under an unguessable name in the folder of the file it
//    replaces (".NAME.new-XXXXXX"), is flushed to the disk, renamed over the
//    old file, and the folder is flushed too. A crash or a full disk leaves
//    the old file or the new one whole, never a mix.
//  - Nothing outside is touched. A link planted at a temporary name is never
//    followed (the name is taken exclusively, or another is drawn). A target
//    that is a symbolic link is written through: the file it points to is
//    replaced in its own folder and the link stays a link. A folder, a pipe
//    or a device in the target's place is refused, and so is a folder whose
//    permission bits forbid writing, even to root.
//  - A backup (NAME.bak beside the file replaced) is rotated only once the
//    new file is in place, so a save that fails or is killed leaves the old
//    file and the old backup as they were.
//  - Several files change together or not at all (a stage's map and enemy
//    files): every new file is written and every target checked first, then
//    the renames run back to back; when one fails, those before it are put
//    back. Only a crash in the microseconds between two renames can leave
//    the first file new and the second old; both are then whole files, and
//    the first one's previous content is still on the disk under its
//    ".NAME.old-XXXXXX" name until the next save.
//  - A replaced file keeps its permissions (and, when root saves, its
//    owner); a new file gets 0666 less the umask.
//  - The temporaries a killed save left behind are removed at the next save
//    of the same file. Two programs saving the same file at the same moment
//    is not guarded against: one of them may then report that its save
//    failed, and the other's content is the file.
//
// Every failure is a message naming the file the player knows ("PATH: cannot
// write: No space left on device"), never a temporary name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zandolin::formats {

struct FileWrite {
  std::filesystem::path Path;
  std::string Bytes;
};

// The steps of a save, for tests that make one of them fail.
enum class WriteStep : uint8_t {
  MakeTemporary,  // the exclusive temporary for the new content
  Write,          // its bytes (a fault leaves half of them written)
  Sync,           // flushing it to the disk
  HoldOld,        // keeping the old file under a temporary name
  Rename,         // the new file over the old
};

struct WriteOptions {
  // Keep the file replaced as NAME.bak.
  bool KeepBackup = false;
  // For tests: asked before each step of each file (the target's path); an
  // errno value makes that step fail as if the system had said so.
  std::function<int(WriteStep step, const std::filesystem::path& target)> Fault;
};

// Replaces path with bytes. False, with error saying why, when nothing was
// changed.
[[nodiscard]] bool WriteFileSafely(const std::filesystem::path& path, std::string_view bytes,
                                   const WriteOptions& options, std::string& error);

// Replaces every file or none.
[[nodiscard]] bool WriteFilesTogether(const std::vector<FileWrite>& files, const WriteOptions& options,
                                      std::string& error);

// NAME.bak beside path (for a link: beside the file it points to).
[[nodiscard]] std::filesystem::path BackupPathOf(const std::filesystem::path& path);

// A new file at path for writing as it goes (a recording), made exclusively:
// never an existing file, never through a link. The descriptor, or -1 with
// error set to the reason.
[[nodiscard]] int CreateNewFile(const std::filesystem::path& path, std::string& error);

// Whether files may be added to folder, by its permission bits: a folder
// someone made read-only stays untouched even when root runs the program.
[[nodiscard]] bool FolderWritable(const std::filesystem::path& folder);

}  // namespace zandolin::formats
