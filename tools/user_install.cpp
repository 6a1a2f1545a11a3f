// user_install install   [--prefix DIR] [--destdir DIR]
// user_install uninstall [--prefix DIR] [--destdir DIR]
//
// Installs Quillet from this build for the current user, without root, and removes it again.
//
// Where things go (DATA is $XDG_DATA_HOME, by default ~/.local/share):
//   DATA/quillet/                    the program folder: quillet, quillet.html, sound/*.wav, and
//                                    ClipsData.db when none is there yet
//   DATA/applications/quillet.desktop  the application menu's entry
//   DATA/icons/hicolor/*/apps/quillet.{png,svg}
//   ~/.local/bin/quillet             a symbolic link to the program
// --prefix DIR puts the link in DIR/bin and the rest under DIR/share instead. --destdir DIR
// writes every file below DIR while the link, the entry and the autostart check still name the
// final places, for staging a copy elsewhere.
//
// An install replaces the program's files and never an existing ClipsData.db or options.ini.
// An uninstall removes the program's files, the menu entry, the icons, the link, and the
// autostart entry when it starts the installed program; the clips and the settings stay.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/x11/XdgAutostart.h"

namespace {

namespace fs = std::filesystem;
using quillet::platform::XdgAutostart;

constexpr const char* kProgram = "quillet";
constexpr const char* kHelp = "quillet.html";
constexpr const char* kDatabase = "ClipsData.db";
constexpr const char* kSettings = "options.ini";
constexpr const char* kEntry = "quillet.desktop";

// A failure that ends the run with its message.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::vector<std::string> SoundFiles() {
    std::vector<std::string> names;
    std::stringstream list(QUILLET_SOUNDS);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

// The final places, as the desktop and the running program see them.
struct Layout {
    fs::path dataHome;
    fs::path binDir;
    fs::path autostartEntry;  // empty when there is no configuration folder to look in

    fs::path programFolder() const { return dataHome / "quillet"; }
    fs::path program() const { return programFolder() / kProgram; }
    fs::path menuEntry() const { return dataHome / "applications" / kEntry; }
    fs::path icons() const { return dataHome / "icons"; }
    fs::path link() const { return binDir / kProgram; }
};

struct Options {
    std::string command;
    std::optional<fs::path> prefix;
    fs::path destdir;
};

Options ParseOptions(int argc, char** argv) {
    if (argc < 2)
        throw std::invalid_argument("no command");
    Options options;
    options.command = argv[1];
    if (options.command != "install" && options.command != "uninstall")
        throw std::invalid_argument("unknown command " + options.command);
    for (int i = 2; i < argc; i += 2) {
        const std::string_view name = argv[i];
        if (i + 1 >= argc || !*argv[i + 1])
            throw std::invalid_argument(std::string(name) + " needs a folder");
        if (name == "--prefix")
            options.prefix = fs::absolute(argv[i + 1]).lexically_normal();
        else if (name == "--destdir")
            options.destdir = fs::absolute(argv[i + 1]).lexically_normal();
        else
            throw std::invalid_argument("unknown option " + std::string(name));
    }
    return options;
}

Layout FinalLayout(const Options& options) {
    Layout layout;
    layout.autostartEntry = XdgAutostart().entryPath();
    if (options.prefix) {
        layout.dataHome = *options.prefix / "share";
        layout.binDir = *options.prefix / "bin";
        return layout;
    }
    const char* home = std::getenv("HOME");
    if (!home || *home != '/')
        throw Failure("HOME is not set to a folder; give --prefix");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    layout.dataHome = xdg && *xdg == '/' ? fs::path(xdg) : fs::path(home) / ".local/share";
    layout.binDir = fs::path(home) / ".local/bin";
    return layout;
}

// Where a final place is written: below the staging folder when one is given.
fs::path Staged(const Options& options, const fs::path& place) {
    return options.destdir.empty() ? place : options.destdir / place.relative_path();
}

// The menu entry. Path makes the program start in its own folder, where it finds its sounds.
std::string MenuEntryText(const Layout& layout) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Quillet\n"
           "Name[ko]=퀼리\n"
           "GenericName=Clipboard History\n"
           "GenericName[ko]=클립보드 기록\n"
           "Comment=Keeps every text and picture you copy, ready to paste again\n"
           "Comment[ko]=복사한 텍스트와 그림을 모두 보관해 두었다가 다시 붙여 넣게 합니다\n"
           "Keywords=clipboard;history;paste;screenshot;\n"
           "Keywords[ko]=클립보드;기록;붙여넣기;스크린샷;\n"
           "Icon=quillet\n"
           "TryExec=" +
           XdgAutostart::stringValue(layout.program().string()) +
           "\n"
           "Exec=" +
           XdgAutostart::execArgument(layout.program().string()) +
           "\n"
           "Path=" +
           XdgAutostart::stringValue(layout.programFolder().string()) +
           "\n"
           "Terminal=false\n"
           "Categories=Utility;\n"
           "StartupNotify=false\n";
}

