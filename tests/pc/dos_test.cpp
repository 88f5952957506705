#include "pc/dos.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "pc/file_size_limit.h"
#include "pc/machine.h"
#include "support/machine_fixture.h"

namespace test {
namespace {

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

class DosTest : public MachineTest {
 protected:
  void SetUp() override { Boot(); }
  pc::Dos& dos() { return machine().dos(); }

  // Opens `name` and expects a handle.
  uint16_t MustOpen(std::string_view name, uint8_t access) {
    const pc::Dos::Result result = dos().Open(name, access);
    EXPECT_EQ(result.error, 0) << name;
    return result.value;
  }
  size_t Entries() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
  }
  std::string ReadAll(uint16_t handle) {
    std::vector<uint8_t> buffer(4096);
    const pc::Dos::Result result = dos().Read(handle, buffer);
    EXPECT_EQ(result.error, 0);
    return {buffer.begin(), buffer.begin() + result.value};
  }
};

// Keys. A blocking read with no key coming would wait for ever, so each read is guarded by KeyReady.

TEST_F(DosTest, ExtendedKeyComesAsZeroThenItsScanCode) {
  machine().keyboard().Push(pc::KeyboardBuffer::Extended(0x48));
  machine().keyboard().Push(pc::KeyboardBuffer::Character('w'));
  ASSERT_TRUE(dos().KeyReady());
  EXPECT_EQ(dos().ReadKey(), 0);
  // The second byte is waiting although the BIOS buffer now holds only the 'w'.
  ASSERT_TRUE(dos().KeyReady());
  EXPECT_EQ(dos().ReadKey(), 0x48);
  ASSERT_TRUE(dos().KeyReady());
  EXPECT_EQ(dos().ReadKey(), 'w');
  EXPECT_FALSE(dos().KeyReady());
}

TEST_F(DosTest, KeyReadyLeavesTheKeyWhereItIs) {
  machine().keyboard().Push(pc::KeyboardBuffer::Extended(0x50));
  EXPECT_TRUE(dos().KeyReady());
  ASSERT_TRUE(dos().KeyReady());
  EXPECT_EQ(dos().ReadKey(), 0);
  EXPECT_TRUE(dos().KeyReady());
  ASSERT_TRUE(dos().KeyReady());
  EXPECT_EQ(dos().ReadKey(), 0x50);
  EXPECT_FALSE(dos().KeyReady());
}

TEST_F(DosTest, ReadKeyWaitsForTheKeyWhileTheTimerRuns) {
  PressAt(100, pc::KeyboardBuffer::Character('x'));
  EXPECT_EQ(dos().ReadKey(), 'x');
  EXPECT_GE(machine().clock().Now(), 100'000u);
  EXPECT_LT(machine().clock().Now(), 100'100u);
  // The wait was a string of idles, not one jump past the interrupts: the 18.2 Hz tick at 54.9 ms was taken.
  EXPECT_EQ(machine().bios().TimeOfDay(), 1u);
}

// Files.

TEST_F(DosTest, CreateWriteCloseThenOpenAndReadBack) {
  const pc::Dos::Result created = dos().Create("SCORES.DAT");
  ASSERT_EQ(created.error, 0);
  EXPECT_GE(created.value, 5);
  const pc::Dos::Result written = dos().Write(created.value, Bytes("ZUBA\x1A\r\n"));
  EXPECT_EQ(written.error, 0);
  EXPECT_EQ(written.value, 7);
  EXPECT_EQ(dos().Close(created.value).error, 0);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "ZUBA\x1A\r\n");

  const uint16_t handle = MustOpen("SCORES.DAT", 0);
  std::vector<uint8_t> four(4);
  EXPECT_EQ(dos().Read(handle, four).value, 4);
  EXPECT_EQ(std::string(four.begin(), four.end()), "ZUBA");
  // At the end of the file a read gives what is left, then nothing; neither is an error.
  EXPECT_EQ(dos().Read(handle, four).value, 3);
  const pc::Dos::Result atEnd = dos().Read(handle, four);
  EXPECT_EQ(atEnd.error, 0);
  EXPECT_EQ(atEnd.value, 0);
  EXPECT_EQ(dos().Close(handle).error, 0);
}

TEST_F(DosTest, CreateEmptiesAFileThatExists) {
  dir.Write("SCORES.DAT", "old contents");
  const pc::Dos::Result created = dos().Create("SCORES.DAT");
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(dos().Write(created.value, Bytes("new")).value, 3);
  dos().Close(created.value);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "new");
}

// A disk that fills up while a file is written again: the write comes back short, and the file the program
// created is dropped at its close instead of taking the old one's place.
TEST_F(DosTest, AFileCreatedOverAnotherReplacesItOnlyWhenAllOfItWasWritten) {
  dir.Write("SCORES.DAT", "the old high scores");
  pc::Dos::Result created{};
  pc::Dos::Result written{};
  {
    const FileSizeLimit full(8);
    created = dos().Create("SCORES.DAT");
    written = dos().Write(created.value, Bytes("the new high scores"));
  }
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(written.value, 8);
  EXPECT_EQ(dos().Close(created.value).error, 0);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "the old high scores");
  EXPECT_EQ(Entries(), 1u) << "nothing left beside it";
}

