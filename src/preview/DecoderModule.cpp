#include "DecoderModule.h"

#include "Paths.h"

#include <cstdio>
#include <dlfcn.h>
#include <mutex>

namespace vellicot {

std::vector<std::string> DecoderModule::placesFor(const std::string& programFolder)
{
    return {joinPath(programFolder, VELLICOT_DECODERS_FROM_PROGRAM), VELLICOT_DECODERS_NAME};
}

const DecoderTable* DecoderModule::load(const std::vector<std::string>& places, std::string* error)
{
    error->clear();
    for (const std::string& candidate : places) {
        // Never unloaded: the pictures it made are freed by its code.
        void* module = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = ::dlerror();
            *error += (error->empty() ? "" : "; ") + std::string(why ? why : candidate);
            continue;
        }
        using Entry = const DecoderTable* (*)();
        if (const auto entry = reinterpret_cast<Entry>(::dlsym(module, VELLICOT_DECODER_TABLE)))
            return entry();
        *error += (error->empty() ? "" : "; ") + candidate + ": no " VELLICOT_DECODER_TABLE;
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
