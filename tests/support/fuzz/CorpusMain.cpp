// Runs every file of a saved fuzz corpus through the fuzz target once, so the corpus stays a
// regression test on compilers without libFuzzer.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    DIR* dir = opendir(argv[1]);
    if (!dir)
    {
        std::fprintf(stderr, "cannot open corpus directory %s\n", argv[1]);
        return 2;
    }
    int count = 0;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::string path = std::string(argv[1]) + "/" + entry->d_name;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file)
            continue;
        std::vector<uint8_t> bytes;
        uint8_t chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(file);
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        ++count;
    }
    closedir(dir);
    std::printf("%d corpus inputs ran\n", count);
    return count > 0 ? 0 : 1;
}