// The file being written has a fresh name of its own: a link planted where an older one was written is not
// followed, and two copies of the program writing one file at once each replace it whole.
TEST_F(DosTest, AFileBeingWrittenHasAFreshNameOfItsOwn) {
  const ScratchDir elsewhere;
  elsewhere.Write("VICTIM", "not the program's");
  dir.Write("SCORES.DAT", "old");
  std::filesystem::create_symlink(elsewhere.Path() / "VICTIM", dir.Path() / ".SCORES.DAT.new");

  const pc::Dos::Result first = dos().Create("SCORES.DAT");
  const pc::Dos::Result second = dos().Create("SCORES.DAT");
  ASSERT_EQ(first.error, 0);
  ASSERT_EQ(second.error, 0);
  EXPECT_EQ(dos().Write(first.value, Bytes("first")).value, 5);
  EXPECT_EQ(dos().Write(second.value, Bytes("second")).value, 6);
  EXPECT_EQ(Entries(), 4u) << "the old file, the link and two files being written";
  EXPECT_EQ(dir.Read("SCORES.DAT"), "old") << "untouched until a close";
  EXPECT_EQ(dos().Close(first.value).error, 0);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "first");
  EXPECT_EQ(dos().Close(second.value).error, 0);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "second");
  EXPECT_EQ(elsewhere.Read("VICTIM"), "not the program's");
  EXPECT_EQ(Entries(), 2u);
}

// A program cut off while it wrote a file (a kill, a power cut) leaves the file it was writing; the next start
// removes it, but not one that another copy of the program is writing at that moment.
TEST_F(DosTest, TheStartRemovesWhatAProgramCutOffLeftButNotWhatAnotherCopyWrites) {
  dir.Write("SCORES.DAT", "table");
  const pc::Dos::Result writing = dos().Create("SCORES.DAT");
  ASSERT_EQ(writing.error, 0);
  EXPECT_EQ(dos().Write(writing.value, Bytes("new table")).value, 9);
  dir.Write(".SCORES.DAT.0badf00d.new", "cut off");
  dir.Write(".MAP.DAT.12345678.new", "cut off");
  dir.Write(".SCORES.DAT.player.new", "the player's own");
  EXPECT_EQ(Entries(), 5u) << "the table, three files left and the one written now";

  pc::MachineOptions options;
  options.directory = dir.Path();
  { const pc::Machine nextStart(options); }
  EXPECT_EQ(Entries(), 3u);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / ".SCORES.DAT.0badf00d.new"));
  EXPECT_EQ(dir.Read(".SCORES.DAT.player.new"), "the player's own");
  EXPECT_EQ(dos().Close(writing.value).error, 0);
  EXPECT_EQ(dir.Read("SCORES.DAT"), "new table");
  EXPECT_EQ(Entries(), 2u);
}