// The Exec value of the [Desktop Entry] group of the entry `file`; empty when there is none.
std::string ExecValue(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    bool inMainGroup = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        const auto equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos)
            continue;
        std::string key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        if (key != "Exec")
            continue;
        const auto start = line.find_first_not_of(' ', equals + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}

// Whether the entry `file` starts the installed program and nothing else: its Exec is exactly
// what Quillet writes for one of the names the program goes by. Those are its installed path,
// the same path with links resolved (what the running program reports as its own), and the
// command's link. An entry with arguments of the user's own does not count.
bool StartsInstalledProgram(const fs::path& file, const Layout& layout, const Options& options) {
    std::vector<fs::path> names{layout.program(), layout.link()};
    std::error_code ec;
    if (options.destdir.empty())
        if (const fs::path resolved = fs::weakly_canonical(layout.program(), ec); !ec)
            names.push_back(resolved);
    const std::string exec = ExecValue(file);
    for (const fs::path& name : names)
        if (!exec.empty() && exec == XdgAutostart::execArgument(name.string()))
            return true;
    return false;
}

// Writes `target` through a file beside it that is renamed over it, so that a program still
// running from the old file keeps it, and nobody ever reads half a file.
template <typename Write>
void Replace(const fs::path& target, Write write) {
    fs::create_directories(target.parent_path());
    const fs::path part = target.string() + ".new";
    fs::remove(part);
    write(part);
    fs::rename(part, target);
}

void CopyReplacing(const fs::path& from, const fs::path& to, fs::perms perms) {
    Replace(to, [&](const fs::path& part) {
        fs::copy_file(from, part);
        fs::permissions(part, perms);
    });
}

// Puts a copy of `from` at `to` unless something is there already, even one that appears while
// copying; returns whether it did.
bool CopyIfAbsent(const fs::path& from, const fs::path& to, fs::perms perms) {
    if (fs::exists(fs::symlink_status(to)))
        return false;
    fs::create_directories(to.parent_path());
    const fs::path part = to.string() + ".new";
    fs::remove(part);
    fs::copy_file(from, part);
    fs::permissions(part, perms);
    // A hard link never replaces an existing name, which rename would. Where the file system
    // has no hard links, a rename right after a last look is the next best.
    const bool placed = ::link(part.c_str(), to.c_str()) == 0;
    const int error = placed ? 0 : errno;
    if (!placed && (error == EPERM || error == EOPNOTSUPP) && !fs::exists(fs::symlink_status(to))) {
        fs::rename(part, to);
        return true;
    }
    fs::remove(part);
    if (!placed && error != EEXIST)
        throw fs::filesystem_error("cannot place the database", to,
                                   std::error_code(error, std::generic_category()));
    return placed;
}

constexpr fs::perms kProgramPerms = fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec;
constexpr fs::perms kFilePerms =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
// The clips may hold anything that was ever copied, passwords too: for the owner alone.
constexpr fs::perms kDatabasePerms = fs::perms::owner_read | fs::perms::owner_write;

void RequireFile(const fs::path& file) {
    if (!fs::is_regular_file(file))
        throw Failure(file.string() + " is missing: build Quillet first (make build)");
}

bool OnPath(const fs::path& folder) {
    const char* path = std::getenv("PATH");
    std::stringstream list(path ? path : "");
    for (std::string entry; std::getline(list, entry, ':');)
        if (fs::path(entry).lexically_normal() == folder.lexically_normal())
            return true;
    return false;
}

