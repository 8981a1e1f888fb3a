// The bytes of CSV being written: room is reserved ahead and filled through
// a pointer, so that a row of cells costs one check of the room, not one a
// cell. Grows by doubling; keeps its memory when cleared.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace quenwell::csv {

class Buffer {
public:
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    const char* data() const { return data_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return std::string_view(data_.get(), size_); }

    /// Room for `more` bytes after the last: write them from the pointer
    /// returned, then Commit the end. Valid until the next call.
    char* Reserve(std::size_t more)
    {
        if (capacity_ - size_ < more)
            Grow(more);
        return data_.get() + size_;
    }
    /// The bytes up to `end`, from the last Reserve, are written.
    void Commit(char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }

    void append(std::string_view bytes)
    {
        char* to = Reserve(bytes.size());
        if (!bytes.empty())
            std::memcpy(to, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    Buffer& operator+=(std::string_view bytes)
    {
        append(bytes);
        return *this;
    }
    void clear() { size_ = 0; }
    /// Room for `total` bytes in all.
    void reserve(std::size_t total)
    {
        if (total > size_)
            Reserve(total - size_);
    }
    /// Gives back memory beyond what the bytes take.
    void shrink_to_fit()
    {
        if (capacity_ > size_)
            Resize(size_);
    }

private:
    void Grow(std::size_t more) { Resize(std::max({2 * capacity_, size_ + more, std::size_t{256}})); }
    void Resize(std::size_t capacity)
    {
        std::unique_ptr<char[]> grown(capacity > 0 ? new char[capacity] : nullptr);
        if (size_ > 0)
            std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0, capacity_ = 0;
};

}  // namespace quenwell::csv