// A name that is a symbolic link (a table shared between game directories) is written through: the file it
// leads to gets the new data and keeps its permissions, and the link stays a link. A link whose target is not
// there yet makes it.
TEST_F(DosTest, AFileCreatedThroughALinkReplacesTheLinksTarget) {
  const ScratchDir shared;
  shared.Write("TABLE.DAT", "shared table");
  std::filesystem::permissions(shared.Path() / "TABLE.DAT", std::filesystem::perms(0660));
  std::filesystem::create_symlink(shared.Path() / "TABLE.DAT", dir.Path() / "SCORES.DAT");
  std::filesystem::create_symlink(shared.Path() / "MISSING.DAT", dir.Path() / "LATER.DAT");
  for (const std::string_view name : {"SCORES.DAT", "LATER.DAT"}) {
    const pc::Dos::Result created = dos().Create(name);
    ASSERT_EQ(created.error, 0) << name;
    EXPECT_EQ(dos().Write(created.value, Bytes("new table")).value, 9);
    EXPECT_EQ(dos().Close(created.value).error, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / name));
  }
  EXPECT_EQ(shared.Read("TABLE.DAT"), "new table");
  EXPECT_EQ(std::filesystem::status(shared.Path() / "TABLE.DAT").permissions(), std::filesystem::perms(0660));
  EXPECT_EQ(shared.Read("MISSING.DAT"), "new table");
  EXPECT_EQ(Entries(), 2u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared.Path()), {}), 2);
}

TEST_F(DosTest, AccessModeDecidesWhatAHandleMayDo) {
  dir.Write("MAP.DAT", "maze");
  const uint16_t reader = MustOpen("MAP.DAT", 0);
  EXPECT_EQ(dos().Write(reader, Bytes("x")).error, pc::kAccessDenied);
  EXPECT_EQ(ReadAll(reader), "maze");

  const uint16_t writer = MustOpen("MAP.DAT", 1);
  std::vector<uint8_t> buffer(4);
  EXPECT_EQ(dos().Read(writer, buffer).error, pc::kAccessDenied);
  EXPECT_EQ(dos().Write(writer, Bytes("MA")).value, 2);
  dos().Close(writer);
  EXPECT_EQ(dir.Read("MAP.DAT"), "MAze");  // opening for writing does not truncate

  const uint16_t both = MustOpen("MAP.DAT", 2);
  EXPECT_EQ(dos().Write(both, Bytes("m")).value, 1);
  EXPECT_EQ(ReadAll(both), "Aze");
  dos().Close(both);
  dos().Close(reader);
}

TEST_F(DosTest, NamesMatchWithoutRegardToLetterCase) {
  dir.Write("FONTS.FNT", "font");
  for (const std::string_view name : {"FONTS.FNT", "fonts.fnt", "Fonts.Fnt"}) {
    const uint16_t handle = MustOpen(name, 2);
    EXPECT_EQ(ReadAll(handle), "font") << name;
    dos().Close(handle);
  }
  // Creating under another case rewrites the same file rather than making a second one beside it.
  const pc::Dos::Result created = dos().Create("fonts.FNT");
  ASSERT_EQ(created.error, 0);
  dos().Write(created.value, Bytes("new"));
  dos().Close(created.value);
  EXPECT_EQ(dir.Read("FONTS.FNT"), "new");
  EXPECT_EQ(Entries(), 1u);
}

enum class Call { open0, open1, open2, open3, create };

struct ErrorCase {
  const char* name;
  const char* file;
  Call call;
  uint16_t error;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) { *out << c.name; }

class DosErrorTest : public DosTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DosErrorTest, FailingCallGivesTheDosErrorNumber) {
  dir.Write("PLAIN.DAT", "plain");
  dir.Write("LOCKED.DAT", "locked", /*readOnly=*/true);
  std::filesystem::create_directory(dir.Path() / "SUB");
  dir.Write("SUB/INNER.DAT", "inner");
  // Names that hold no file's data: an open of the FIFO for reading would wait for a writer for ever, the device
  // never ends.
  ASSERT_EQ(mkfifo((dir.Path() / "PIPE.DAT").c_str(), 0644), 0);
  std::filesystem::create_symlink("/dev/zero", dir.Path() / "ZERO.DAT");
  const size_t entries = Entries();

