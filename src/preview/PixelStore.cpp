#include "PixelStore.h"
#include "Wording.h"

#include <algorithm>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLICOT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VELLICOT_ADDRESS_SANITIZER 1
#endif

#if defined(VELLICOT_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define VELLICOT_POISON(address, size) __asan_poison_memory_region((address), (size))
#define VELLICOT_UNPOISON(address, size) __asan_unpoison_memory_region((address), (size))
#else
#define VELLICOT_POISON(address, size) ((void)(address), (void)(size))
#define VELLICOT_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace vellicot {
namespace {

constexpr size_t hugePage = 2u << 20;
// A kept store serves a new picture when it wastes at most this much.
constexpr size_t reuseSlack = 16u << 20;
// The largest store kept for the next picture: a freed photo's pixels go back to
// the system, all but a small spare.
constexpr size_t largestSpare = 16u << 20;

struct Memory {
    std::uint8_t* data = nullptr;
    size_t capacity = 0;
};

Memory& spare()
{
    static Memory memory;
    return memory;
}

size_t pageSize()
{
    return static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// A store is followed by a page that cannot be touched, so that a decoder writing
// past its end stops at once instead of spoiling other memory.
void unmap(Memory& memory)
{
    if (memory.data) {
        VELLICOT_UNPOISON(memory.data, memory.capacity);
        ::munmap(memory.data, memory.capacity + pageSize());
    }
    memory = {};
}

// A header can promise far more pixels than a photo has; a store beyond a quarter
// of this machine's memory, or beyond 2 GiB, is refused rather than touched.
size_t largestStore()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const size_t memory = pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize) : 0;
    return std::min(memory / 4, size_t{2} << 30);
}

Memory acquire(size_t bytes)
{
    Memory& kept = spare();
    if (kept.data && kept.capacity >= bytes && kept.capacity - bytes <= reuseSlack) {
        Memory taken = kept;
        kept = {};
        return taken;
    }
    unmap(kept);
    if (bytes > largestStore())
        throw std::runtime_error(translate("PixelStore", "メモリが不足しています"));
    const size_t capacity = (bytes + hugePage - 1) / hugePage * hugePage;
    void* data = ::mmap(nullptr, capacity + pageSize(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::runtime_error(translate("PixelStore", "メモリが不足しています"));
    ::mprotect(static_cast<std::uint8_t*>(data) + capacity, pageSize(), PROT_NONE);
    ::madvise(data, capacity, MADV_HUGEPAGE);
    return {static_cast<std::uint8_t*>(data), capacity};
}

}  // namespace

PixelStore::~PixelStore()
{
    release();
}

void PixelStore::release()
{
    if (!data_)
        return;
    Memory& kept = spare();
    if (kept.capacity < capacity_ && capacity_ <= largestSpare) {
        unmap(kept);
        kept = {data_, capacity_};
    } else {
        Memory mine{data_, capacity_};
        unmap(mine);
    }
    data_ = nullptr;
    capacity_ = 0;
}

void PixelStore::resize(int width, int height, int bytesPerPixel)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel);
    if (bytes > capacity_) {
        release();
        const Memory memory = acquire(bytes);
        data_ = memory.data;
        capacity_ = memory.capacity;
    }
    width_ = width;
    height_ = height;
    bytesPerPixel_ = bytesPerPixel;
    // Under AddressSanitizer, the rounding tail after the pixels is out of bounds too.
    VELLICOT_UNPOISON(data_, bytes);
    VELLICOT_POISON(data_ + bytes, capacity_ - bytes);
}

}  // namespace vellicot