void Install(const Layout& layout, const Options& options) {
    const fs::path dist = QUILLET_DIST;
    const fs::path payload = QUILLET_INSTALL_DATA;
    const std::vector<std::string> sounds = SoundFiles();

    // Check what can be checked before the first write: a build that is not there, or a file of
    // the user's own where the link goes, changes nothing.
    RequireFile(dist / kProgram);
    RequireFile(dist / kHelp);
    for (const std::string& sound : sounds)
        RequireFile(dist / "sound" / sound);
    RequireFile(payload / kDatabase);
    std::vector<fs::path> icons;
    if (fs::is_directory(payload / "icons"))
        for (const auto& item : fs::recursive_directory_iterator(payload / "icons"))
            if (item.is_regular_file())
                icons.push_back(item.path().lexically_relative(payload / "icons"));
    if (icons.empty())
        throw Failure((payload / "icons").string() +
                      " is missing: build Quillet first (make build)");
    const fs::path link = Staged(options, layout.link());
    const auto linkStatus = fs::symlink_status(link);
    if (fs::exists(linkStatus) && !fs::is_symlink(linkStatus))
        throw Failure(link.string() + " exists and is not a link; move it away and install again");

    const fs::path folder = Staged(options, layout.programFolder());
    CopyReplacing(dist / kProgram, folder / kProgram, kProgramPerms);
    CopyReplacing(dist / kHelp, folder / kHelp, kFilePerms);
    for (const std::string& sound : sounds)
        CopyReplacing(dist / "sound" / sound, folder / "sound" / sound, kFilePerms);
    const bool newDatabase = CopyIfAbsent(payload / kDatabase, folder / kDatabase, kDatabasePerms);
    for (const fs::path& icon : icons)
        CopyReplacing(payload / "icons" / icon, Staged(options, layout.icons()) / icon, kFilePerms);
    Replace(Staged(options, layout.menuEntry()), [&](const fs::path& part) {
        std::ofstream out(part, std::ios::binary);
        out << MenuEntryText(layout);
        if (!out.flush())
            throw Failure("cannot write " + part.string());
        fs::permissions(part, kFilePerms);
    });
    Replace(link, [&](const fs::path& part) { fs::create_symlink(layout.program(), part); });

    std::printf("Installed Quillet in %s\n", folder.c_str());
    std::printf(newDatabase ? "  with an empty %s\n" : "  kept the %s that was there\n", kDatabase);
    std::printf("Start it from the application menu (Accessories) or with the command %s\n",
                link.c_str());
    if (options.destdir.empty() && !OnPath(layout.binDir))
        std::printf("%s is not on your PATH yet; Debian adds it at your next log-in.\n",
                    layout.binDir.c_str());
}

// Removes `file` when it is there, then every folder above it that this left empty, up to
// `top`, which stays. Returns whether there was a file.
bool RemoveFile(const fs::path& file, const fs::path& top) {
    const bool removed = fs::remove(file);
    fs::remove(file.string() + ".new");
    std::error_code ec;
    for (fs::path folder = file.parent_path();
         folder != top && folder.has_relative_path() && fs::is_empty(folder, ec) && !ec;
         folder = folder.parent_path())
        fs::remove(folder, ec);
    return removed;
}

// Removes the entry `file` when it starts the installed program; tells when one is left.
void RemoveEntry(const fs::path& file, const Layout& layout, const Options& options,
                 const char* what) {
    if (!fs::exists(fs::symlink_status(file)))
        return;
    if (StartsInstalledProgram(file, layout, options))
        fs::remove(file);
    else
        std::printf("Left %s %s: it does not start the installed Quillet.\n", what, file.c_str());
}

void Uninstall(const Layout& layout, const Options& options) {
    const fs::path dataHome = Staged(options, layout.dataHome);
    const fs::path folder = Staged(options, layout.programFolder());

    // The entries are judged while the program is still there to resolve its path.
    RemoveEntry(Staged(options, layout.menuEntry()), layout, options, "the menu entry");
    if (!layout.autostartEntry.empty())
        RemoveEntry(Staged(options, layout.autostartEntry), layout, options, "the autostart entry");

    const fs::path link = Staged(options, layout.link());
    std::error_code ec;
    if (fs::is_symlink(link)) {
        if (fs::read_symlink(link, ec) == layout.program())
            fs::remove(link);
        else
            std::printf("Left %s: it links to another program.\n", link.c_str());
    }

    const fs::path icons = Staged(options, layout.icons());
    if (fs::is_directory(icons / "hicolor")) {
        std::vector<fs::path> ours;
        for (const auto& size : fs::directory_iterator(icons / "hicolor"))
            for (const char* name : {"quillet.png", "quillet.svg"})
                if (const fs::path icon = size.path() / "apps" / name;
                    fs::exists(fs::symlink_status(icon)))
                    ours.push_back(icon);
        for (const fs::path& icon : ours)
            RemoveFile(icon, dataHome);
    }

    bool installed = RemoveFile(folder / kProgram, dataHome);
    installed |= RemoveFile(folder / kHelp, dataHome);
    for (const std::string& sound : SoundFiles())
        installed |= RemoveFile(folder / "sound" / sound, dataHome);

    std::printf(installed ? "Removed Quillet from %s\n" : "Found no Quillet program in %s\n",
                folder.c_str());
    std::string kept;
    for (const char* name : {kDatabase, kSettings})
        if (fs::exists(fs::symlink_status(folder / name)))
            kept += kept.empty() ? name : std::string(" and ") + name;
    if (!kept.empty())
        std::printf(
            "Your clips and settings stay in %s (%s); delete that folder to remove them "
            "too.\n",
            folder.c_str(), kept.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = ParseOptions(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr,
                     "user_install: %s\nusage: user_install install|uninstall [--prefix DIR] "
                     "[--destdir DIR]\n",
                     e.what());
        return 2;
    }
    try {
        const Layout layout = FinalLayout(options);
        if (options.command == "install")
            Install(layout, options);
        else
            Uninstall(layout, options);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "user_install: %s\n", e.what());
        return 1;
    }
}
