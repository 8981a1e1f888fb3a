// One table row as cells of text, with the line of the input it began on.
// The CSV parser fills a Record; everything else only reads it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quenwell::csv {

class Record {
public:
    std::size_t size() const { return ends_.size(); }
    std::string_view operator[](std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(data_).substr(begin, ends_[i] - begin);
    }
    long line() const { return line_; }  ///< 1-based line on which it begins

    /// Empties the record, keeping its memory for the next one.
    void Clear()
    {
        data_.clear();
        ends_.clear();
    }
    /// Adds a cell after the last one.
    void Append(std::string_view cell)
    {
        data_.append(cell);
        ends_.push_back(data_.size());
    }
    /// Adds text to a cell that EndCell then closes (a quoted cell, which
    /// comes in pieces between its doubled quotes).
    void AppendPart(std::string_view part) { data_.append(part); }
    void EndCell() { ends_.push_back(data_.size()); }
    void SetLine(long line) { line_ = line; }
    /// Memory the cells take, counting their bookkeeping.
    std::size_t bytes() const { return data_.size() + sizeof(std::size_t) * ends_.size(); }
    /// Whether every cell is empty (",,", or a line of nothing).
    bool blank() const { return data_.empty(); }

private:
    std::string data_;               // all cells back to back
    std::vector<std::size_t> ends_;  // end of each cell in data_
    long line_ = 0;
};

}  // namespace quenwell::csv
