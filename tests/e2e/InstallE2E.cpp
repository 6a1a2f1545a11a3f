// Installing Quillet for one user, as `make install` and `make uninstall` do, into a temporary
// home: the files in their places, a menu entry the desktop accepts and starts, clips and
// settings that outlive a second install and an uninstall.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "StoredClips.h"
#include "XSessionTools.h"
#include "platform/x11/XdgAutostart.h"
#include "ui/ProgramIcon.h"

namespace quillet::e2e {
namespace {

namespace fs = std::filesystem;

// The pixel sizes of the PNG icons the install must create, one hicolor folder per size named like
// "48x48"; InstalledFiles and the icon test both loop over it, so a size added here becomes both
// an expected file and a compared picture.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
// The sound files expected under the program folder's sound subfolder; they are listed among the
// installed files and compared byte for byte with the build's copies.
const char* const kSounds[] = {"ok.wav", "fail.wav", "clearall.wav", "loadall.wav", "saveall.wav"};

// A file that cannot be opened reads as an empty string rather than failing, so a missing file
// shows up as a mismatch in the comparison that uses it.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Missing parent folders are created first, so a test can write where the install has not been
// yet, such as the autostart folder or the link's bin folder; an existing file is truncated and
// replaced.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every file and link below `root` (not the folders), relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
    // A set, so comparing with InstalledFiles ignores order, and empty folders leave no trace in
    // it.
    std::set<std::string> files;
    // is_directory follows links, so a link to a folder counts as a directory; the is_symlink test
    // keeps such links in the list, and the iterator does not descend into them because it follows
    // no folder links by default.
    for (const auto& item : fs::recursive_directory_iterator(root))
        if (!item.is_directory() || item.is_symlink())
            files.insert(item.path().lexically_relative(root).string());
    return files;
}

// The key-value lines of a desktop entry's [Desktop Entry] group.
std::map<std::string, std::string> EntryKeys(const fs::path& entry) {
    // Every line of the file is split at its first '=', so a value holding '=' stays whole; lines
    // without one, such as the group header, are skipped, and a repeated key keeps its last value.
    std::map<std::string, std::string> keys;
    std::ifstream in(entry);
    for (std::string line; std::getline(in, line);)
        if (const auto equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    return keys;
}

void AddClips(const fs::path& database) {
    sqlite3* db = nullptr;
    // Opened without SQLITE_OPEN_CREATE, so a missing database fails here instead of becoming a
    // new empty file; a failed ASSERT only returns from this helper, not from the calling test.
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char* error = nullptr;
    // Two rows, so the later ReadClips count after a reinstall is 2.
    const int rc = sqlite3_exec(
        db,
        "insert into ClipsData (DataFormat, Title, Source, Size, TimeStamp, Content, Modified, "
        "FormatList, Lock) Values"
        "(1, 'first', '', 5, 't1', 'first', 0, '', 0),"
        "(1, 'second', '', 6, 't2', 'second', 0, '', 1);",
        nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The mean difference of two pictures per channel, 0 to 255; 255 when their sizes differ.
double MeanDifference(const QImage& a, const QImage& b) {
    // Different sizes, or a null picture, give the largest possible value, so a missing or wrongly
    // sized picture fails any threshold.
    if (a.size() != b.size() || a.isNull())
        return 255;
    // Both pictures are brought to one unpremultiplied format, so a premultiplied render is
    // compared on straight colour values.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    // The sum covers four channels of every pixel; for example two 16x16 pictures that differ by
    // 255 in one pixel's alpha give 255 / (4 * 256), about 0.25.
    return sum / (4.0 * x.width() * x.height());
}

class InstallE2E : public ::testing::Test {
  protected:
    void SetUp() override {
        // The home is made from an unusual name template, so its creation is checked before any
        // path is built from it.
        ASSERT_TRUE(home.isValid());
        root = home.path().toStdString();
        dataHome = root / "data";
        programFolder = dataHome / "quillet";
        link = root / ".local/bin/quillet";
        menuEntry = dataHome / "applications/quillet.desktop";
        autostartEntry = root / "config/autostart/quillet.desktop";
        // The XDG base directory rules expect the runtime folder to be readable, writable and
        // searchable by its owner alone.
        QFile::setPermissions(runtime.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The session's environment with the home, the XDG folders and the instance lock's folder
    // pointing into the temporary home.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(dataHome.string()));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Removed, so a started program picks its platform as a desktop launch would, not from the
        // test run's settings.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        return env;
    }

    // Runs the install tool; returns its exit code and leaves what it printed in `output`.
    int Run(const QStringList& args) {
        QProcess tool;
        tool.setProcessEnvironment(Environment());
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(QUILLET_USER_INSTALL), args);
        // A tool still running after 60 seconds counts as -1, which no test accepts.
        if (!tool.waitForFinished(60000))
            return -1;
        // Merged channels put errors and normal output together, so tests can search either for
        // the paths the tool names.
        output = QString::fromUtf8(tool.readAll()).toStdString();
        // A crash also gives -1, so a crashed tool's exit code is never taken for success.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }

    std::set<std::string> InstalledFiles() const {
        // Paths are relative to the temporary home, as FilesUnder returns them; options.ini is not
        // listed because only the tests write it.
        std::set<std::string> files{".local/bin/quillet",
                                    "data/applications/quillet.desktop",
                                    "data/icons/hicolor/scalable/apps/quillet.svg",
                                    "data/quillet/ClipsData.db",
                                    "data/quillet/quillet",
                                    "data/quillet/quillet.html"};
        // For example 48 adds "data/icons/hicolor/48x48/apps/quillet.png".
        for (int size : kIconSizes)
            files.insert("data/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) +
                         "/apps/quillet.png");
        for (const char* sound : kSounds)
            files.insert(std::string("data/quillet/sound/") + sound);
        return files;
    }

    void WriteSettings() const {
        // Written into the program folder, so install and uninstall can be checked to keep it byte
        // for byte.
        WriteBytes(programFolder / "options.ini",
                   "[Others]\nSetMinimized=0\nTransparentValue=200\n[Sound]\nEnableSound=0\n");
    }

    // The path needs quoting and escaping in an Exec value.
    QTemporaryDir home{QDir::tempPath() + QStringLiteral("/home $x XXXXXX")};
    QTemporaryDir runtime;
    // A working folder away from the install, so a started program cannot find its files through
    // the current folder.
    QTemporaryDir elsewhere;
    fs::path root, dataHome, programFolder, link, menuEntry, autostartEntry;
    // The build's output folder, whose files the installed copies must equal.
    const fs::path dist = QUILLET_DIST;
    std::string output;
};

TEST_F(InstallE2E, PutsEveryFileInItsPlace) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    // An exact set: any extra or missing file fails the test.
    EXPECT_EQ(FilesUnder(root), InstalledFiles());

    EXPECT_EQ(fs::read_symlink(link), programFolder / "quillet");
    EXPECT_EQ(ReadBytes(programFolder / "quillet"), ReadBytes(dist / "quillet"));
    // Only the owner's execute bit is required; other bits are not checked.
    EXPECT_NE(fs::status(programFolder / "quillet").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    EXPECT_EQ(ReadBytes(programFolder / "quillet.html"), ReadBytes(dist / "quillet.html"));
    for (const char* sound : kSounds)
        EXPECT_EQ(ReadBytes(programFolder / "sound" / sound), ReadBytes(dist / "sound" / sound))
            << sound;

    // An empty database, readable by its owner alone: clips may hold anything ever copied.
    const fs::path database = programFolder / "ClipsData.db";
    // Masking with perms::all drops the set-id and sticky bits, leaving exactly owner read and
    // write.
    EXPECT_EQ(fs::status(database).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    sqlite3* db = nullptr;
    // Read-only, so the check cannot create or change the database.
    ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    // Preparing succeeds only if the ClipsData table exists, so an empty count proves a created
    // but empty table.
    EXPECT_EQ(sqlite3_prepare_v2(db, "select count(*) from ClipsData", -1, &count, nullptr),
              SQLITE_OK);
    EXPECT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 0);
    sqlite3_finalize(count);
    sqlite3_close(db);
}

TEST_F(InstallE2E, MenuEntryIsValidAndNamesTheProgram) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;

    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"),
                   {QString::fromStdString(menuEntry.string())});
    ASSERT_TRUE(validate.waitForFinished(10000));
    EXPECT_EQ(validate.exitCode(), 0);
    // desktop-file-validate can print warnings and hints while still exiting with 0, hence the
    // empty-output check.
    EXPECT_EQ(validate.readAll().toStdString(), "");  // no warnings or hints either

    const auto keys = EntryKeys(menuEntry);
    // Path must be the program folder; the start test later checks that the launched program's
    // working folder is this one.
    const std::map<std::string, std::string> fixed{
        {"Type", "Application"},    {"Name", "Quillet"},
        {"Name[ko]", "퀼리"},       {"Icon", "quillet"},
        {"Categories", "Utility;"}, {"StartupNotify", "false"},
        {"Terminal", "false"},      {"Path", programFolder.string()}};
    for (const auto& [key, value] : fixed) {
        // ASSERT ends the test at the first missing key, so at() never throws on it.
        ASSERT_TRUE(keys.contains(key)) << key;
        EXPECT_EQ(keys.at(key), value) << key;
    }
    // Comment texts are free, but both languages must be present and not empty.
    for (const char* key : {"Comment", "Comment[ko]"}) {
        ASSERT_TRUE(keys.contains(key)) << key;
        EXPECT_FALSE(keys.at(key).empty()) << key;
    }
}

// The icons are the picture the program shows in its windows and tray, at every size.
TEST_F(InstallE2E, IconsAreTheProgramsOwnPicture) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    const fs::path hicolor = dataHome / "icons/hicolor";
    // The scalable icon is rendered at each PNG size and compared with the program's own picture.
    QSvgRenderer svg(QString::fromStdString((hicolor / "scalable/apps/quillet.svg").string()));
    ASSERT_TRUE(svg.isValid());
    for (int size : kIconSizes) {
        // Adds the size to every failure message in this pass.
        SCOPED_TRACE(size);
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const QImage png(QString::fromStdString((hicolor / folder / "apps/quillet.png").string()));
        ASSERT_EQ(png.size(), QSize(size, size));
        const QImage program = ui::ProgramPixmap(size).toImage();
        // Zero means each PNG must be pixel for pixel what ui::ProgramPixmap returns at that size.
        EXPECT_EQ(MeanDifference(png, program), 0);

        // render() with a painter fills the painter's whole device, so the SVG is scaled onto the
        // transparent size-by-size picture.
        QImage scalable(size, size, QImage::Format_ARGB32_Premultiplied);
        scalable.fill(Qt::transparent);
        QPainter painter(&scalable);
        svg.render(&painter);
        // The painter is ended before the picture is read by MeanDifference.
        painter.end();
        // Two renderers antialias the edges a little differently (0.04 here), nothing more.
        EXPECT_LT(MeanDifference(scalable, program), 0.5);
    }
}

TEST_F(InstallE2E, InstalledProgramStartsFromTheLinkAndFromTheMenuEntry) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    WriteSettings();

    // The command, started elsewhere: the program finds its folder through the link.
    QProcess command;
    command.setProcessEnvironment(Environment());
    command.setWorkingDirectory(elsewhere.path());
    command.setProcessChannelMode(QProcess::ForwardedChannels);
    // Started through the link in ~/.local/bin, from a folder that holds none of the program's
    // files.
    command.start(QString::fromStdString(link.string()), {});
    ASSERT_TRUE(command.waitForStarted());
    // Giving the process id keeps windows of any other running copy out of the search.
    const QString window = WaitForWindow(kMainTitle, command.processId());
    ASSERT_FALSE(window.isEmpty()) << "no main window from the link";
    // No notice window titled "주의", the same title the find test waits for.
    EXPECT_TRUE(FindWindows(QStringLiteral("주의"), command.processId()).isEmpty());
    // The program's own exit is tested elsewhere; here it only has to make room for the next.
    command.kill();
    // Killed and waited for, so the next start in this test meets no running copy.
    command.waitForFinished(10000);

    // The menu entry, as the desktop starts it.
    QProcess launcher;
    launcher.setProcessEnvironment(Environment());
    launcher.setProcessChannelMode(QProcess::ForwardedChannels);
    // gio launch starts the entry's Exec line as a desktop would and then exits, so the program is
    // not a child of the test.
    launcher.start(QStringLiteral("gio"),
                   {QStringLiteral("launch"), QString::fromStdString(menuEntry.string())});
    ASSERT_TRUE(launcher.waitForFinished(10000));
    EXPECT_EQ(launcher.exitCode(), 0);
    // Without a process id to go by, the window is found by title and its pid asked of xdotool.
    const QString launched = WaitForWindow(kMainTitle);
    ASSERT_FALSE(launched.isEmpty()) << "no main window from the menu entry";
    // toInt gives 0 on output it cannot read, which ASSERT_GT rejects.
    const pid_t pid =
        pid_t(RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowpid"), launched})
                  .trimmed()
                  .toInt());
    ASSERT_GT(pid, 0);
    const fs::path process = "/proc/" + std::to_string(pid);
    // The exe link resolves to the binary really running, proving the entry started the installed
    // copy.
    EXPECT_EQ(fs::read_symlink(process / "exe"), programFolder / "quillet");
    // It runs in its own folder, where its sounds are found.
    EXPECT_EQ(fs::read_symlink(process / "cwd"), programFolder);

    ::kill(pid, SIGKILL);
    // The exe link goes once the process has ended, so the next test does not find this window.
    EXPECT_TRUE(WaitFor([&] { return !fs::exists(process / "exe"); }, 10000));
}

TEST_F(InstallE2E, SecondInstallReplacesTheProgramAndKeepsClipsAndSettings) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    AddClips(programFolder / "ClipsData.db");
    WriteSettings();
    // What an older install left: another program, a sound missing.
    WriteBytes(programFolder / "quillet", "an older program");
    fs::remove(programFolder / "sound/ok.wav");
    // Byte snapshots taken before the second install, to show it leaves the clips and settings
    // untouched.
    const std::string database = ReadBytes(programFolder / "ClipsData.db");
    const std::string settings = ReadBytes(programFolder / "options.ini");

    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    EXPECT_EQ(ReadBytes(programFolder / "quillet"), ReadBytes(dist / "quillet"));
    EXPECT_EQ(ReadBytes(programFolder / "sound/ok.wav"), ReadBytes(dist / "sound/ok.wav"));
    EXPECT_EQ(ReadBytes(programFolder / "ClipsData.db"), database);
    EXPECT_EQ(ReadBytes(programFolder / "options.ini"), settings);
    EXPECT_EQ(ReadClips(QString::fromStdString((programFolder / "ClipsData.db").string())).size(),
              2u);
    std::set<std::string> files = InstalledFiles();
    // options.ini is the only file beyond a fresh install's set.
    files.insert("data/quillet/options.ini");
    EXPECT_EQ(FilesUnder(root), files);
}

