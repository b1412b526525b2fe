// The date of the profile's credit line.
#pragma once

#include <string>

namespace pd {

// mm-dd-yyyy turned into "dd Mon yyyy". A month outside 1 to 12 is reported
// on the console ("DATE FUCKUP " and today's date), a key is waited for, and
// the month word stays empty.
std::string dateText(const std::string& date);

}  // namespace pd
