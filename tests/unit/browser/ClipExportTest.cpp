// The bytes of an exported text clip, and the write that never leaves half a file.
#include "browser/ClipExport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

namespace quillet::browser {
namespace {

struct TextCase {
    const char* name;
    QString text;
    const char* codeset;
    QByteArray bytes;
};

class ExportTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(ExportTextTest, BreaksBecomeCrLfInTheCodeset) {
    const TextCase& c = GetParam();
    EXPECT_EQ(ExportTextBytes(c.text, c.codeset).toHex(' '), c.bytes.toHex(' '));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ExportTextTest,
    ::testing::Values(
        TextCase{"LfAlone", QStringLiteral("a\nb"), "UTF-8", "a\r\nb"},
        TextCase{"CrAlone", QStringLiteral("a\rb"), "UTF-8", "a\r\nb"},
        TextCase{"CrLfStays", QStringLiteral("a\r\nb"), "UTF-8", "a\r\nb"},
        TextCase{"LfCrIsTwoBreaks", QStringLiteral("a\n\rb"), "UTF-8", "a\r\n\r\nb"},
        // Nothing is added at the end, and a break there stays one break.
        TextCase{"TrailingBreak", QStringLiteral("a\n"), "UTF-8", "a\r\n"},
        TextCase{"Empty", QString(), "UTF-8", ""},
        // No byte-order mark.
        TextCase{"Korean", QStringLiteral("한글"), "UTF-8", "\xED\x95\x9C\xEA\xB8\x80"},
        TextCase{"OutsideTheBmp", QStringLiteral("😀"), "UTF-8", "\xF0\x9F\x98\x80"},
        TextCase{"UnpairedSurrogate", QString(QChar(0xD800)) + QStringLiteral("x"), "UTF-8", "?x"},
        TextCase{"Latin1", QStringLiteral("é한\n"), "ISO-8859-1", "\xE9?\r\n"},
        TextCase{"EucKr", QStringLiteral("한글 é"), "EUC-KR", "\xC7\xD1\xB1\xDB ?"},
        // One character outside the BMP is one default character, not two.
        TextCase{"AsciiOutsideTheBmp", QStringLiteral("a😀b"), "ASCII", "a?b"},
        TextCase{"UnknownCodesetIsUtf8", QStringLiteral("é"), "NO-SUCH-CODESET", "\xC3\xA9"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExportText, LongTextKeepsEveryCharacter) {
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("줄 %1 é\n").arg(i);
    const QByteArray bytes = ExportTextBytes(text, "EUC-KR");
    EXPECT_EQ(bytes.count("\r\n"), 5000);
    EXPECT_EQ(bytes.count('?'), 5000);  // é has no EUC-KR bytes
    EXPECT_TRUE(bytes.startsWith("\xC1\xD9 0 ?\r\n"));
}

TEST(ExportText, LocaleCodesetIsUtf8Here) {
    // Tests run in C.UTF-8 or the plain C locale; both give UTF-8.
    EXPECT_EQ(LocaleCodeset(), QByteArrayLiteral("UTF-8"));
}

QStringList Entries(const QTemporaryDir& dir) {
    return QDir(dir.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(ExportFile, ReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.txt"));
    WriteExportFile(path, "old text that is longer");
    WriteExportFile(path, "new");
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("clip.txt")});
}

// The disk takes only part of the bytes (a file size limit, which stops root too): the file
// that was there stays as it was and nothing is left beside it.
TEST(ExportFile, RefusedWriteLeavesTheOldFileAndNoPart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.txt"));
    WriteExportFile(path, "the old export");
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        try {
            WriteExportFile(path, QByteArray(64 * 1024, 'x'));
        } catch (const ExportError&) {
            _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the refused write must be reported";
    EXPECT_EQ(Read(path), QByteArray("the old export"));
    EXPECT_EQ(Entries(dir), QStringList{QStringLiteral("clip.txt")});
}

TEST(ExportFile, MissingFolderFailsWithTheFileName) {
    QTemporaryDir dir;
    try {
        WriteExportFile(dir.filePath(QStringLiteral("no/clip.txt")), "x");
        FAIL() << "written into a missing folder";
    } catch (const ExportError& error) {
        EXPECT_NE(std::string(error.what()).find("no/clip.txt"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(Entries(dir).isEmpty());
}

}  // namespace
}  // namespace quillet::browser
