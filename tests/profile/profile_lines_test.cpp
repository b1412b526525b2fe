// Column rules of the profile's line composer.
#include <gtest/gtest.h>

#include <sstream>

#include "profile/profile_lines.h"

namespace pd {
namespace {

TEST(ProfileLines, TabToPadsOrStartsANewLine) {
    CollectedLines lines;
    ProfileLines out(lines);
    out.write("abc");
    out.tabTo(6);
    out.write("d");
    out.tabTo(7);  // the position itself: nothing added
    out.write("e");
    out.tabTo(4);  // left of the position: a new line padded to column 4
    out.write("f", Ending::LineEnd);
    EXPECT_EQ(lines.lines, (std::vector<std::string>{"abc  de", "   f"}));
}

TEST(ProfileLines, NextZoneGoesToTheNextFourteenColumnZone) {
    struct Case {
        std::size_t length;
        std::size_t continuesAt;
    };
    // A text ending at column 26 continues at 29, one ending at 5 at 15,
    // one ending right before a zone start skips that zone.
    for (Case c : {Case{26, 29}, Case{5, 15}, Case{0, 15}, Case{13, 15}, Case{14, 29}, Case{28, 43}}) {
        CollectedLines lines;
        ProfileLines out(lines);
        out.write(std::string(c.length, 'x'), Ending::NextZone);
        EXPECT_EQ(out.column(), static_cast<int>(c.continuesAt)) << c.length;
    }
}

TEST(ProfileLines, AnUnendedRestReachesTheSinkWithoutLineEnd) {
    std::ostringstream text;
    StreamLineSink sink(text);
    ProfileLines out(sink);
    out.write("one", Ending::LineEnd);
    out.endLine();
    out.write("two");
    out.finish();
    EXPECT_EQ(text.str(), "one\n\ntwo");
}

}  // namespace
}  // namespace pd
