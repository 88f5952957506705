/*
 * Puts the outcome of a failed or refused run into sentences for the user, built from the error
 * code, the file operation and the state of the file on disk. After a run, the result of LookAt
 * goes into ExplainRunError, which tries the particular cases in order and falls back on a general
 * sentence. ExplainRefusal and PlayersFileNotice stand apart from that path and serve the time
 * before the program starts. The functions share no state, change nothing on the disk, and return
 * text without a closing newline.
 */
#include "host/explanations.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <system_error>

#include "host/user_text.h"
#include "pc/heap.h"

namespace host {
namespace {

// DOS's name for the console.
constexpr std::string_view kConsole = "CON";

// The run-time's error numbers in words.
struct ErrorName {
  uint16_t code;
  std::string_view words;
};
// Searched from the front by code, so the order of entries is free; a code without an entry is
// still reported by its number.
constexpr std::array kErrorNames{
    ErrorName{pc::kFileNotFound, "file not found"},
    ErrorName{pc::kPathNotFound, "path not found"},
    ErrorName{pc::kTooManyOpenFiles, "too many open files"},
    ErrorName{pc::kAccessDenied, "file access denied"},
    ErrorName{pc::kInvalidHandle, "invalid file handle"},
    ErrorName{pc::kInvalidAccess, "invalid file access code"},
    ErrorName{100, "disk read error"},
    ErrorName{101, "disk write error"},
    ErrorName{103, "file not open"},
    ErrorName{203, "heap overflow"},
    ErrorName{204, "invalid pointer operation"},
};

// For example, 101 gives "run-time error 101 (disk write error)", while 102, which has no entry,
// gives "run-time error 102".
std::string RunErrorNamed(uint16_t code) {
  const auto named = std::find_if(kErrorNames.begin(), kErrorNames.end(),
                                  [code](const ErrorName& name) { return name.code == code; });
  const std::string words = named != kErrorNames.end() ? " (" + std::string(named->words) + ")" : "";
  return "run-time error " + std::to_string(code) + words;
}

std::string Shown(const std::filesystem::path& path) { return Quoted(path.native()); }

std::string Bytes(uintmax_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// The file that a run-time error was about, as the line names it: by its name in its folder where it is there (a
// player's file may be written in small letters), else by the program's name for it.
struct About {
  // Set for the table of high scores, which the game can write afresh, so that the advice differs
  // from that for a data file.
  bool scores;
  // Already quoted when the file was found, so it must not go through Quoted again.
  std::string name;
  std::filesystem::path folder;
  std::string Where() const { return name + " in " + Shown(folder); }
};

// An empty data folder means that the user's folder is the one place searched, so the advice is to
// copy the files there rather than to install again.
std::string Missing(const About& about, const GameFolders& folders) {
  if (folders.data.empty()) {
    return about.name + " is not in " + Shown(folders.user) +
           ", and the game cannot start without it: copy the game's data files there, or start without --dir";
  }
  return about.name + " is neither in " + Shown(folders.user) + " nor in " + Shown(folders.data) +
         ", where the game's data files were installed: install the game again";
}

// An open or a create that DOS refused.
std::string Refused(const About& about, pc::FileOperation operation, const FileOnDisk& file) {
  const bool creating = operation == pc::FileOperation::create;
  // Either form ends in a colon and a blank, so that the advice can follow directly.
  const std::string notSaved = about.scores ? ", so the scores of this run were not saved: " : ": ";
  // This test has to come before the one for a regular file: an empty path comes with the defaults
  // of FileOnDisk, whose `regular` is false, and would pass for a folder or a device.
  if (file.path.empty() || (creating && file.regular && !file.readOnly && file.mayRead && file.mayWrite)) {
    // Neither the file nor its permissions are the matter: the file that a save writes beside it cannot be made.
    return "the folder " + Shown(about.folder) + " cannot be written, so " + about.name + " could not be saved there" +
           (about.scores ? " with the scores of this run" : "") + ": allow writing it (chmod u+w " +
           Shown(about.folder) + ")";
  }
  if (!file.regular) {
    return about.Where() + " is not a file but a folder, a device or a pipe" + notSaved + "rename it" +
           (about.scores ? ", and the next end writes a table there afresh"
                         : ", and put the game's own " + about.name + " there");
  }
  if (file.inData) return about.Where() + " cannot be read: install the game again";
  // Kept apart from mayWrite, since a privileged user may write a file that has no write
  // permission set at all.
  if (file.readOnly) {
    return about.Where() + " is read-only" +
           (creating ? notSaved : ", and the game opens its files for reading and writing, as it did on DOS: ") +
           "allow writing it (chmod u+w " + Shown(file.path) + ")";
  }
  return about.Where() + " belongs to another user, or this one may not read and write it" + notSaved +
         "allow both (chmod u+rw " + Shown(file.path) + ")";
}

std::string Short(const About& about, const FileOnDisk& file) {
  if (about.scores) {
    return about.Where() + " is damaged: it holds " + Bytes(file.size) +
           ", too few for a table of high scores; delete or rename it (" + Shown(file.path) +
           "), and the game starts afresh with a table of its own";
  }
  const std::string holds = about.Where() + " holds " + Bytes(file.size) + ", fewer than the game reads from it: ";
  // With neither overData nor inData set, the user's copy is the only one found, so it has to be
  // replaced: removing it would leave the game without the file.
  if (file.overData) {
    return holds + "it is damaged, or not this game's; remove it, and the one that came with the game is used";
  }
  if (file.inData) return holds + "it is damaged; install the game again";
  return holds + "it is damaged, or not this game's; put the game's own " + about.name + " there";
}

std::string OutOfMemory(const GameFolders& folders, uint32_t heapSize) {
  const std::string ran = "the game ran out of memory: ";
  // A size other than the default points at --heap; the default size given through --heap cannot
  // be told from none given, and the data files are blamed then.
  if (heapSize != pc::Heap::kDefaultSize) {
    return ran + "a heap of " + Bytes(heapSize) +
           " (--heap) does not hold the game's picture and data; start without --heap, or with a larger one";
  }
  return ran + "its data files are larger than its heap of " + Bytes(heapSize) + " holds; " +
         (folders.data.empty() ? "put the game's own data files in " + Shown(folders.user)
                               : "remove those in " + Shown(folders.user) + " that take the place of the game's own");
}

std::string_view Doing(pc::FileOperation operation) {
  // There is no default label, so a compiler can warn of an operation added later; a seek is told
  // as reading, and close leaves the switch for the last return.
  switch (operation) {
    case pc::FileOperation::open:
      return "opening";
    case pc::FileOperation::create:
      return "making";
    case pc::FileOperation::read:
    case pc::FileOperation::seek:
      return "reading";
    case pc::FileOperation::write:
      return "writing";
    case pc::FileOperation::close:
      break;
  }
  return "closing";
}

}  // namespace

FileOnDisk LookAt(const pc::Dos& dos, std::string_view name) {
  FileOnDisk file;
  const std::optional<pc::Dos::Found> found = dos.Find(name);
  // A name found in neither folder keeps the defaults, and callers recognize it by the empty path.
  if (!found) return file;
  file.path = found->path;
  file.inData = found->inData;
  file.overData = found->overData;
  std::error_code error;
  // Follows symbolic links, so a link to a file counts as that file. The error_code overload keeps
  // a file that has vanished from throwing; its permissions are then unknown, which does not read
  // as read-only below.
  const std::filesystem::file_status status = std::filesystem::status(file.path, error);
  file.regular = std::filesystem::is_regular_file(status);
  if (file.regular) file.size = std::filesystem::file_size(file.path, error);
  using std::filesystem::perms;
  const perms writable = perms::owner_write | perms::group_write | perms::others_write;
  // Mode 0444 has none of the bits of 0222 and is read-only; 0644 keeps 0200 and is not, even for
  // a user who may not write it.
  file.readOnly = (status.permissions() & writable) == perms::none;
  // AT_EACCESS asks for the effective user, whose rights decide an open, where a plain access call
  // would ask for the real one.
  file.mayRead = ::faccessat(AT_FDCWD, file.path.c_str(), R_OK, AT_EACCESS) == 0;
  file.mayWrite = ::faccessat(AT_FDCWD, file.path.c_str(), W_OK, AT_EACCESS) == 0;
  return file;
}

std::string ExplainRunError(const pc::ProgramEnd& end, const FileOnDisk& file, const GameFolders& folders,
                            uint32_t heapSize) {
  if (!end.error) return {};
  // Everything past this block reads end.file, so an error without a file must return here.
  if (!end.file) {
    if (end.code == 203) return OutOfMemory(folders, heapSize);
    return RunErrorNamed(end.code) + " is a fault of the game itself: please report it, with how it came about";
  }
  // Tested before the facts in `file` are used, as the console's trouble lies with standard output
  // and not with a file in a folder.
  if (end.file->name == kConsole) {
    return "the console lines could not all be written, as standard output took no more: start the game with "
           "standard output on a terminal, or in a file on a disk with room";
  }
  const pc::FileOperation operation = end.file->operation;
  // Without a path there is no parent folder to name, so the program's own name and the user's
  // folder stand in.
  const About about{.scores = end.file->name == kScoresFile,
                    .name = file.path.empty() ? end.file->name : Quoted(file.path.filename().native()),
                    .folder = file.path.empty() ? folders.user : file.path.parent_path()};
  const bool opening = operation == pc::FileOperation::open || operation == pc::FileOperation::create;
  // Limited to an open, since a create does not need the file to be there.
  if (end.code == pc::kFileNotFound && operation == pc::FileOperation::open) return Missing(about, folders);
  if (end.code == pc::kPathNotFound && opening) {
    return "the folder " + Shown(folders.user) + " is not there any more: make it again, or start with --dir naming "
           "another";
  }
  if (end.code == pc::kTooManyOpenFiles && opening) {
    return "too many files are open for the game to open " + about.name +
           ": end a few programs, and start the game again";
  }
  if (end.code == pc::kAccessDenied && opening) return Refused(about, operation, file);
  if (end.code == 100 && operation == pc::FileOperation::read) return Short(about, file);
  // A failed close counts like a failed write here: either way the new table did not get saved.
  if (about.scores && (operation == pc::FileOperation::write || operation == pc::FileOperation::close)) {
    return about.name + " could not be saved in " + Shown(about.folder) +
           ", as the disk is full or failing: the table from before is kept, without the scores of this run; make "
           "room on the disk";
  }
  // Takes what the cases above leave: a data file whose write fails with 101 gives "writing", its
  // name and folder, then "failed with run-time error 101 (disk write error)".
  return std::string(Doing(operation)) + " " + about.Where() + " failed with " + RunErrorNamed(end.code) +
         ": see that the disk is sound and that " + about.name + " is a file this user may read";
}

std::string PlayersFileNotice(std::string_view name, const GameFolders& folders) {
  const std::string upper = Uppercase(name);
  // The comparison is made in capitals, so shot.png becomes SHOT.PNG and gets no notice.
  if (upper == kScoresFile || upper.ends_with(".PNG")) return {};
  return Quoted(name) + " in " + Shown(folders.user) + " is used in place of the one that came with the game in " +
         Shown(folders.data) + ": remove it to play with the game's own";
}

// `file` is read for settingsFile alone, so the other refusals can leave it out; captureFile
// breaks to the last return, which also gives the function a value after the switch.
std::string ExplainRefusal(Refusal refusal, std::string_view program, const std::filesystem::path& file) {
  const std::string help = "'" + std::string(program) + " --help'";
  switch (refusal) {
    case Refusal::commandLine:
      return "mend the option, or leave it out; " + help + " lists the options and what they take";
    case Refusal::settingsFile:
      return "the settings file " + Shown(file) + " is read at every start: mend it or remove it; " + help +
             " lists the options it takes, without their --";
    case Refusal::gameFolder:
      return "the game keeps the player's files there: make that folder by hand, or start with --dir=DIR naming "
             "one for them";
    case Refusal::noWindow:
      return "start the game on a desktop, or with --video=terminal in a terminal";
    case Refusal::noTerminal:
      return "start the game in a terminal, or with --video=sdl on a desktop";
    case Refusal::noSound:
      return "start the game without --audio=sdl, and it plays on without sound";
    case Refusal::recording:
      return "replay it with the machine, the cards and the switches that its lines of #! name";
    case Refusal::damagedRecording:
      return "a recording plays only as it was recorded: record the game again, or play its keys as a script of "
             "your own, which is taken as it is written without the recording's lines of #!";
    case Refusal::sameFile:
      return "give each file the run writes a name of its own, and none of the game directory's files";
    case Refusal::captureFile:
      break;
  }
  return "name a file in a folder that exists and may be written";
}

}  // namespace host
