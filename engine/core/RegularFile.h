#pragma once
#include <sys/types.h>

#include <string>

// Files named by programs are opened without waiting on them: what is not a regular file (a folder, a
// named pipe, a socket, a device) is refused before an open could block on it.

// What a file of this mode is, in words: "a named pipe", "a folder", ...
const char* fileKind(mode_t mode);
// "a named pipe, not a regular file": why a file of that kind is refused.
std::string notRegularFile(const char* kind);

// Opens the regular file name with flags (O_RDONLY, O_WRONLY | O_APPEND, ...; without O_CREAT). Returns
// the descriptor, or -1 with kind set to what name is when it exists but is not a regular file, left
// null when it could not be opened at all.
int openRegularFile(const std::string& name, int flags, const char*& kind);

// The name a chain of symbolic links starting at name ends at (name itself when it is no link). False
// when the chain ends at a name that does not exist (a dangling link) or goes round; target is then
// where it stopped.
bool followLinks(const std::string& name, std::string& target);
