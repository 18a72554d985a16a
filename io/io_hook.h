// A way for tests to make the file system fail, or the process die, at a chosen step of a
// write or a status query (io/file_io.h). Without a hook every step runs as it is.
#pragma once

enum class IoStep {
    Status,  // a status query of a name (stat)
    Create,  // creating a temporary file
    Write,   // one write call into a file
    Flush,   // flushing a file or directory to disk
    Close,   // closing a written file
    Link,    // a second name for a file
    Rename,  // putting a file in place under another name
    Remove,  // removing a name
    Mode,    // giving a new file its permissions (chmod)
};

// Called before each step with the name it concerns. Returns 0 to let the step run, or an
// errno value that the step then fails with. A hook may also end the process there.
using IoHook = int (*)(IoStep step, const char* path);

// Installs `hook` (null: none) and returns the one it replaces.
IoHook set_io_hook(IoHook hook);