  const ErrorCase& c = GetParam();
  const pc::Dos::Result result = c.call == Call::create ? dos().Create(c.file)
                                 : c.call == Call::open0 ? dos().Open(c.file, 0)
                                 : c.call == Call::open1 ? dos().Open(c.file, 1)
                                 : c.call == Call::open2 ? dos().Open(c.file, 2)
                                                         : dos().Open(c.file, 3);
  EXPECT_EQ(result.error, c.error);
  if (result.error == 0) dos().Close(result.value);
  // A failed call leaves the file as it was, and nothing beside it.
  EXPECT_EQ(dir.Read("LOCKED.DAT"), "locked");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "ZERO.DAT"));
  if (result.error != 0) {
    EXPECT_EQ(Entries(), entries);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, DosErrorTest,
    ::testing::Values(ErrorCase{"MissingForReading", "MISSING.DAT", Call::open0, pc::kFileNotFound},
                      ErrorCase{"MissingForReadWrite", "MISSING.DAT", Call::open2, pc::kFileNotFound},
                      ErrorCase{"SubdirectoryWithBackslash", "SUB\\INNER.DAT", Call::open0, pc::kPathNotFound},
                      ErrorCase{"SubdirectoryWithSlash", "SUB/INNER.DAT", Call::open0, pc::kPathNotFound},
                      ErrorCase{"CreateInSubdirectory", "SUB\\NEW.DAT", Call::create, pc::kPathNotFound},
                      ErrorCase{"DriveLetter", "C:PLAIN.DAT", Call::open0, pc::kPathNotFound},
                      ErrorCase{"ParentDirectory", "..", Call::open0, pc::kPathNotFound},
                      ErrorCase{"ReadOnlyForReading", "LOCKED.DAT", Call::open0, 0},
                      ErrorCase{"ReadOnlyForWriting", "LOCKED.DAT", Call::open1, pc::kAccessDenied},
                      ErrorCase{"ReadOnlyForReadWrite", "LOCKED.DAT", Call::open2, pc::kAccessDenied},
                      ErrorCase{"ReadOnlyInOtherCase", "locked.dat", Call::open2, pc::kAccessDenied},
                      ErrorCase{"CreateOverReadOnly", "LOCKED.DAT", Call::create, pc::kAccessDenied},
                      ErrorCase{"DirectoryAsFile", "SUB", Call::open0, pc::kAccessDenied},
                      ErrorCase{"CreateOverDirectory", "sub", Call::create, pc::kAccessDenied},
                      ErrorCase{"FifoForReading", "PIPE.DAT", Call::open0, pc::kAccessDenied},
                      ErrorCase{"FifoForWriting", "PIPE.DAT", Call::open1, pc::kAccessDenied},
                      ErrorCase{"CreateOverFifo", "pipe.dat", Call::create, pc::kAccessDenied},
                      ErrorCase{"DeviceThroughALink", "ZERO.DAT", Call::open2, pc::kAccessDenied},
                      ErrorCase{"CreateOverADeviceThroughALink", "ZERO.DAT", Call::create, pc::kAccessDenied},
                      ErrorCase{"BadAccessMode", "PLAIN.DAT", Call::open3, pc::kInvalidAccess}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DosDirectory, MissingCurrentDirectoryIsPathNotFound) {
  const ScratchDir scratch;
  pc::MachineOptions options;
  options.directory = scratch.Path() / "GONE";
  pc::Machine machine(options);
  EXPECT_EQ(machine.dos().Open("MAP.DAT", 0).error, pc::kPathNotFound);
  EXPECT_EQ(machine.dos().Create("SCORES.DAT").error, pc::kPathNotFound);
}

// The user's folder laid over a folder of data files, as an installed game has it: the data folder is only
// ever read, whatever the program does.
class DosOverDataTest : public DosTest {
 protected:
  void SetUp() override {
    data.Write("MAP.DAT", "installed maze");
    data.Write("FONTS.FNT", "installed font", /*readOnly=*/true);
    data.Write("TEXTS.TDT", "installed texts");
    // A name that a cut-off write in the user's folder would have: the data folder is nobody's to tidy.
    data.Write(".MAP.DAT.0badf00d.new", "installed too");
    Boot(WithData());
  }
  pc::MachineOptions WithData() const {
    pc::MachineOptions options;
    options.dataDirectory = data.Path();
    return options;
  }
  // The data folder as it was made.
  void ExpectDataUntouched() const {
    EXPECT_EQ(data.Read("MAP.DAT"), "installed maze");
    EXPECT_EQ(data.Read("FONTS.FNT"), "installed font");
    EXPECT_EQ(data.Read("TEXTS.TDT"), "installed texts");
    EXPECT_EQ(data.Read(".MAP.DAT.0badf00d.new"), "installed too");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path()), {}), 4);
  }

  ScratchDir data;
};