TEST_F(InstallE2E, UninstallLeavesExactlyTheClipsAndSettings) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    AddClips(programFolder / "ClipsData.db");
    WriteSettings();
    // Autostart switched on by the installed program.
    WriteBytes(autostartEntry,
               platform::XdgAutostart::entryText((programFolder / "quillet").string()));
    const std::string database = ReadBytes(programFolder / "ClipsData.db");
    const std::string settings = ReadBytes(programFolder / "options.ini");

    ASSERT_EQ(Run({QStringLiteral("uninstall")}), 0) << output;
    EXPECT_EQ(FilesUnder(root),
              (std::set<std::string>{"data/quillet/ClipsData.db", "data/quillet/options.ini"}));
    // FilesUnder ignores empty folders, so the icons and sound folders are checked to be gone
    // themselves.
    EXPECT_FALSE(fs::exists(dataHome / "icons"));
    EXPECT_FALSE(fs::exists(programFolder / "sound"));
    EXPECT_EQ(ReadBytes(programFolder / "ClipsData.db"), database);
    EXPECT_EQ(ReadBytes(programFolder / "options.ini"), settings);
    // It says where they are.
    EXPECT_NE(output.find(programFolder.string()), std::string::npos) << output;
    EXPECT_NE(output.find("ClipsData.db"), std::string::npos) << output;
    EXPECT_NE(output.find("options.ini"), std::string::npos) << output;
}

