// The points a diagram shows: one per computed inclusion, with its group.
// Plain data, no Qt: whoever has results (the batch tool, a web page) fills a
// PlotData and hands it to the painting side (plot.h).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/systems/h2o_nacl/heating.h"
#include "table/value_lists.h"

namespace quenwell::diagram {

/// One computed inclusion.
struct PlotPoint {
    double xNaCl;
    double salinity;       ///< wt.% NaCl+CaCl2
    double xNaClSd;        ///< standard uncertainty; NaN when there is none
    double salinitySd;     ///< standard uncertainty; NaN when there is none
    std::size_t group;     ///< index into PlotData::groups(); 0 without groups
    double th;             ///< homogenization temperature (degrees C); NaN when none
};

/// What the Th-salinity diagram marks for one group: the extent of its
/// points with a Th and their mean, gathered as the points come, so that it
/// costs the same whatever the number of points.
struct GroupExtent {
    std::size_t count = 0;  ///< points with a Th
    double thMin = 0.0, thMax = 0.0;
    double salinityMin = 0.0, salinityMax = 0.0;
    double thMean = 0.0, salinityMean = 0.0;
};

/// One inclusion's isochore on the isochore diagram, from (th, ph): on the
/// empirical set the straight line with the slope (core/systems/h2o_nacl/
/// h2o_nacl.h), on the Driesner model the curve of constant density at the
/// salinity (core/systems/h2o_nacl/curved_isochore.h). An inclusion that
/// homogenizes by halite dissolution (tmHalite finite, above th) follows
/// the L + H path from Th to Tm-halite and its isochore from (Tm-halite,
/// ph) on (core/systems/h2o_nacl/halite_dissolution.h).
struct IsochoreLine {
    double th;          ///< degrees C
    double ph;          ///< bar; at Tm-halite for halite dissolution
    double slope;       ///< bar per degree C
    std::size_t group;  ///< as PlotPoint::group
    double salinity;    ///< wt.% NaCl (or NaCl-equivalent); the bulk value
    double tmHalite;    ///< degrees C, homogenization by halite dissolution; else NaN
};

/// How a record is kept in value lists: its fields as numbers (a group
/// index is exact as a double).
template <typename T>
struct RecordFields;
template <>
struct RecordFields<PlotPoint> {
    static constexpr std::size_t kCount = 6;
    static void Put(const PlotPoint& p, double* f)
    {
        f[0] = p.xNaCl, f[1] = p.salinity, f[2] = p.xNaClSd, f[3] = p.salinitySd;
        f[4] = static_cast<double>(p.group), f[5] = p.th;
    }
    static PlotPoint Get(const double* f)
    {
        return {f[0], f[1], f[2], f[3], static_cast<std::size_t>(f[4]), f[5]};
    }
};
template <>
struct RecordFields<IsochoreLine> {
    static constexpr std::size_t kCount = 6;
    static void Put(const IsochoreLine& l, double* f)
    {
        f[0] = l.th, f[1] = l.ph, f[2] = l.slope, f[3] = static_cast<double>(l.group);
        f[4] = l.salinity, f[5] = l.tmHalite;
    }
    static IsochoreLine Get(const double* f)
    {
        return {f[0], f[1], f[2], static_cast<std::size_t>(f[3]), f[4], f[5]};
    }
};

/// Records appended one at a time, then read in order as often as needed.
/// They go a batch at a time into a list of numbers (table/value_lists.h),
/// in memory unless KeepIn says where, so that holding them costs no more
/// than a batch however many there are; a loop over them reads a slice at
/// a time.
template <typename T>
class RecordList {
public:
    RecordList() = default;
    RecordList(RecordList&&) = default;
    RecordList& operator=(RecordList&&) = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    class Iterator {
    public:
        Iterator(const RecordList* list, std::size_t at) : list_(list), at_(at) {}
        const T& operator*()
        {
            if (at_ >= list_->kept_)
                return list_->batch_[at_ - list_->kept_];
            if (at_ < start_ || at_ - start_ >= slice_.size())
                Load();
            return slice_[at_ - start_];
        }
        const T* operator->() { return &**this; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }

    private:
        void Load()
        {
            constexpr std::size_t kFields = RecordFields<T>::kCount;
            start_ = at_;
            const std::size_t n = std::min(kSlice, list_->kept_ - at_);
            fields_.resize(n * kFields);
            list_->lists_->Read(*list_->list_, at_ * kFields, n * kFields, fields_.data());
            slice_.clear();
            for (std::size_t i = 0; i < n; ++i)
                slice_.push_back(RecordFields<T>::Get(fields_.data() + i * kFields));
        }
        static constexpr std::size_t kSlice = 4096;
        const RecordList* list_;
        std::size_t at_;
        std::size_t start_ = 0;
        std::vector<T> slice_;
        std::vector<double> fields_;
    };