TEST_F(DosOverDataTest, ANameIsTheUsersFileElseTheDataFoldersInAnyLetterCase) {
  dir.Write("texts.tdt", "the user's texts");
  for (const auto& [name, content] : {std::pair{"MAP.DAT", "installed maze"}, {"map.dat", "installed maze"},
                                      {"Fonts.Fnt", "installed font"}, {"TEXTS.TDT", "the user's texts"}}) {
    for (const uint8_t access : {0, 2}) {
      const uint16_t handle = MustOpen(name, access);
      EXPECT_EQ(ReadAll(handle), content) << name << " opened with access " << int(access);
      EXPECT_EQ(dos().Close(handle).error, 0);
    }
  }
  EXPECT_EQ(dos().Open("SCORES.DAT", 2).error, pc::kFileNotFound);
  // Read, and opened for writing without a write, a data file leaves nothing in the user's folder.
  EXPECT_EQ(Entries(), 1u);
  ExpectDataUntouched();
}

// What the host tells the user of: where a name leads, and which of the user's files are found in place of the
// data folder's.
TEST_F(DosOverDataTest, TheHostIsToldWhichFileANameFindsAndWhichOfTheUsersHideTheDataFolders) {
  dir.Write("texts.tdt", "the user's texts");
  dir.Write("SCORES.DAT", "scores");
  struct Case {
    const char* name;
    std::optional<std::filesystem::path> path;
    bool inData;
    bool overData;
  };
  for (const Case& c : {Case{"TEXTS.TDT", dir.Path() / "texts.tdt", false, true},
                        Case{"map.dat", data.Path() / "MAP.DAT", true, false},
                        Case{"SCORES.DAT", dir.Path() / "SCORES.DAT", false, false},
                        Case{"SPRITES.DAT", std::nullopt, false, false}, Case{"A\\B", std::nullopt, false, false}}) {
    const std::optional<pc::Dos::Found> found = dos().Find(c.name);
    ASSERT_EQ(found.has_value(), c.path.has_value()) << c.name;
    if (!found) continue;
    EXPECT_EQ(found->path, *c.path) << c.name;
    EXPECT_EQ(found->inData, c.inData) << c.name;
    EXPECT_EQ(found->overData, c.overData) << c.name;
  }
  dir.Write("Fonts.Fnt", "the user's font");
  EXPECT_EQ(dos().UsersFilesOverData(), (std::vector<std::string>{"Fonts.Fnt", "texts.tdt"}));
  // With one folder for everything there is nothing to hide.
  pc::MachineOptions alone;
  alone.directory = dir.Path();
  pc::Machine machine(alone);
  EXPECT_EQ(machine.dos().UsersFilesOverData(), std::vector<std::string>{});
  EXPECT_FALSE(machine.dos().Find("texts.tdt")->overData);
}

// Opened for writing, a data file is read where it is; the first write copies it into the user's folder, where
// it takes the write at the handle's place, and the handle goes on with the copy. Read only on the disk or not,
// the data file is the same afterwards.
TEST_F(DosOverDataTest, TheFirstWriteToADataFileCopiesItIntoTheUsersFolder) {
  for (const char* name : {"MAP.DAT", "fonts.fnt"}) {
    const uint16_t both = MustOpen(name, 2);
    std::vector<uint8_t> ten(10);
    ASSERT_EQ(dos().Read(both, ten).value, 10);
    EXPECT_EQ(dos().Write(both, Bytes("MAZE")).value, 4) << name;
    EXPECT_EQ(dos().Seek(both, 0, 0).position, 0u);
    EXPECT_EQ(ReadAll(both), "installed MAZE") << name;
    EXPECT_EQ(dos().Close(both).error, 0);
  }
  EXPECT_EQ(dir.Read("MAP.DAT"), "installed MAZE");
  EXPECT_EQ(dir.Read("FONTS.FNT"), "installed MAZE");
  EXPECT_EQ(Entries(), 2u) << "the two copies, and nothing beside them";
  // The user's copies are the files from now on, and can be written like any of the user's.
  const uint16_t again = MustOpen("MAP.DAT", 1);
  EXPECT_EQ(dos().Write(again, Bytes("I")).value, 1);
  dos().Close(again);
  EXPECT_EQ(dir.Read("MAP.DAT"), "Installed MAZE");
  ExpectDataUntouched();
}

