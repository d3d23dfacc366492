// Loaded with LD_PRELOAD, makes the program's file system refuse files without a
// name (O_TMPFILE), as FAT, exFAT and NTFS do, so that copies take their hidden
// temporary route on any disk.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

extern "C" int openat(int dirFd, const char* path, int flags, ...)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    using OpenAt = int (*)(int, const char*, int, ...);
    static const auto next = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, "openat"));
    return next(dirFd, path, flags, mode);
}

// The same call under its large-file name, which is one function on 64-bit systems.
extern "C" int openat64(int dirFd, const char* path, int flags, ...) __attribute__((alias("openat")));
