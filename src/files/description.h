// Descriptions kept in a directory's "DESCRIPT.ION": one line per described
// file, its name, one blank and the description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pd {

struct WriteGroup;

// Both may split the caller's file name into directory and name, as the
// description file needs.
std::string readFileDescription(std::string& directory, std::string& fileName);
void writeFileDescription(std::string& directory, std::string& fileName, std::string_view description);
// The description of a file of `directory`, for a listing.
std::string fileDescriptionOf(std::string directory, std::string fileName);
// Several lines of one description file in one rewrite: each file name
// (a path without `directory`, or a name within it) with its description.
// With a group the new description file waits in it until the group is
// committed.
struct FileDescription {
    std::string fileName;
    std::string description;
};
void writeFileDescriptions(std::string directory, const std::vector<FileDescription>& entries,
                           WriteGroup* group = nullptr);

}  // namespace pd