TEST_F(DosOverDataTest, ADataFileKeepsTheAccessItWasOpenedWith) {
  const uint16_t reader = MustOpen("MAP.DAT", 0);
  EXPECT_EQ(dos().Write(reader, Bytes("x")).error, pc::kAccessDenied);
  const uint16_t writer = MustOpen("MAP.DAT", 1);
  std::vector<uint8_t> buffer(4);
  EXPECT_EQ(dos().Read(writer, buffer).error, pc::kAccessDenied);
  EXPECT_EQ(Entries(), 0u);
  EXPECT_EQ(dos().Write(writer, Bytes("MA")).value, 2);
  EXPECT_EQ(dos().Read(writer, buffer).error, pc::kAccessDenied) << "and the copy too";
  dos().Close(writer);
  EXPECT_EQ(dir.Read("MAP.DAT"), "MAstalled maze");
  // The handle opened before the copy still reads the data file.
  EXPECT_EQ(ReadAll(reader), "installed maze");
  dos().Close(reader);
  ExpectDataUntouched();
}

TEST_F(DosOverDataTest, CreateMakesTheUsersOwnFileInPlaceOfTheDataFile) {
  const pc::Dos::Result created = dos().Create("map.dat");
  ASSERT_EQ(created.error, 0);
  EXPECT_EQ(dos().Write(created.value, Bytes("the user's maze")).value, 15);
  EXPECT_EQ(dos().Close(created.value).error, 0);
  EXPECT_EQ(dir.Read("map.dat"), "the user's maze");
  const uint16_t handle = MustOpen("MAP.DAT", 0);
  EXPECT_EQ(ReadAll(handle), "the user's maze");
  dos().Close(handle);
  EXPECT_EQ(Entries(), 1u);
  ExpectDataUntouched();
}

// Without a user's folder the data files are still there to read, but nothing can be written.
TEST_F(DosOverDataTest, WithoutTheUsersFolderTheDataIsReadAndNothingIsWritten) {
  pc::MachineOptions options = WithData();
  options.directory = dir.Path() / "GONE";
  pc::Machine machine(options);
  const pc::Dos::Result opened = machine.dos().Open("MAP.DAT", 2);
  ASSERT_EQ(opened.error, 0);
  std::vector<uint8_t> buffer(9);
  EXPECT_EQ(machine.dos().Read(opened.value, buffer).value, 9);
  EXPECT_EQ(machine.dos().Write(opened.value, Bytes("x")).error, pc::kAccessDenied);
  EXPECT_EQ(machine.dos().Read(opened.value, buffer).value, 5) << "the handle reads on where it was";
  EXPECT_EQ(machine.dos().Close(opened.value).error, 0);
  EXPECT_EQ(machine.dos().Open("SCORES.DAT", 0).error, pc::kFileNotFound);
  EXPECT_EQ(machine.dos().Create("SCORES.DAT").error, pc::kPathNotFound);
  EXPECT_FALSE(std::filesystem::exists(options.directory));
  ExpectDataUntouched();
}

TEST_F(DosTest, FifteenFilesMayBeOpenOnHandlesFiveToNineteen) {
  dir.Write("MAP.DAT", "maze");
  std::vector<uint16_t> handles;
  for (int i = 0; i < 15; ++i) handles.push_back(MustOpen("MAP.DAT", 0));
  for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(handles[i], 5 + i);
  EXPECT_EQ(dos().Open("MAP.DAT", 0).error, pc::kTooManyOpenFiles);
  EXPECT_EQ(dos().Create("NEW.DAT").error, pc::kTooManyOpenFiles);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "NEW.DAT"));
  // A closed handle is the next one given out.
  EXPECT_EQ(dos().Close(9).error, 0);
  EXPECT_EQ(MustOpen("MAP.DAT", 0), 9);
}

