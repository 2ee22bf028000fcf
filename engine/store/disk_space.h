// How much room the disk has left. Logs ask before they append, so that a nearly full disk is
// left to the save (see store/log_file.h).
#pragma once
#include <string>

namespace eng {

// Bytes an ordinary program may still write on the file system that holds `path` (a file or a
// folder that exists); -1 when the system cannot tell.
long long FreeDiskBytes(const std::string& path);

}  // namespace eng
