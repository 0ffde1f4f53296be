#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace orvane {

// Text that comes from outside the program (paths, application and network names, a server's
// reply, a helper's output) made fit for one line of plain text: each character that
// shiftsOrBreaksText names (line breaks, tabs, other controls, bidirectional overrides) becomes
// U+FFFD, so nothing such a text holds can split a row or move what follows it. Unlike
// sanitizedName it marks where such a character was, so that a path shown never reads as
// another path that exists.
QString oneLine(const QString& text);
// The same for bytes, decoded as UTF-8 with U+FFFD for every byte that is not.
QString oneLine(std::string_view bytes);

// A tool tip that shows the text as it is. Qt reads a tip as markup when it looks like markup
// and otherwise as plain text, so neither the bare text ("<b>" would be read as markup) nor the
// escaped text ("AT&amp;T" would show as such) will do: the text is given as markup that shows
// it unchanged, spaces included. No text gives no tip.
QString toolTipOf(const QString& text);

// The file:// URL of a local path given as its bytes, each byte outside the URL's unreserved
// characters percent-encoded, so a name that is not UTF-8 still leads to that very folder.
QString fileUrlOf(std::string_view path);

} // namespace orvane
