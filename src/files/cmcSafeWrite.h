#pragma once

// Writing a whole file so that it is either complete or not there: the bytes go to a
// temporary file beside the target, which replaces the target only when every byte is on
// disk. A failure leaves an existing file of that name as it was. The replaced file keeps
// its permissions and its owner; a symbolic link is written through to the file it names.
// Only a regular file is replaced: a folder, a device, a named pipe or a socket is refused,
// and so is a file with other hard links (replacing it would part it from them). A file the
// user may not write is refused like a file that cannot be opened, never replaced.

#include <string>
#include <string_view>

enum class clsSafeWriteResult {
    Ok,
    CannotCreate, // the target is protected, or no temporary file beside it (missing folder,
                  // no rights, a folder)
    CannotWrite,  // writing, syncing or replacing failed
};

// Why the file cannot be replaced the safe way, found before anything is written ("Is a
// directory", "not a regular file: a device", ...); empty when nothing stands in the way.
// The reason is for a line that names the file; the program's messages stay as they are.
std::string cmcSafeWriteRefusal(const std::string& path);

clsSafeWriteResult cmcSafeWrite(const std::string& path, std::string_view bytes);
