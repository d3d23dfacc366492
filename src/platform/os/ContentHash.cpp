/*
 * Wraps xxHash's streaming state: add() feeds it piece by piece, value() reads the digest and
 * hex() prints it.
 */
#include "ContentHash.h"

#include <cstdio>
#include <new>
#include <xxhash.h>

namespace vellicot {

struct ContentHash::State {
    State()
        : xxh(XXH3_createState())
    {
        // xxHash reports failed allocation by null, which the reset must not get.
        if (!xxh)
            throw std::bad_alloc();
        XXH3_128bits_reset(xxh);
    }
    ~State() { XXH3_freeState(xxh); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    XXH3_state_t* xxh;
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {}
ContentHash::~ContentHash() = default;
// Leaves the source without a state; it can then only be destroyed or assigned to.
ContentHash::ContentHash(ContentHash&&) noexcept = default;
ContentHash& ContentHash::operator=(ContentHash&&) noexcept = default;

void ContentHash::add(const void* data, size_t size)
{
    XXH3_128bits_update(state_->xxh, data, size);
}

ContentHash::Value ContentHash::value() const
{
    // The digest leaves the state unchanged, so more bytes may follow.
    const XXH128_hash_t digest = XXH3_128bits_digest(state_->xxh);
    return {digest.low64, digest.high64};
}

}  // namespace vellicot

namespace vellicot {

std::string ContentHash::Value::hex() const
{
    // 32 digits and the terminating zero; low 1 and high 0 print as 31 zeros and a 1.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                  static_cast<unsigned long long>(low));
    return text;
}

}  // namespace vellicot
