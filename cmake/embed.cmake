# Turns a data file into a C++ source that holds its text.
file(READ ${IN} content HEX)
string(LENGTH "${content}" len)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${content}")
file(WRITE ${OUT} "// Generated from the sample data file; do not edit.\n#include <string_view>\nnamespace pd {\nstatic const char sampleBytes[] = {${bytes} 0};\nstd::string_view sampleStateText() { return std::string_view(sampleBytes, sizeof sampleBytes - 1); }\n}\n")
