// A level file dropped on the window is opened as " file Open " opens a name.
#pragma once
#include <string>

// With a file open the save question comes first (Cancel, or a save that fails, keeps
// it open and opens nothing); then the open file is closed and `path` opened. A name
// holding a control character is refused with a box. Returns 1 when `path` is open.
int open_dropped_file(const std::string& path);
