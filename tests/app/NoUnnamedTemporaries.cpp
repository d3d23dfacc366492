// Loaded with LD_PRELOAD, makes the program's file system refuse files without a
// name (O_TMPFILE), as FAT, exFAT and NTFS do, so that copies take their hidden
// temporary route on any disk.
#include <cerrno>
#include <cstdarg>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using OpenAt = int (*)(int, const char*, int, ...);

int refusedOrOpened(const char* symbol, int dirFd, const char* path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    const auto next = reinterpret_cast<OpenAt>(::dlsym(RTLD_NEXT, symbol));
    return next(dirFd, path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int))
                                                                       : 0;
}

}  // namespace

extern "C" int openat(int dirFd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return refusedOrOpened("openat", dirFd, path, flags, mode);
}

extern "C" int openat64(int dirFd, const char* path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return refusedOrOpened("openat64", dirFd, path, flags, mode);
}
