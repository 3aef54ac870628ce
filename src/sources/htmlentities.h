#pragma once

// The named character entities of HTML 4 and XHTML 1.0 (&nbsp;, &eacute;, &mdash;, …). Feeds are
// often written by software that escapes text for HTML, not XML, so their documents use these
// names without declaring them. A name stands for one character and nothing else: there is no
// markup and no further name in what it gives.

#include <QStringView>

#include <optional>

namespace HtmlEntities {

// The character a name (without "&" and ";", case-sensitive) stands for; nothing for a name HTML
// doesn't define.
std::optional<char32_t> character(QStringView name);

} // namespace HtmlEntities
