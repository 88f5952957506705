/*
 * Checks what a player is told after a run that failed, and the look at the disk those words rest
 * on. One table hands ExplainRunError a program's end, the state of the file concerned, the
 * folders and the heap size, all made up by hand, and compares the whole text. LookAt is tried
 * apart from it, on real files in scratch folders seen through a machine's DOS, and gives the same
 * kind of state that the table writes out. The notice about a player's file that hides the game's
 * own is checked by names alone.
 */
#include "host/explanations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pc/machine.h"
#include "support/scratch_dir.h"

namespace host {
namespace {

// With --dir there is one folder and `.data` stays empty; an installed game has the player's
// folder over a data folder. The advice turns on this: in the table below, only rows with a data
// folder tell the player to install the game again or to remove a file of their own.
const GameFolders kDir{.user = "/tmp/game"};
const GameFolders kInstalled{.user = "/home/ann/.local/share/zuba", .data = "/usr/share/zuba"};

// The operation counts as much as the code. Error 5 on `open` is told as a file that cannot be
// used, on `create` as scores that were not saved, and on `read` as a disk that may be failing.
pc::ProgramEnd FileError(uint16_t code, std::string name, pc::FileOperation operation) {
  return {code, pc::SourceLocation::current(), pc::FileFault{std::move(name), operation}};
}

// A file as LookAt finds it.
FileOnDisk Regular(std::filesystem::path path, uintmax_t size) {
  // The flags not named here keep their defaults, and a row turns on or off what it needs through
  // With. A row without any file passes `{}` instead.
  return {.path = std::move(path), .regular = true, .size = size, .mayRead = true, .mayWrite = true};
}
// Takes its file by value and hands back the changed one, so a row can state within the table the
// one flag in which its file differs from a regular one.
FileOnDisk With(FileOnDisk file, const std::function<void(FileOnDisk&)>& change) {
  change(file);
  return file;
}

// The texts are compared whole, so a changed word in an explanation has to be changed in its row
// too. A row that fails does not stop the rows after it.
TEST(Explanations, EachRunTimeErrorIsToldInPlainWordsWithItsFileItsFolderAndWhatToDo) {
  using enum pc::FileOperation;
  struct Case {
    const char* name;
    pc::ProgramEnd end;
    // What LookAt would have found; left empty where the file is in neither folder or the error is
    // about no file.
    FileOnDisk file;
    GameFolders folders;
    // Shows in the expected texts of error 203 only, but each row has to give it.
    uint32_t heap;
    // Empty when there is nothing to explain, as after a halt with code 0.
    std::string told;
  };
  const std::filesystem::path user = kInstalled.user;
  // Rows with the same code and operation differ by where the file lies. A short file is to be
  // replaced when there is one folder, removed when it lies over the game's own, and installed
  // again when it came with the game. A file is named as it is on disk, so a program that asked
  // for MAPTILES.DAT is told of maptiles.dat. SCORES.DAT has advice of its own, as the game can
  // make a new table but not a new maze.
  for (const Case& c : std::vector<Case>{
           {"a data file missing from --dir", FileError(2, "MAP.DAT", open), {}, kDir, 26624,
            "MAP.DAT is not in /tmp/game, and the game cannot start without it: copy the game's data files there, or "
            "start without --dir"},
           {"a data file in neither folder", FileError(2, "TEXTS.TDT", open), {}, kInstalled, 26624,
            "TEXTS.TDT is neither in /home/ann/.local/share/zuba nor in /usr/share/zuba, where the game's data files "
            "were installed: install the game again"},
           {"a short data file", FileError(100, "MAP.DAT", read), Regular("/tmp/game/MAP.DAT", 100), kDir, 26624,
            "MAP.DAT in /tmp/game holds 100 bytes, fewer than the game reads from it: it is damaged, or not this "
            "game's; put the game's own MAP.DAT there"},
           {"a short file of the player's over the game's own, by its own name", FileError(100, "MAPTILES.DAT", read),
            With(Regular(user / "maptiles.dat", 1), [](FileOnDisk& f) { f.overData = true; }), kInstalled, 26624,
            "maptiles.dat in /home/ann/.local/share/zuba holds 1 byte, fewer than the game reads from it: it is "
            "damaged, or not this game's; remove it, and the one that came with the game is used"},
           {"a short file that came with the game", FileError(100, "SPRITES.DAT", read),
            With(Regular("/usr/share/zuba/SPRITES.DAT", 6000), [](FileOnDisk& f) { f.inData = true; }), kInstalled,
            26624,
            "SPRITES.DAT in /usr/share/zuba holds 6000 bytes, fewer than the game reads from it: it is damaged; "
            "install the game again"},
           {"a short table of high scores", FileError(100, "SCORES.DAT", read), Regular(user / "SCORES.DAT", 10),
            kInstalled, 26624,
            "SCORES.DAT in /home/ann/.local/share/zuba is damaged: it holds 10 bytes, too few for a table of high "
            "scores; delete or rename it (/home/ann/.local/share/zuba/SCORES.DAT), and the game starts afresh with a "
            "table of its own"},
           {"a read-only data file", FileError(5, "FONTS.FNT", open),
            With(Regular("/tmp/game/FONTS.FNT", 1152), [](FileOnDisk& f) { f.readOnly = true; }), kDir, 26624,
            "FONTS.FNT in /tmp/game is read-only, and the game opens its files for reading and writing, as it did on "
            "DOS: allow writing it (chmod u+w /tmp/game/FONTS.FNT)"},
           {"a folder in a data file's place", FileError(5, "TEXTS.TDT", open), {.path = "/tmp/game/TEXTS.TDT"}, kDir,
            26624,
            "TEXTS.TDT in /tmp/game is not a file but a folder, a device or a pipe: rename it, and put the game's own "
            "TEXTS.TDT there"},
           {"another user's data file", FileError(5, "MAP.DAT", open),
            With(Regular("/tmp/game/MAP.DAT", 560), [](FileOnDisk& f) { f.mayWrite = false; }), kDir, 26624,
            "MAP.DAT in /tmp/game belongs to another user, or this one may not read and write it: allow both (chmod "
            "u+rw /tmp/game/MAP.DAT)"},
           {"an unreadable file that came with the game", FileError(5, "MAP.DAT", open),
            {.path = "/usr/share/zuba/MAP.DAT", .inData = true, .regular = true}, kInstalled, 26624,
            "MAP.DAT in /usr/share/zuba cannot be read: install the game again"},
           {"a read-only table of high scores at the save", FileError(5, "SCORES.DAT", create),
            With(Regular(user / "SCORES.DAT", 49), [](FileOnDisk& f) { f.readOnly = true; }), kInstalled, 26624,
            "SCORES.DAT in /home/ann/.local/share/zuba is read-only, so the scores of this run were not saved: allow "
            "writing it (chmod u+w /home/ann/.local/share/zuba/SCORES.DAT)"},
           {"another player's table of high scores", FileError(5, "SCORES.DAT", create),
            With(Regular("/tmp/game/SCORES.DAT", 49), [](FileOnDisk& f) { f.mayRead = false; }), kDir, 26624,
            "SCORES.DAT in /tmp/game belongs to another user, or this one may not read and write it, so the scores of "
            "this run were not saved: allow both (chmod u+rw /tmp/game/SCORES.DAT)"},
           {"a folder that cannot be written", FileError(5, "SCORES.DAT", create), {}, kDir, 26624,
            "the folder /tmp/game cannot be written, so SCORES.DAT could not be saved there with the scores of this "
            "run: allow writing it (chmod u+w /tmp/game)"},
           {"a full disk at the save", FileError(101, "SCORES.DAT", write), Regular("/tmp/game/SCORES.DAT", 49), kDir,
            26624,
            "SCORES.DAT could not be saved in /tmp/game, as the disk is full or failing: the table from before is "
            "kept, without the scores of this run; make room on the disk"},
           {"a folder gone", FileError(3, "SCORES.DAT", create), {}, kDir, 26624,
            "the folder /tmp/game is not there any more: make it again, or start with --dir naming another"},
           {"a console that takes no more", FileError(101, "CON", write), {}, kDir, 26624,
            "the console lines could not all be written, as standard output took no more: start the game with "
            "standard output on a terminal, or in a file on a disk with room"},
           {"a disk that fails a read", FileError(5, "TEXTS.TDT", read), Regular("/tmp/game/TEXTS.TDT", 2351), kDir,
            26624,
            "reading TEXTS.TDT in /tmp/game failed with run-time error 5 (file access denied): see that the disk is "
            "sound and that TEXTS.TDT is a file this user may read"},
           {"a heap too small", {203, pc::SourceLocation::current(), std::nullopt}, {}, kDir, 12000,
            "the game ran out of memory: a heap of 12000 bytes (--heap) does not hold the game's picture and data; "
            "start without --heap, or with a larger one"},
           {"data files larger than the heap", {203, pc::SourceLocation::current(), std::nullopt}, {}, kInstalled,
            26624,
            "the game ran out of memory: its data files are larger than its heap of 26624 bytes holds; remove those "
            "in /home/ann/.local/share/zuba that take the place of the game's own"},
           {"a fault of the game's", {204, pc::SourceLocation::current(), std::nullopt}, {}, kDir, 26624,
            "run-time error 204 (invalid pointer operation) is a fault of the game itself: please report it, with how "
            "it came about"},
           {"a halt", {0, std::nullopt, std::nullopt}, {}, kDir, 26624, ""},
       }) {
    EXPECT_EQ(ExplainRunError(c.end, c.file, c.folders, c.heap), c.told) << c.name;
  }
}

// DOS names have no case, so SCORES.DAT has to be found as scores.dat, and the path that comes
// back must have the spelling on disk, since the player is told to change or remove that very
// file.
TEST(Explanations, LookAtFindsTheFileWhereTheProgramsDosFindsIt) {
  const test::ScratchDir user;
  const test::ScratchDir data;
  user.Write("scores.dat", "0123456789");
  // Differs from the data folder's MAP.DAT in case alone. It must still count as lying over it,
  // which is what `overData` says below.
  user.Write("map.dat", "maze", /*readOnly=*/true);
  data.Write("MAP.DAT", "the game's maze");
  pc::MachineOptions options;
  options.directory = user.Path();
  options.dataDirectory = data.Path();
  pc::Machine machine(options);
  // Asking through the machine's own DOS makes the explanation speak of the file that the program
  // would open, with the player's folder looked at before the data folder.
  const FileOnDisk scores = LookAt(machine.dos(), "SCORES.DAT");
  EXPECT_EQ(scores.path, user.Path() / "scores.dat");
  EXPECT_TRUE(scores.regular && scores.mayRead && scores.mayWrite);
  EXPECT_FALSE(scores.readOnly || scores.inData || scores.overData);
  EXPECT_EQ(scores.size, 10u);
  const FileOnDisk map = LookAt(machine.dos(), "MAP.DAT");
  EXPECT_EQ(map.path, user.Path() / "map.dat");
  EXPECT_TRUE(map.readOnly && map.overData);
  EXPECT_EQ(LookAt(machine.dos(), "FONTS.FNT").path, "") << "in neither folder";
}

// Nothing is made on disk here: the notice depends on the file's name and the names of the two
// folders.
TEST(Explanations, OnlyThePlayersFilesThatTakeTheGamesPlaceAreTold) {
  const GameFolders folders{.user = "/home/ann/.local/share/zuba", .data = "/usr/share/zuba"};
  EXPECT_EQ(PlayersFileNotice("map.dat", folders),
            "map.dat in /home/ann/.local/share/zuba is used in place of the one that came with the game in "
            "/usr/share/zuba: remove it to play with the game's own");
  // A table of scores and pictures belong in the player's folder, so they give an empty notice, in
  // upper or lower case.
  for (const char* belongs : {"SCORES.DAT", "scores.dat", "ZUBA0001.PNG", "shot.png"}) {
    EXPECT_EQ(PlayersFileNotice(belongs, folders), "") << belongs;
  }
}

}  // namespace
}  // namespace host
