#include "screens/features_view.h"

#include "format/numbers.h"
#include "format/texts.h"
#include "console/console.h"

namespace pd {

namespace {

void showPage(DesignState& s, int firstRow, int lastRow) {
    clearScreen();
    printText("N", Ending::None);
    tabTo(4);
    printText("KL", Ending::NextZone);
    printText("TONS", Ending::NextZone);
    printText("MW", Ending::NextZone);
    printText("CR", Ending::NextZone);
    printText("FEATURE");
    for (int r = firstRow; r <= lastRow; ++r) {
        const Component& c = s.designTable[static_cast<std::size_t>(r)];
        printText(formatWithMask("## ", r), Ending::None);
        tabTo(4);
        for (float v : {c.kl, c.tons, c.mw, c.cost}) printText(formatWithMask("#,###,###.## ", v), Ending::None);
        printText(" ", Ending::None);
        std::string name = r < static_cast<int>(s.featureNames.size()) ? s.featureNames[static_cast<std::size_t>(r)] : "";
        printText(withoutLeading(name));
    }
    presentScreen();
    s.lastKey = std::string(1, waitKey());
}

}  // namespace

void showFeatures(DesignState& s) {
    const int lastRow = static_cast<int>(s.designTable.size()) - 1;
    showPage(s, 1, lastRow < 20 ? lastRow : 20);
    showPage(s, 21, lastRow);
    // An extended key whose first byte ended page 2 leaves its code byte
    // waiting; taken by the menu, the code of PgDn (NUL "Q") would end the
    // program. It is the rest of the key that ended the page.
    if (s.lastKey == std::string(1, '\0') && !console().keys.empty()) waitKey();
}

}  // namespace pd