TEST_F(InstallE2E, LinkNeverReplacesAFileOfTheUsers) {
    // A plain file of the user's already sits where the link would go.
    WriteBytes(link, "the user's own script");
    EXPECT_EQ(Run({QStringLiteral("install")}), 1);
    EXPECT_NE(output.find(link.string()), std::string::npos) << output;
    // The failed install left no other file behind.
    EXPECT_EQ(FilesUnder(root), std::set<std::string>{".local/bin/quillet"});
    EXPECT_EQ(ReadBytes(link), "the user's own script");
}

TEST_F(InstallE2E, PrefixAndStagingFolderPutFilesBelowThemForTheFinalPlaces) {
    const fs::path prefix = root / "prefix";
    const fs::path stage = root / "stage";
    ASSERT_EQ(Run({QStringLiteral("install"), QStringLiteral("--prefix"),
                   QString::fromStdString(prefix.string()), QStringLiteral("--destdir"),
                   QString::fromStdString(stage.string())}),
              0)
        << output;
    // relative_path drops the leading root, so the prefix is rebuilt under the staging folder, for
    // example stage + "/tmp/h/prefix".
    const fs::path staged = stage / prefix.relative_path();
    std::set<std::string> expected;
    // Names map to the prefix layout: "data/quillet/quillet" becomes "share/quillet/quillet" (the
    // four letters "data" replaced), and ".local/bin/quillet" loses its seven-letter ".local/" to
    // become "bin/quillet".
    for (std::string file : InstalledFiles()) {
        if (file.starts_with("data/"))
            file.replace(0, 4, "share");
        else
            file.replace(0, 7, "");
        expected.insert(file);
    }
    EXPECT_EQ(FilesUnder(staged), expected);
    // Everything under root lies in the staging folder, so equal counts mean nothing was written
    // outside it.
    EXPECT_EQ(FilesUnder(root).size(), expected.size());  // nothing outside the staging folder
    // The link names the final prefix path, not the staged one, so it works once the staged files
    // are copied into place.
    EXPECT_EQ(fs::read_symlink(staged / "bin/quillet"), prefix / "share/quillet/quillet");
    EXPECT_EQ(EntryKeys(staged / "share/applications/quillet.desktop").at("Path"),
              (prefix / "share/quillet").string());
}