    /// Keeps the records in `lists`; before the first record.
    void KeepIn(std::shared_ptr<table::ValueLists> lists) { lists_ = std::move(lists); }
    void push_back(const T& record)
    {
        batch_.push_back(record);
        if (batch_.size() == kBatch)
            Flush();
    }
    std::size_t size() const { return kept_ + batch_.size(); }
    bool empty() const { return size() == 0; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }
    T operator[](std::size_t i) const
    {
        Iterator at(this, i);
        return *at;
    }

private:
    void Flush()
    {
        constexpr std::size_t kFields = RecordFields<T>::kCount;
        if (!list_)
            list_ = lists_->Add();
        std::vector<double> fields(batch_.size() * kFields);
        for (std::size_t i = 0; i < batch_.size(); ++i)
            RecordFields<T>::Put(batch_[i], fields.data() + i * kFields);
        lists_->Append(*list_, nullptr, fields.data(), fields.size());
        kept_ += batch_.size();
        batch_.clear();
    }
    static constexpr std::size_t kBatch = 4096;
    std::shared_ptr<table::ValueLists> lists_ = table::MemoryValueLists();
    std::optional<std::uint32_t> list_;
    std::size_t kept_ = 0;  // records in the list; those after are in batch_
    std::vector<T> batch_;
};

/// What the isochore diagram draws for one group besides its isochores: the
/// L-V curve at their mean salinity, and how far their Th values reach.
struct GroupIsochores {
    std::size_t count = 0;
    double salinityMean = 0.0;  ///< wt.% NaCl (or NaCl-equivalent)
    double thMin = 0.0, thMax = 0.0;
};

/// The points of one run and what the title says about them.
class PlotData {
public:
    /// The input's name as the user gave it; "-" or empty means standard
    /// input. groupColumn is empty when the points are not grouped.
    explicit PlotData(std::string inputName, std::string groupColumn = {});

    /// Adds a point; group is the row's cell in the group column (ignored
    /// without one; an empty cell is a group of its own). Groups keep the
    /// order of their first point. A point whose XNaCl or salinity is not
    /// finite is not drawn and counts as not plotted.
    void Add(double xNaCl, double salinity, double xNaClSd, double salinitySd,
             std::string_view group = {}, double th = NAN);

    /// Adds an inclusion's isochore (the isochore diagram, which draws
    /// these instead of points), with its group as Add takes it: a row of
    /// the heating stage, whose values may be withheld. An isochore with a
    /// number missing or not finite is counted as not plotted. tmHalite is
    /// given for a row that homogenizes by halite dissolution (Tm-halite >
    /// Th, ph at Tm-halite; on the Driesner model).
    void AddIsochore(double salinity, std::optional<double> th, std::optional<double> ph,
                     std::optional<double> slope, std::string_view group = {},
                     std::optional<double> tmHalite = std::nullopt);
    const RecordList<IsochoreLine>& isochores() const { return isochores_; }
    /// Per group (one entry without groups; count 0 for a group without
    /// isochores).
    const std::vector<GroupIsochores>& groupIsochores() const { return groupIsochores_; }

    /// The trapping temperature (degrees C) and pressure (bar) the run was
    /// given, drawn as lines on the isochore diagram.
    void SetTrapping(std::optional<double> t, std::optional<double> p)
    {
        trapT_ = t;
        trapP_ = p;
    }
    const std::optional<double>& trapT() const { return trapT_; }

    /// The model the heating values came from, which draws the isochores
    /// and the L-V curves: the empirical set unless the run says otherwise
    /// (as the one-argument EvaluateHeating). Before the first isochore.
    void SetHeatingModel(HeatingModel model) { heatingModel_ = model; }
    HeatingModel heatingModel() const { return heatingModel_; }
    const std::optional<double>& trapP() const { return trapP_; }

    /// Counts a row that has no point (not computed).
    void CountNotPlotted() { ++notPlotted_; }

    const std::string& inputName() const { return inputName_; }
    /// Names the input when it is known only after the points (the page).
    void SetInputName(std::string name) { inputName_ = std::move(name); }
    const std::string& groupColumn() const { return groupColumn_; }
    bool grouped() const { return !groupColumn_.empty(); }
    const std::vector<std::string>& groups() const { return groups_; }
    const RecordList<PlotPoint>& points() const { return points_; }
    /// Keeps the points and isochores in `lists` rather than in memory (the
    /// web page's engine keeps them outside itself); before the first.
    void KeepPointsIn(const std::shared_ptr<table::ValueLists>& lists)
    {
        points_.KeepIn(lists);
        isochores_.KeepIn(lists);
    }
    std::size_t notPlotted() const { return notPlotted_; }

    /// The name of the Th column, for the Th-salinity diagram's axis.
    void SetThName(std::string name) { thName_ = std::move(name); }
    const std::string& thName() const { return thName_; }
    /// Whether the salinities are of the H2O-NaCl system, wt.% NaCl (no
    /// CaCl2), which the diagrams' axes say.
    void SetNaClOnly(bool naclOnly) { naclOnly_ = naclOnly; }
    bool naclOnly() const { return naclOnly_; }
    /// Per group (one entry without groups): the extent of its points that
    /// have a finite Th; groups without one have count 0.
    const std::vector<GroupExtent>& extents() const { return extents_; }

private:
    std::size_t GroupIndex(std::string_view group);

    std::string inputName_;
    std::string groupColumn_;
    std::vector<std::string> groups_;
    std::unordered_map<std::string, std::size_t> groupIndex_;
    RecordList<PlotPoint> points_;
    std::size_t notPlotted_ = 0;
    std::string thName_;
    bool naclOnly_ = false;
    std::vector<GroupExtent> extents_;
    RecordList<IsochoreLine> isochores_;
    std::vector<GroupIsochores> groupIsochores_;
    std::optional<double> trapT_, trapP_;
    HeatingModel heatingModel_ = HeatingModel::Bodnar;
};

}  // namespace quenwell::diagram
