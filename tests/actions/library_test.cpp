// postdesign library: the site made of a feeder run over the sample designs,
// hostile names, broken input and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "actions/batch_run.h"
#include "actions/library_command.h"
#include "actions/library_site.h"
#include "handover/sample_state.h"
#include "platform/dosfs.h"
#include "platform/memory_host.h"
#include "platform/temp_drive.h"
#include "console/scripted_console.h"

namespace pd {
namespace {

namespace fs = std::filesystem;
using test::bytesOf;
using test::putBytes;
using test::TempDir;

std::string crlf(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

std::vector<std::string> hrefsOf(const std::string& html) {
    std::vector<std::string> hrefs;
    static const std::regex href("href=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        hrefs.push_back((*it)[1]);
    return hrefs;
}

std::string count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return std::to_string(n);
}

struct LibraryTest : ::testing::Test {
    TempDir drive;
    ScriptedConsole sc;
    void SetUp() override {
        setDrive('T', drive.str());
        fs::create_directories(drive.path / "root");
    }
    void TearDown() override { setDrive('T', std::nullopt); }

    int library(const std::string& root, const std::string& out, std::string* errors = nullptr,
                const std::vector<std::string>& designs = {}) {
        std::ostringstream o, e;
        int status = libraryCommand(root, out, o, e, designs);
        if (errors) *errors = e.str();
        return status;
    }
    // Every page's links lead to pages of the site (or to a place on the page).
    void expectEveryLinkResolves(const std::string& site) {
        std::size_t pages = 0;
        for (const auto& entry : fs::directory_iterator(site)) {
            const std::string name = entry.path().filename().string();
            if (name == ".postdesign-pages") continue;  // the list of the pages it wrote
            ++pages;
            EXPECT_TRUE(std::regex_match(name, std::regex("[a-z0-9-]+\\.html|designs\\.js"))) << name;
            for (const std::string& href : hrefsOf(bytesOf(entry.path().string()))) {
                if (href == "data:,") continue;
                EXPECT_TRUE(fs::is_regular_file(fs::path(site) / href)) << name << " links to " << href;
            }
        }
        EXPECT_GT(pages, 5u);
    }
};

TEST_F(LibraryTest, SiteFromAFeederRunOverTheSampleDesigns) {
    fs::create_directories(drive.path / "d");
    for (const auto& entry : fs::directory_iterator(fs::path(PD_SOURCE_DIR) / "examples"))
        fs::copy_file(entry.path(), drive.path / "d" / entry.path().filename());
    DesignState s = sampleState();
    std::ostringstream out, err;
    ASSERT_EQ(resaveDirectories(s, {drive / "d"}, "T:\\root", out, err), 0) << err.str();
    std::string warnings;
    ASSERT_EQ(library(drive / "root", drive / "site", &warnings), 0);
    EXPECT_EQ(warnings, "");
    expectEveryLinkResolves(drive / "site");

    const std::string index = bytesOf(drive / "site/index.html");
    for (const char* design : {">Kestrel light strike aircraft</a>", ">Osprey utility helicopter</a>",
                               ">Ranger scout car, &quot;Mk 2&quot;</a>"})
        EXPECT_EQ(count(index, design), "1") << design;
    EXPECT_EQ(count(index, "<a class=\"dot\""), "3");
    // The check mark of the two valid designs (U+221A), "No" for the helicopter over its lift.
    EXPECT_EQ(count(index, ">\u221a</td>"), "2");
    EXPECT_EQ(count(index, ">No</td>"), "1");
    EXPECT_EQ(index.find("<script src"), std::string::npos);

    // The design page: the profile as the feeder holds it, its links, the bars.
    std::string kestrel;
    for (const auto& entry : fs::directory_iterator(drive.path / "site"))
        if (entry.path().filename().string().starts_with("d-kestrel-")) kestrel = bytesOf(entry.path().string());
    ASSERT_FALSE(kestrel.empty());
    EXPECT_NE(kestrel.find("<title>Kestrel light strike aircraft \u00b7 Design library</title>"), std::string::npos);
    EXPECT_NE(kestrel.find(">AIRCRAFT ID:    Kestrel light strike aircraft   TL C  KCr  575.5\n"),
              std::string::npos);
    EXPECT_NE(kestrel.find("<a href=\"aircraft.html\">Aircraft Index </a>"), std::string::npos);
    EXPECT_NE(kestrel.find("16.52 of 54.00 kl"), std::string::npos);
    EXPECT_NE(kestrel.find("7.91 of 12.96 tons"), std::string::npos);
    EXPECT_NE(kestrel.find("</tspan> .5184 MW output (power used not shown)"), std::string::npos);
    std::string osprey;
    for (const auto& entry : fs::directory_iterator(drive.path / "site"))
        if (entry.path().filename().string().starts_with("d-osprey-")) osprey = bytesOf(entry.path().string());
    EXPECT_NE(osprey.find("10.99 of 10.176 tons (over the limit)"), std::string::npos);
    EXPECT_NE(osprey.find("class=\"used over\""), std::string::npos);

    // A second run: the feeder file holds every context twice. Only the
    // contexts declared again are reported, one line each, with file and line.
    ASSERT_EQ(resaveDirectories(s, {drive / "d"}, "T:\\root", out, err), 0) << err.str();
    ASSERT_EQ(library(drive / "root", drive / "site", &warnings), 0);
    EXPECT_EQ(count(warnings, "\n"), "3") << warnings;
    EXPECT_EQ(count(warnings, "VEHQH.TXT:"), "3") << warnings;
    EXPECT_NE(warnings.find("is declared again"), std::string::npos) << warnings;
    expectEveryLinkResolves(drive / "site");
    EXPECT_EQ(count(bytesOf(drive / "site/index.html"), "<a class=\"dot\""), "3");
    EXPECT_EQ(count(bytesOf(drive / "site/index.html"), "<tr><td"), "3");
}

// Designs of one name in several files, resaved twice: with the directories
// they came from, each gets a page that names its file; without them, the
// last one is shown, as before.
TEST_F(LibraryTest, DesignsOfOneNameEachGetAPageThatNamesItsFile) {
    const fs::path examples = fs::path(PD_SOURCE_DIR) / "examples";
    for (const char* dir : {"d1", "d2"}) fs::create_directories(drive.path / dir);
    fs::copy_file(examples / "KESTREL.VHD", drive.path / "d1/KESTREL.VHD");
    fs::copy_file(examples / "KESTREL.VHD", drive.path / "d1/KESTREL2.VHD");
    fs::copy_file(examples / "RANGER.VHD", drive.path / "d1/RANGER.VHD");
    fs::copy_file(examples / "KESTREL.VHD", drive.path / "d2/KESTREL.VHD");
    putBytes(drive / "d2/BROKEN.VHD", "Broken\r\n");  // a name, then nothing: still named
    DesignState s = sampleState();
    std::ostringstream out, err;
    for (int run = 0; run < 2; ++run)
        ASSERT_EQ(resaveDirectories(s, {drive / "d1", drive / "d2"}, "T:\\root", out, err), 1) << err.str();
    std::string warnings;
    ASSERT_EQ(library(drive / "root", drive / "site", &warnings, {drive / "d1", drive / "d2", drive / "none"}), 0);
    EXPECT_NE(warnings.find("none: not a directory of designs"), std::string::npos) << warnings;
    expectEveryLinkResolves(drive / "site");

    const std::string index = bytesOf(drive / "site/index.html");
    EXPECT_EQ(count(index, "<tr><td"), "4");  // three of the name, and the car
    const std::string d1 = (drive.path / "d1").string(), d2 = (drive.path / "d2").string();
    EXPECT_EQ(count(index, ">Kestrel light strike aircraft</a>"), "1");
    EXPECT_EQ(count(index, ">Kestrel light strike aircraft (" + d1 + "/KESTREL2.VHD)</a>"), "1") << index;
    EXPECT_EQ(count(index, ">Kestrel light strike aircraft (" + d2 + "/KESTREL.VHD)</a>"), "1");
    std::set<std::string> named;
    for (const auto& entry : fs::directory_iterator(drive.path / "site")) {
        const std::string html = bytesOf(entry.path().string());
        const std::string marker = "<p class=\"meta\">Design file <code>";
        const std::size_t at = html.find(marker);
        if (at == std::string::npos) continue;
        const std::size_t from = at + marker.size();
        named.insert(html.substr(from, html.find("</code>", from) - from));
        EXPECT_NE(html.find("profile of "), std::string::npos);
        if (html.find("Kestrel") != std::string::npos) {
            EXPECT_NE(html.find("3 design files hold this name"), std::string::npos) << entry.path();
        }
    }
    EXPECT_EQ(named, (std::set<std::string>{d1 + "/KESTREL.VHD", d1 + "/KESTREL2.VHD", d1 + "/RANGER.VHD",
                                             d2 + "/KESTREL.VHD"}));

    // Without the directories: one page for the name, its file unknown.
    ASSERT_EQ(library(drive / "root", drive / "site2", &warnings), 0);
    EXPECT_EQ(count(bytesOf(drive / "site2/index.html"), "<tr><td"), "2");
    EXPECT_EQ(bytesOf(drive / "site2/index.html").find("Design file"), std::string::npos);
}

TEST_F(LibraryTest, HostileNamesAreEscapedAndGetSafeDistinctFileNames) {
    // "<", "&", a quote, CP437 letters (0x82 e acute, 0x9C pound) and a control byte.
    const std::string hostile = std::string("<b>Tank & \"Co\" \x82\x9C\x1B[2J") + "            ";
    const std::string slash = "../../etc/passwd/ 1           ";
    const std::string slash2 = "../../etc/passwd/.1           ";  // the same letters and digits
    putBytes(drive / "root/VEHQH.TXT",
             crlf({".context " + hostile, "VEHICLE ID:     " + hostile + "  TL A  Cr100.0",
                   "\\a\\bVehicle Index \\b\\vh.vcontents", "\\a\\bMain Index\\b\\vh.contents", ".context " + slash,
                   "\\a\\bMain Index\\b\\vh.contents", ".context " + slash2, "\\a\\bMain Index\\b\\vh.contents"}));
    putBytes(drive / "root/VEHINDV.TXT", crlf({"\\a\\b" + hostile + "\\b\\v" + hostile}));
    std::string warnings;
    ASSERT_EQ(library(drive / "root", drive / "site", &warnings), 0);
    expectEveryLinkResolves(drive / "site");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(drive.path / "site")) {
        names.insert(entry.path().filename().string());
        const std::string html = bytesOf(entry.path().string());
        EXPECT_EQ(html.find("<b>"), std::string::npos) << entry.path();
        EXPECT_EQ(html.find("\x1B"), std::string::npos) << entry.path();
        if (html.find("ID:") != std::string::npos) {
            EXPECT_NE(html.find("&lt;b&gt;Tank &amp; &quot;Co&quot; \u00e9\u00a3\u2190[2J"), std::string::npos);
            EXPECT_NE(html.find("<title>&lt;b&gt;Tank &amp; &quot;Co&quot;"), std::string::npos);
        }
    }
    std::size_t passwd = 0;
    for (const std::string& n : names) passwd += n.starts_with("d-etc-passwd-1-") ? 1 : 0;
    EXPECT_EQ(passwd, 2u);  // two contexts, two files
    EXPECT_FALSE(fs::exists(drive.path / "etc"));
    // The warning names the context in UTF-8 glyphs, never the raw control byte.
    EXPECT_EQ(warnings.find("\x1B"), std::string::npos);
}

TEST_F(LibraryTest, BrokenInputGivesPagesThatSaySoAndWarnings) {
    putBytes(drive / "root/VEHINDA.TXT",
             crlf({"\\a\\bGhost\\b\\vGhost", "Not a link", "\\a\\bMain Index\\b\\vh.contents"}));
    putBytes(drive / "root/VEHQH.TXT", ".context Cut\r\nAIRCRAFT ID:    Cut  TL 3  Cr5.0\r\nHULL:   1/2, Disp");
    std::string warnings;
    ASSERT_EQ(library(drive / "root", drive / "site", &warnings), 0);
    expectEveryLinkResolves(drive / "site");
    for (const char* expected : {"VEHINDA.TXT:1: the link \"Ghost\" leads to the context \"Ghost\", which no file declares",
                                 "VEHINDA.TXT:2: an index line without its link",
                                 "VEHQH.TXT:1: the context \"Cut\" ends without its closing links",
                                 "VEHQCN.TXT: not found", "VEHINDV.TXT: not found"})
        EXPECT_NE(warnings.find(expected), std::string::npos) << expected << "\n" << warnings;
    const std::string index = bytesOf(drive / "site/index.html");
    EXPECT_NE(index.find(">Ghost</a> (no profile)"), std::string::npos);
    EXPECT_NE(index.find(">Cut</a>"), std::string::npos);
    EXPECT_NE(bytesOf(drive / "site/category.html").find("holds no VEHQCN.TXT"), std::string::npos);
}

TEST_F(LibraryTest, ExitStatusOneWhenTheRootCannotBeReadOrTheOutputWritten) {
    std::string errors;
    EXPECT_EQ(library(drive / "nothere", drive / "site", &errors), 1);
    EXPECT_NE(errors.find("cannot read"), std::string::npos) << errors;
    fs::create_directories(drive.path / "empty");
    EXPECT_EQ(library(drive / "empty", drive / "site", &errors), 1);
    EXPECT_NE(errors.find("holds none of the quick-help files"), std::string::npos) << errors;

    putBytes(drive / "root/VEHQCN.TXT", crlf({".context h.vmcontents", "Category"}));
    // A file where the output directory should be, then a directory below a file.
    putBytes(drive / "file", "x");
    EXPECT_EQ(library(drive / "root", drive / "file", &errors), 1);
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
    EXPECT_EQ(library(drive / "root", drive / "file/site", &errors), 1);
    // A page that cannot be replaced: a directory in its place.
    fs::create_directories(drive.path / "site/index.html");
    EXPECT_EQ(library(drive / "root", drive / "site", &errors), 1);
    EXPECT_NE(errors.find("index.html"), std::string::npos) << errors;
    fs::remove(drive.path / "site/index.html");
    EXPECT_EQ(library(drive / "root", drive / "site", &errors), 0) << errors;
}

// OUTDIR as another program may have left it: a link where a page goes is
// replaced by the page, never written through; a page of an earlier run
// for a design no longer in ROOT goes, and no file this program did not
// write is ever removed.
TEST_F(LibraryTest, LinksAreReplacedAndOnlyItsOwnOldPagesRemoved) {
    putBytes(drive / "root/VEHQH.TXT",
             crlf({".context Alpha", "VEHICLE ID:     Alpha  TL A  Cr100.0", "\\a\\bMain Index\\b\\vh.contents",
                   ".context Beta", "VEHICLE ID:     Beta  TL A  Cr100.0", "\\a\\bMain Index\\b\\vh.contents"}));
    fs::create_directories(drive.path / "site");
    putBytes(drive / "victim.txt", "precious");
    fs::create_symlink(drive.path / "victim.txt", drive.path / "site/index.html");
    putBytes(drive / "site/notes.html", "the user's own");
    std::string errors;
    ASSERT_EQ(library(drive / "root", drive / "site", &errors), 0) << errors;
    EXPECT_EQ(bytesOf(drive / "victim.txt"), "precious");
    EXPECT_FALSE(fs::is_symlink(drive.path / "site/index.html"));
    EXPECT_NE(bytesOf(drive / "site/index.html").find("Alpha"), std::string::npos);
    std::set<std::string> before;
    for (const auto& e : fs::directory_iterator(drive.path / "site")) before.insert(e.path().filename().string());

    // Beta leaves ROOT: its page goes, with nothing else.
    putBytes(drive / "root/VEHQH.TXT",
             crlf({".context Alpha", "VEHICLE ID:     Alpha  TL A  Cr100.0", "\\a\\bMain Index\\b\\vh.contents"}));
    ASSERT_EQ(library(drive / "root", drive / "site", &errors), 0) << errors;
    std::set<std::string> after;
    for (const auto& e : fs::directory_iterator(drive.path / "site")) after.insert(e.path().filename().string());
    std::vector<std::string> gone;
    for (const std::string& name : before)
        if (!after.count(name)) gone.push_back(name);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(gone[0].find("beta"), std::string::npos) << gone[0];
    EXPECT_TRUE(after.count("notes.html"));
    EXPECT_EQ(bytesOf(drive / "site/notes.html"), "the user's own");
    expectEveryLinkResolves(drive / "site");
    // A list that names a file this program never writes leaves it alone.
    putBytes(drive / "site/.postdesign-pages", "../victim.txt\r\nnotes.html\r\n.hidden.html\r\n");
    putBytes(drive / "site/.hidden.html", "");
    ASSERT_EQ(library(drive / "root", drive / "site", &errors), 0) << errors;
    EXPECT_EQ(bytesOf(drive / "victim.txt"), "precious");
    EXPECT_TRUE(fs::exists(drive.path / "site/.hidden.html"));
    EXPECT_EQ(bytesOf(drive / "site/notes.html"), "the user's own");
}

// A root of `designs` design contexts with their vehicle index.
std::string feederOf(int designs, const std::string& speed = "89.7") {
    std::string feeder;
    for (int i = 0; i < designs; ++i) {
        const std::string name = "Design " + std::to_string(i);
        feeder += crlf({".context " + name, "VEHICLE ID:     " + name + "  TL A  KCr  793.8",
                        "HULL:           7/19, Displacement=8, Config=Sloped box SL",
                        "DRIVES:         1/2 Tracks  Max speed=   " + speed + " Kph/   56.1 Mph",
                        "\\a\\bVehicle Index \\b\\vh.vcontents", "\\a\\bMain Index\\b\\vh.contents"});
    }
    return feeder;
}

// The site is not held: each design's page is made from its context as the
// feeder file is read a second time, and goes to disk in its group while
// the file is still being read; no more pages wait for their commit than a
// group holds.
TEST(LibraryPages, AreWrittenWhileTheFeederFileIsReadAgainAndWaitInGroupsOnly) {
    MemoryHost memory;
    setDrive('T', "/t");
    memory.putFile("/t/q/VEHQH.TXT", feederOf(300));
    memory.keepLog = true;
    std::ostringstream out, err;
    ASSERT_EQ(libraryCommand("/t/q", "/t/site", out, err, {}, 16), 0) << err.str();
    setDrive('T', std::nullopt);
    EXPECT_EQ(out.str(), "307 pages written to /t/site; open /t/site/index.html\n");

    std::size_t feederOpens = 0, secondRead = 0, lastRead = 0, mostWaiting = 0;
    std::set<std::string> waiting;  // the temporary files of pages not yet in place
    std::vector<std::size_t> renames;
    for (std::size_t i = 0; i < memory.log.size(); ++i) {
        const std::string& call = memory.log[i];
        if (call == "open /t/q/VEHQH.TXT" && ++feederOpens == 2) secondRead = i;
        if (call == "read ") lastRead = i;
        if (call.starts_with("open /t/site/.") && !call.ends_with("commit~")) {
            waiting.insert(call.substr(5));
            mostWaiting = std::max(mostWaiting, waiting.size());
        }
        if (call.starts_with("rename /t/site/.")) {
            waiting.erase(call.substr(7, call.find(' ', 7) - 7));
            renames.push_back(i);
        }
    }
    ASSERT_EQ(feederOpens, 2u);
    EXPECT_LE(mostWaiting, 16u);
    EXPECT_TRUE(waiting.empty()) << "every page in place";
    const auto during = std::count_if(renames.begin(), renames.end(),
                                      [&](std::size_t at) { return at > secondRead && at < lastRead; });
    EXPECT_GT(during, 200) << "pages put in place while the feeder file is read again";
}

// The second pass knows a feeder file that changed since the first: a
// context that is not the one read there, or contexts that are gone.
TEST(LibraryPages, AFeederFileThatChangedBetweenThePassesIsKnown) {
    struct NoPages final : PageSink {
        std::size_t pages = 0;
        void startPage(const std::string&) override { ++pages; }
        void addText(std::string_view) override {}
        void endPage() override {}
    };
    auto contexts = [](const std::string& feeder) {
        std::vector<HelpContext> all;
        QuickHelpReader reader;
        reader.each = [&](HelpContext&& c) { all.push_back(std::move(c)); };
        reader.startFile("VEHQH.TXT");
        std::istringstream in(feeder);
        for (std::string line; std::getline(in, line);) reader.addLine(line.substr(0, line.size() - 1));
        reader.endFile();
        return all;
    };
    auto firstPass = [](const std::string& feeder, SiteDigests& digests) {
        QuickHelpReader reader;
        reader.digest = [&](HelpContext& c) { digestContext(digests, c); };
        reader.startFile("VEHQH.TXT");
        std::istringstream in(feeder);
        for (std::string line; std::getline(in, line);) reader.addLine(line.substr(0, line.size() - 1));
        reader.endFile();
        return std::move(reader.root);
    };
    SiteDigests digests;
    QuickHelpRoot root = firstPass(feederOf(3), digests);
    ASSERT_TRUE(root.contexts[0].lines.empty()) << "a design's context is digested";
    LibrarySiteMaker maker(std::move(root), {}, {}, std::move(digests));
    NoPages sink;
    maker.makePages(sink);
    EXPECT_EQ(maker.designPagesLeft(), 3u);
    std::vector<HelpContext> changed = contexts(feederOf(3, "90.0"));
    std::vector<HelpContext> same = contexts(feederOf(3));
    EXPECT_TRUE(maker.makeDesignPages(std::move(same[0]), sink));
    EXPECT_FALSE(maker.makeDesignPages(std::move(changed[1]), sink)) << "another text at the same line";
    EXPECT_TRUE(maker.makeDesignPages(std::move(same[1]), sink));
    EXPECT_EQ(maker.designPagesLeft(), 1u) << "the file ends before its last context";
    std::vector<HelpContext> longer = contexts(feederOf(4));
    EXPECT_FALSE(maker.makeDesignPages(std::move(longer[3]), sink)) << "a context the first pass did not read";
}

}  // namespace
}  // namespace pd
