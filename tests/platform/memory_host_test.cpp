#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/memory_host.h"

namespace pd {
namespace {

// A power loss leaves every file as its last sync left it. A file is held
// once while it is as synced, so each way of changing it after a sync (a
// write, a cut, a file put over it) is tried before the crash.
TEST(MemoryHostCrash, EachFileIsAsItsLastSyncLeftIt) {
    struct Case {
        std::vector<std::string> steps;  // "w<text>" write, "s" sync, "t<size>" cut, "p<text>" put
        std::string afterCrash;
    };
    const Case cases[] = {
        {{}, "old"},
        {{"wnew"}, "old"},
        {{"wnew", "s"}, "oldnew"},
        {{"wnew", "s", "wmore"}, "oldnew"},
        {{"wnew", "s", "wmore", "s"}, "oldnewmore"},
        {{"s", "t1"}, "old"},
        {{"wnew", "s", "t2"}, "oldnew"},
        {{"wnew", "pput"}, "put"},
        {{"wnew", "s", "pput", "wmore"}, "put"},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const std::string& step : c.steps) trace += step + " ";
        SCOPED_TRACE(trace);
        MemoryHost memory;
        memory.putFile("/d/F", "old");
        int handle = -1;
        ASSERT_EQ(memory.open("/d/F", HostOpen::Append, 0644, handle), 0);
        for (const std::string& step : c.steps) {
            const std::string text = step.substr(1);
            switch (step[0]) {
                case 'w': ASSERT_EQ(memory.write(handle, text.data(), text.size()), 0); break;
                case 's': ASSERT_EQ(memory.sync(handle), 0); break;
                case 't': ASSERT_EQ(memory.truncate(handle, std::stoul(text)), 0); break;
                case 'p': memory.putFile("/d/F", text); break;
            }
        }
        memory.crash();
        EXPECT_EQ(memory.fileBytes("/d/F").value_or("(none)"), c.afterCrash);
        // A second loss finds the same: what the first left is on disk.
        memory.crash();
        EXPECT_EQ(memory.fileBytes("/d/F").value_or("(none)"), c.afterCrash);
    }
}

}  // namespace
}  // namespace pd
