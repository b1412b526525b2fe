#include "actions/command_design.h"

#include <filesystem>
#include <iostream>
#include <iterator>

#include "files/design_file.h"
#include "platform/dosfs.h"
#include "calc/limits.h"
#include "handover/handover.h"
#include "handover/sample_state.h"

namespace pd {

std::optional<DesignState> commandState(const std::optional<std::string>& stateFile, std::ostream& err) {
    try {
        if (!stateFile) return sampleState();
        // "-": the state comes on standard input, as a pipe from calc.
        if (*stateFile == "-")
            return stateFromJson(std::string(std::istreambuf_iterator<char>(std::cin), {}), "standard input");
        return readHandoverFile(*stateFile);
    } catch (const HandoverError& e) {
        err << "postdesign: " << e.what() << "\n";
        return std::nullopt;
    }
}

std::optional<std::string> commandDosPath(const std::string& hostPath, std::ostream& err) {
    std::optional<std::string> dosPath = dosPathOfHost(hostPath);
    if (!dosPath)
        err << "postdesign: " << hostPath << ": not on any drive (map its directory with POSTDESIGN_DRIVE_<letter>)\n";
    return dosPath;
}

namespace {

// The host file a design operand names: the file of that name, whatever
// the case of its name and extension (a save through the selector writes
// "tank.vhd"), else, for a name without ".VHD", that name with ".VHD"
// added, as the reader names a design file. nullopt after one message.
std::optional<std::string> designHostFile(const std::string& hostPath, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(hostPath, ec);
    // A name the system refuses (too long, a file where a directory is due)
    // is told as the system says it.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        err << "postdesign: " << hostPath << ": " << ec.message() << "\n";
        return std::nullopt;
    }
    if (fs::is_directory(status)) {
        err << "postdesign: " << hostPath << ": is a directory, not a design file\n";
        return std::nullopt;
    }
    if (fs::exists(status)) {
        if (fs::is_regular_file(status)) return hostPath;
        err << "postdesign: " << hostPath << ": not a design file\n";
        return std::nullopt;
    }
    if (hostPath.find(".VHD") == std::string::npos && fs::is_regular_file(hostPath + ".VHD", ec))
        return hostPath + ".VHD";
    err << "postdesign: " << hostPath << ": no such design file\n";
    return std::nullopt;
}

}  // namespace

bool loadCommandDesign(DesignState& state, const std::string& hostPath, std::ostream& err) {
    const std::optional<std::string> file = designHostFile(hostPath, err);
    if (!file) return false;
    std::optional<std::string> dosPath = commandDosPath(*file, err);
    if (!dosPath) return false;
    try {
        CalcProgress silent;
        const DesignFileChooser thatFile = [&](const std::string&, const std::string&, const std::string&,
                                               const std::string&) { return *dosPath; };
        if (!readDesignFile(state, "", silent, thatFile)) {
            err << "postdesign: " << *file << ": no such design file\n";
            return false;
        }
    } catch (const DesignFileError& e) {
        // Named as the user named it, not by its DOS path.
        err << "postdesign: " << DesignFileError(*file, e.line, e.expected, e.found).what() << "\n";
        return false;
    } catch (const PlatformError& e) {
        err << "postdesign: " << *file << ": " << (e.reason.empty() ? std::string(e.what()) : e.reason) << "\n";
        return false;
    }
    checkLimits(state);
    return true;
}

}  // namespace pd
