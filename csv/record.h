// One table row as cells of text, with the line of the input it began on.
// The CSV parser fills a Record; everything else only reads it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "csv/scan.h"

namespace quenwell::csv {

class Record {
public:
    Record() = default;
    Record(const Record& other) { *this = other; }
    Record& operator=(const Record& other)
    {
        if (this != &other) {
            size_ = 0;
            Reserve(other.size_);
            if (other.size_ > 0)
                std::memcpy(data_.get(), other.data_.get(), other.size_);
            size_ = other.size_;
            ends_ = other.ends_;
            line_ = other.line_;
            plainWith_ = other.plainWith_;
        }
        return *this;
    }
    Record(Record&& other) noexcept { *this = std::move(other); }
    Record& operator=(Record&& other) noexcept
    {
        data_ = std::move(other.data_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        ends_ = std::move(other.ends_);
        other.ends_.clear();
        line_ = other.line_;
        plainWith_ = std::exchange(other.plainWith_, '\0');
        return *this;
    }

    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1] + 1;
        return std::string_view(data_.get() + begin, ends_[i] - begin);
    }
    /// The cells with the byte each was ended with between them: for a
    /// record PlainWith(d), its line as read, without the line break.
    std::string_view Joined() const
    {
        return ends_.empty() ? std::string_view() : std::string_view(data_.get(), ends_.back());
    }
    long line() const { return line_; }  ///< 1-based line on which it begins
    /// Known to hold no `delimiter`, quote or line break (a parser with
    /// that delimiter read no quoted cell in it): its cells are written as
    /// they are, unlooked at.
    bool PlainWith(char delimiter) const { return plainWith_ != 0 && plainWith_ == delimiter; }

    /// Empties the record, keeping its memory for the next one.
    void Clear()
    {
        size_ = 0;
        ends_.clear();
        plainWith_ = 0;
    }
    /// Adds a cell after the last one.
    void Append(std::string_view cell)
    {
        AppendPart(cell);
        EndCell();
    }
    /// Adds the cells of `line`, which holds no quote, split at each
    /// `delimiter`; each cell is ended with the delimiter (see Joined).
    void AppendSplit(std::string_view line, char delimiter)
    {
        if (capacity_ - size_ < line.size() + 1)
            Reserve(line.size() + 1);
        // The delimiters are looked for in `line`, not in the copy, whose
        // bytes were just stored.
        const char* const from = line.data();
        const char* const end = from + line.size();
        for (const char* q = from; (q = detail::FindByte(q, end, delimiter)) != end; ++q)
            ends_.push_back(size_ + static_cast<std::size_t>(q - from));
        ends_.push_back(size_ + line.size());
        char* const start = data_.get() + size_;
        detail::CopyBytes(start, from, line.size());
        start[line.size()] = delimiter;
        size_ += line.size() + 1;
        plainWith_ = 0;
    }
    /// Adds text to a cell that EndCell then closes (a quoted cell, which
    /// comes in pieces between its doubled quotes).
    void AppendPart(std::string_view part)
    {
        if (capacity_ - size_ < part.size())
            Reserve(part.size());
        detail::CopyBytes(data_.get() + size_, part.data(), part.size());
        size_ += part.size();
    }
    /// Ends the cell with `separator` after it (see Joined).
    void EndCell(char separator = '\0')
    {
        ends_.push_back(size_);
        if (capacity_ == size_)
            Reserve(1);
        data_[size_++] = separator;
        plainWith_ = 0;  // a cell added since the reader's say-so
    }
    void SetLine(long line) { line_ = line; }
    /// Only for a reader that knows: see PlainWith.
    void SetPlainWith(char delimiter) { plainWith_ = delimiter; }
    /// Memory the cells take, counting their bookkeeping (and not the
    /// byte that ends each).
    std::size_t bytes() const { return size_ - ends_.size() + sizeof(std::size_t) * ends_.size(); }
    /// Whether every cell is empty (",,", or a line of nothing).
    bool blank() const { return size_ == ends_.size(); }

private:
    // Room for `more` bytes after the cells, growing by doubling.
    void Reserve(std::size_t more)
    {
        if (capacity_ - size_ >= more)
            return;
        const std::size_t capacity = std::max<std::size_t>({2 * capacity_, size_ + more, 64});
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (size_ > 0)
            std::memcpy(grown.get(), data_.get(), size_);
        data_ = std::move(grown);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> data_;   // all cells, each followed by the byte it ended with
    std::size_t size_ = 0, capacity_ = 0;
    std::vector<std::size_t> ends_;  // end of each cell in data_ (where that byte is)
    long line_ = 0;
    char plainWith_ = 0;  // 0: not known
};

}  // namespace quenwell::csv
