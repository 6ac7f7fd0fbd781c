/*
 * Checks text conversion between UTF-8 and the CP932 code page, and the file helpers: atomic
 * writes, size-bounded reads, keeping or moving aside broken files, and making directories. The
 * Files fixture makes a fresh temporary directory for each test and removes it, with everything
 * written inside, when the test object is destroyed. Each test therefore starts from an empty
 * folder, which lets it count directory entries exactly. Some read calls pass nullptr where the
 * error string would go.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/files/text.h"
#include "support/test_game.h"

namespace kv {
namespace {

TEST(Text, Cp932RoundTrip) {
  // Mixes full-width signs, dashes, kana, kanji and ASCII, so one round trip covers both
  // single-byte and double-byte characters.
  const std::string utf8 = "所持金: 1200＄ ――   銃   ―― きろく.txt ABC";
  const std::string sjis = Sjis(utf8);
  EXPECT_EQ(Sjis("買う"), "\x94\x83\x82\xA4");
  EXPECT_EQ(Sjis("ABC"), "ABC");
  // Converting back must give the exact original bytes, so no character in the sample may be lost
  // or turned into a look-alike.
  EXPECT_EQ(ToUtf8(sjis), utf8);
}

TEST(Text, UnconvertibleCharactersBecomeReplacementCharacters) {
  EXPECT_EQ(Sjis("A\xF0\x9F\x98\x80" "B"), "A?B");  // no emoji in CP932
  // In this direction an invalid byte becomes the three-byte replacement sequence rather than a
  // question mark, and the byte after it is still read as B.
  EXPECT_EQ(ToUtf8("A\xFF" "B"), "A\xEF\xBF\xBD" "B");
  EXPECT_EQ(ToUtf8("C\x82"), "C\xEF\xBF\xBD");  // a lead byte cut off at the end
}

class Files : public ::testing::Test {
 protected:
  // Removing the directory in the destructor cleans up even when an ASSERT ends the test early.
  ~Files() override { std::filesystem::remove_all(dir); }
  std::string dir = test::MakeTempDir();
};

TEST_F(Files, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  const std::string path = dir + "/my.dat";
  std::string error, bytes;
  ASSERT_TRUE(WriteFileAtomically(path, "old", &error)) << error;
  ASSERT_TRUE(WriteFileAtomically(path, "new\r\n", &error)) << error;
  ASSERT_TRUE(ReadWholeFile(path, 1u << 20, &bytes, &error));
  EXPECT_EQ(bytes, "new\r\n");
  // Exactly one entry in the directory shows that the second write replaced the file in place and
  // left no temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);
  // A missing parent folder makes the write fail, and the error message must name the file.
  EXPECT_FALSE(WriteFileAtomically(dir + "/no/such/folder/my.dat", "x", &error));
  EXPECT_NE(error.find("my.dat"), std::string::npos);
  EXPECT_FALSE(ReadWholeFile(dir + "/none", 1u << 20, &bytes, &error));
}

TEST_F(Files, BrokenCopiesNeverReplaceAnOlderOne) {
  const std::string path = dir + "/my.dat";
  std::ofstream(path) << "first";
  // The source file stays where it was, so the next call finds .broken taken and numbers its copy
  // from 2 onward.
  EXPECT_EQ(KeepBrokenCopy(path), path + ".broken");
  std::ofstream(path) << "second";
  EXPECT_EQ(KeepBrokenCopy(path), path + ".broken.2");
  EXPECT_EQ(KeepBrokenCopy(path), path + ".broken.3");
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path + ".broken", 1u << 20, &bytes, nullptr));
  EXPECT_EQ(bytes, "first");
  // A missing source gives an empty string instead of a copy's name.
  EXPECT_EQ(KeepBrokenCopy(dir + "/missing"), "");
}

TEST_F(Files, ReadsAreBoundedBeforeAByteIsRead) {
  const std::string path = dir + "/big";
  std::ofstream(path) << "0123456789";
  std::string bytes = "kept", error;
  EXPECT_EQ(ReadFileIfThere(path, 10, &bytes, &error), FileRead::kRead);
  EXPECT_EQ(bytes, "0123456789");
  bytes = "kept";
  // One byte over the limit is refused, and the output string keeps its old contents.
  EXPECT_EQ(ReadFileIfThere(path, 9, &bytes, &error), FileRead::kTooLarge);
  EXPECT_EQ(bytes, "kept");
  EXPECT_EQ(error, path + " is too large (10 bytes; at most 9 bytes for this file)");
  // A sparse gigabyte costs nothing to refuse.
  std::filesystem::resize_file(path, std::uintmax_t(1) << 30);
  // Refusing a sparse 1 GiB file shows the length is checked before any byte is read; the message
  // states the limit in the units SizeInWords uses.
  EXPECT_EQ(ReadFileIfThere(path, 1u << 20, &bytes, &error), FileRead::kTooLarge);
  EXPECT_NE(error.find("at most 1 MiB"), std::string::npos) << error;
  EXPECT_EQ(SizeInWords(64u << 10), "64 KiB");
  EXPECT_EQ(SizeInWords(192u << 20), "192 MiB");
}

TEST_F(Files, ABrokenFileMovedAsideNeverReplacesAnOlderOne) {
  const std::string path = dir + "/my.dat";
  std::ofstream(path + ".broken") << "older";
  std::ofstream(path) << "huge";
  // Unlike KeepBrokenCopy this moves the file, so the path no longer exists; the older .broken is
  // left alone and the moved file takes .broken.2.
  EXPECT_EQ(MoveBrokenAside(path), path + ".broken.2");
  EXPECT_FALSE(std::filesystem::exists(path));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path + ".broken", 1u << 20, &bytes, nullptr));
  EXPECT_EQ(bytes, "older");
  ASSERT_TRUE(ReadWholeFile(path + ".broken.2", 1u << 20, &bytes, nullptr));
  EXPECT_EQ(bytes, "huge");
  EXPECT_EQ(MoveBrokenAside(path), "");  // nothing left to move
}

TEST_F(Files, DirectoriesAndProgramFolder) {
  EXPECT_TRUE(MakeDirectories(dir + "/a/b"));
  EXPECT_TRUE(std::filesystem::is_directory(dir + "/a/b"));
  // FileExists reports false for the directory that was just made.
  EXPECT_FALSE(FileExists(dir + "/a"));
  // Expects a file named test_platform in ProgramDirectory.
  EXPECT_TRUE(FileExists(ProgramDirectory() + "/test_platform"));
}

}  // namespace
}  // namespace kv
