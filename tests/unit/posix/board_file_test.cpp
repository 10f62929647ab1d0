/*
 * Builds a small directory tree with symlinks and checks which board URLs resolve to a file. The
 * answer is the canonical path; a name that is missing, or whose real target is a directory or
 * lies outside the board directory, gives nothing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "posix/board_file.h"

using namespace brevalon;
namespace fs = std::filesystem;

TEST(BoardFile, ServesOnlyRegularFilesInsideTheDirectory) {
    // The process id keeps parallel runs out of each other's tree.
    auto root = fs::temp_directory_path() / ("board-url-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "board" / "sub");
    auto write = [](const fs::path& p) { std::ofstream(p) << "x"; };
    write(root / "board" / "board.html");
    write(root / "board" / "sub" / "inner.js");
    write(root / "outside.txt");
    fs::create_symlink(root / "outside.txt", root / "board" / "escape.txt");
    fs::create_symlink(root / "board" / "board.html", root / "board" / "alias.html");
    fs::create_symlink(root / "board" / "sub", root / "board" / "subdir");

    auto dir = root / "board";
    EXPECT_EQ(resolveBoardFile(dir, "brevalon-board://board/board.html"), fs::canonical(dir / "board.html"));
    EXPECT_EQ(resolveBoardFile(dir, "brevalon-board://board/alias.html"), fs::canonical(dir / "board.html"));
    // sub/inner.js is a regular file inside the directory and is refused all the same, because its
    // URL names a subdirectory.
    for (const char* refused : {"brevalon-board://board/escape.txt", "brevalon-board://board/sub",
                                "brevalon-board://board/subdir", "brevalon-board://board/missing.html",
                                "brevalon-board://board/../outside.txt", "brevalon-board://board/sub/inner.js"})
        EXPECT_FALSE(resolveBoardFile(dir, refused)) << refused;
    EXPECT_FALSE(resolveBoardFile(root / "no-such-dir", "brevalon-board://board/board.html"));
    fs::remove_all(root);
}
