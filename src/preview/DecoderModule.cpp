#include "DecoderModule.h"

#include "Paths.h"

#include <cstddef>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace vellicot {

namespace {

// The folders the loader looks through for the program's own libraries, its
// run-time path first. Looked through here, by full names: a bare name handed to
// dlopen is looked for along the path of the library that calls it, which is not
// the program when a sanitizer stands between them.
std::vector<std::string> programLibraryPath()
{
    void* program = ::dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (!program || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return {};
    std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
    auto* path = reinterpret_cast<Dl_serinfo*>(buffer.data());
    *path = size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, path) != 0 || ::dlinfo(program, RTLD_DI_SERINFO, path) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < path->dls_cnt; ++i)
        folders.emplace_back(path->dls_serpath[i].dls_name);
    return folders;
}

}  // namespace

std::vector<std::string> DecoderModule::placesFor(const std::string& programFolder)
{
    std::vector<std::string> places{joinPath(programFolder, VELLICOT_DECODERS_FROM_PROGRAM)};
    for (const std::string& folder : programLibraryPath())
        places.push_back(joinPath(folder, VELLICOT_DECODERS_NAME));
    return places;
}

const DecoderTable* DecoderModule::load(const std::vector<std::string>& places, std::string* error)
{
    error->clear();
    const auto tell = [error](const std::string& why) { *error += (error->empty() ? "" : "; ") + why; };
    for (const std::string& candidate : places) {
        // Never unloaded: the pictures it made are freed by its code.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            tell(why ? why : candidate);
            continue;
        }
        using Entry = const DecoderTable* (*)();
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(module, VELLICOT_DECODER_TABLE)))
            return entry();
        tell(candidate + ": no " VELLICOT_DECODER_TABLE);
    }
    return nullptr;
}

const DecoderTable* DecoderModule::decoders()
{
    static const DecoderTable* table = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        std::string error;
        table = load(placesFor(executableFolder()), &error);
        if (!table)
            std::fprintf(stderr, "vellicot: HEIF photos and videos get no preview: %s\n", error.c_str());
    });
    return table;
}

}  // namespace vellicot