TEST_F(DosTest, HandlesThatAreNotOpenAreInvalid) {
  dir.Write("MAP.DAT", "maze");
  const uint16_t closed = MustOpen("MAP.DAT", 2);
  ASSERT_EQ(dos().Close(closed).error, 0);
  std::vector<uint8_t> buffer(4);
  for (const uint16_t handle : {closed, uint16_t{12}, uint16_t{20}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(dos().Read(handle, buffer).error, pc::kInvalidHandle) << handle;
    EXPECT_EQ(dos().Write(handle, Bytes("x")).error, pc::kInvalidHandle) << handle;
    EXPECT_EQ(dos().Close(handle).error, pc::kInvalidHandle) << handle;
  }
  EXPECT_EQ(dir.Read("MAP.DAT"), "maze");
}

TEST_F(DosTest, HandleOneIsTheConsole) {
  const pc::Dos::Result written = dos().Write(pc::Dos::kConsoleHandle, Bytes("Loading Data\r\n"));
  EXPECT_EQ(written.error, 0);
  EXPECT_EQ(written.value, 14);
  EXPECT_EQ(console, "Loading Data\r\n");
  // A console that takes less (output redirected to a full disk) says so in the count, not as an error.
  consoleRoom = 3;
  const pc::Dos::Result shortWrite = dos().Write(pc::Dos::kConsoleHandle, Bytes("Starting Timer"));
  EXPECT_EQ(shortWrite.error, 0);
  EXPECT_EQ(shortWrite.value, 3);
  EXPECT_EQ(console, "Loading Data\r\nSta");
}

// Where nothing else shows the console, the screen does: the same bytes, written by the teletype, at no cost of
// emulated time, on a screen that starts blank. Elsewhere the screen keeps what the machine gave it.
TEST_F(DosTest, TheConsoleShowsOnTheScreenWhenTheMachineSaysSo) {
  for (const bool onScreen : {false, true}) {
    SCOPED_TRACE(onScreen);
    pc::MachineOptions options;
    options.consoleOnScreen = onScreen;
    Boot(std::move(options));
    console.clear();
    const pc::DisplayMemory memory = machine().displayMemory();
    const uint64_t before = machine().clock().Now();
    EXPECT_EQ(dos().Write(pc::Dos::kConsoleHandle, Bytes("10616\r\nLoading")).value, 14);
    EXPECT_EQ(machine().clock().Now() - before, 1u) << "the call's microsecond, and nothing for the screen";
    EXPECT_EQ(console, "10616\r\nLoading");
    const std::string firstRows(memory.begin(), memory.begin() + 2 * 160);
    std::string shown;
    for (size_t i = 0; i < firstRows.size(); i += 2) shown += firstRows[i];
    if (onScreen) {
      EXPECT_EQ(shown.substr(0, 5), "10616");
      EXPECT_EQ(shown.substr(80, 8), "Loading ");
      EXPECT_EQ(memory[1], 0x07);
    } else {
      EXPECT_EQ(shown, std::string(160, '\0'));
    }
  }
  // What the console did not take is not shown either.
  consoleRoom = 3;
  dos().Write(pc::Dos::kConsoleHandle, Bytes("\r\nStarting"));
  EXPECT_EQ(machine().displayMemory()[160 * 2], 'S');
  EXPECT_EQ(machine().displayMemory()[160 * 2 + 2], ' ');
}

TEST_F(DosTest, LargestFreeBlockIsWhatLiesAboveTheProgram) {
  const uint16_t vga = dos().LargestFreeParagraphs();
  EXPECT_GT(vga, 0x7000);  // most of 640 KB is free
  pc::MachineOptions tandy;
  tandy.profile = pc::Profile::tandy1000;
  Boot(tandy);
  // The Tandy's display memory comes off the top of system memory.
  EXPECT_EQ(dos().LargestFreeParagraphs(), vga - 0x400);
  pc::MachineOptions largerHeap;
  largerHeap.heapSize = pc::Heap::kDefaultSize + 1600;
  Boot(largerHeap);
  EXPECT_EQ(dos().LargestFreeParagraphs(), vga - 100);
}

}  // namespace
}  // namespace test