// The autostart entry goes with the program only when it starts the installed program.
struct AutostartCase {
    // Used as the instance's name in the test output.
    const char* name;
    // Builds the Exec value from the program folder, the same folder with links resolved, and the
    // command link.
    std::string (*exec)(const fs::path& programFolder, const fs::path& resolvedFolder,
                        const fs::path& link);
    // Whether uninstall is expected to delete the entry.
    bool removed;
};

class InstallAutostart : public InstallE2E, public ::testing::WithParamInterface<AutostartCase> {
  protected:
    void SetUp() override {
        // The base SetUp comes first, since the paths below come from it.
        InstallE2E::SetUp();
        // The data folder is reached through a link, so the running program knows its own path
        // by another name than the install's.
        fs::create_directories(root / "real-data");
        // Made before any install, so the install writes through the link while real-data/quillet
        // is the same folder named without it.
        fs::create_symlink(root / "real-data", dataHome);
    }
};

std::string Entry(const std::string& exec) {
    // A minimal entry; only its Exec line differs between cases.
    return "[Desktop Entry]\nType=Application\nName=Quillet\nExec=" + exec + "\n";
}

TEST_P(InstallAutostart, IsRemovedOnlyWhenItStartsTheInstalledProgram) {
    ASSERT_EQ(Run({QStringLiteral("install")}), 0) << output;
    const std::string entry =
        Entry(GetParam().exec(programFolder, root / "real-data/quillet", link));
    WriteBytes(autostartEntry, entry);

    ASSERT_EQ(Run({QStringLiteral("uninstall")}), 0) << output;
    // The entry exists afterwards exactly when the case expects it kept.
    EXPECT_EQ(fs::exists(autostartEntry), !GetParam().removed) << output;
    if (!GetParam().removed) {
        // A kept entry is left unchanged, and the tool's output names where it is.
        EXPECT_EQ(ReadBytes(autostartEntry), entry);
        EXPECT_NE(output.find(autostartEntry.string()), std::string::npos) << output;
    }
}

