#include "PixelStore.h"

#include <algorithm>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace vellicot {
namespace {

constexpr size_t hugePage = 2u << 20;
// A kept store serves a new picture when it wastes at most this much.
constexpr size_t reuseSlack = 16u << 20;

struct Memory {
    std::uint8_t* data = nullptr;
    size_t capacity = 0;
};

Memory& spare()
{
    static Memory memory;
    return memory;
}

void unmap(Memory& memory)
{
    if (memory.data)
        ::munmap(memory.data, memory.capacity);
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
        throw std::runtime_error("メモリが不足しています");
    const size_t capacity = (bytes + hugePage - 1) / hugePage * hugePage;
    void* data = ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED)
        throw std::runtime_error("メモリが不足しています");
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
    if (kept.capacity < capacity_) {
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
}

}  // namespace vellicot
