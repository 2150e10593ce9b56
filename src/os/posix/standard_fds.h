#pragma once

namespace os {

// Opens /dev/null as each of standard input, output and error that is closed, so that a later
// write to one of them (a warning on stderr) cannot land in whatever file or connection would
// otherwise take its number. Returns false, with errno set, if one could not be opened.
bool open_closed_standard_fds();

} // namespace os
