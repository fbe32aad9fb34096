#pragma once
// Listing the plain files of a directory into a LinkedList of DirectoryEntry elements.
#include "base/containers/LinkedList.h"

#include <cstdint>

namespace Vorn
{

class DirectoryEntry : public ListLink
{
public:
    static constexpr int32_t kMaxNameLength = 127;

    // Copies at most kMaxNameLength bytes of the name.
    explicit DirectoryEntry(const char* fileName);

    char name[kMaxNameLength + 1];
};

// Appends one entry per plain file of the directory and returns how many were appended; 0 and
// the list unchanged when the directory cannot be searched or its search pattern would not fit
// in 260 bytes. Hidden, system and directory entries are left out (on Linux: everything but
// regular files, and names starting with "."), as are names longer than
// DirectoryEntry::kMaxNameLength, which a cut copy would turn into the name of another file.
// On Linux the names come in byte order; on Windows in the order the system returns them.
// The list's owner deletes the entries.
int32_t ListDirectory(const char* directory, LinkedList& list);

} // namespace Vorn
