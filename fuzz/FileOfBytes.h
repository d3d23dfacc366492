#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// The fuzzer's bytes as a file of the name's kind in memory (/dev/shm), for the
// readers that take a file's path, as the preview's do.
inline std::string fileOfBytes(const std::uint8_t* data, std::size_t size, const char* extension)
{
    const std::string path = "/dev/shm/vellicot-fuzz-" + std::to_string(::getpid()) + "." + extension;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}