using platform::XdgAutostart;
// Each case runs the same test; the last lambda names each instance by its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, InstallAutostart,
    ::testing::Values(
        AutostartCase{"InstalledPath",
                      [](const fs::path& folder, const fs::path&, const fs::path&) {
                          return XdgAutostart::execArgument((folder / "quillet").string());
                      },
                      true},
        AutostartCase{"PathTheRunningProgramReports",
                      [](const fs::path&, const fs::path& resolved, const fs::path&) {
                          // The resolved path, reached through real-data rather than the linked
                          // data folder.
                          return XdgAutostart::execArgument((resolved / "quillet").string());
                      },
                      true},
        AutostartCase{"CommandLink",
                      [](const fs::path&, const fs::path&, const fs::path& link) {
                          return XdgAutostart::execArgument(link.string());
                      },
                      true},
        AutostartCase{"AnotherProgram",
                      [](const fs::path&, const fs::path&, const fs::path&) {
                          // Another program's path is left alone.
                          return std::string("/usr/bin/quillet");
                      },
                      false},
        AutostartCase{"TheBuildsProgram",
                      [](const fs::path&, const fs::path&, const fs::path&) {
                          // The build's own program, not the installed copy.
                          return XdgAutostart::execArgument(QUILLET_DIST "/quillet");
                      },
                      false},
        AutostartCase{"InstalledPathWithAnArgument",
                      [](const fs::path& folder, const fs::path&, const fs::path&) {
                          // An extra argument makes the command differ from the installed
                          // program's plain start, so the entry is kept.
                          return XdgAutostart::execArgument((folder / "quillet").string()) +
                                 " --hidden";
                      },
                      false}),
    [](const ::testing::TestParamInfo<AutostartCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace quillet::e2e
