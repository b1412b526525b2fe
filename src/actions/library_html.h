// Texts of the design library's pages: code page 437 turned into escaped
// UTF-8, figures as short texts, the safe file name of each context.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pd {

// CP437 bytes as UTF-8 with "&", "<", ">", '"' and "'" escaped; control bytes
// show as the PC's glyphs (a tab stays a tab), so no byte can end a tag or
// an attribute.
std::string htmlText(std::string_view cp437);
// The same without the escapes (for titles kept as plain text).
std::string utf8Text(std::string_view cp437);
// Plain UTF-8 or ASCII text (the library's own) escaped the same way.
std::string htmlEscaped(std::string_view utf8);

// A figure with `decimals` decimals, thousands grouped ("1,234.50"); with
// decimals -1 as the profile prints a bare figure (".5184"); "" when empty.
std::string figureText(std::optional<double> value, int decimals);

// The page file of a context: "index.html" for the main index, fixed names
// for the kind indexes and the category page, otherwise "d-" + the name's
// letters and digits in lower case + "-" + eight hex digits of a hash of the
// whole name (trailing blanks included) + ".html". Only "a-z0-9-." appear,
// so the name is safe on any file system and in any URL, and the same name
// always gives the same file.
std::string contextFileName(std::string_view contextName);
// The hashed form alone, with another prefix: "missing-" for the page that
// tells that no file declares a context, "d-" for a declared context whose
// fixed name is taken.
std::string hashedFileName(std::string_view prefix, std::string_view contextName);

}  // namespace pd
