// Fuzz target for the validating load of compiled data files: the first byte picks a font
// file (even) or an album file (odd), the rest is the file in a buffer of exactly its size.
// Whatever passes the check is read and drawn as the viewer would.
#include "renderer/data/DataFileValidate.h"
#include "support/DataFileExercise.h"

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20))
        return 0;
    // The loader's buffer: exactly the file's size (new aligns it), so that the sanitizers
    // catch any read past the end.
    const size_t fileSize = size - 1;
    std::unique_ptr<uint8_t[]> file(new uint8_t[fileSize ? fileSize : 1]);
    std::memcpy(file.get(), data + 1, fileSize);
    const Vorn::DataFileHeader* header = reinterpret_cast<const Vorn::DataFileHeader*>(file.get());
    bool good = true;
    if ((data[0] & 1) == 0)
    {
        if (Vorn::ValidateFontFile(file.get(), fileSize) == Vorn::kResultOkay)
            good = Vorn::ReadWholeFont(header);
    }
    else if (Vorn::ValidateAlbumFile(file.get(), fileSize) == Vorn::kResultOkay)
    {
        good = Vorn::ReadWholeAlbum(header);
    }
    if (!good)
        __builtin_trap();
    return 0;
}
