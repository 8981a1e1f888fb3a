// What a diagram shows, in data coordinates, and where it goes on the page.
//
// Everything here is plain arithmetic on the core's equations, with no Qt, so
// that the curves and the mapping can be checked against the core without
// painting anything. painter.cpp only strokes what these functions return.
//
// Data coordinates: xNaCl is the mass ratio NaCl/(NaCl+CaCl2), salinity is
// wt.% NaCl+CaCl2. Page coordinates are points (1/72 inch), y downwards.
#pragma once

#include <vector>

#include "core/systems/h2o_nacl_cacl2/bounds.h"

namespace quenwell::diagram {

struct DataPoint {
    double xNaCl;
    double salinity;
};

struct PagePoint {
    double x;
    double y;
};

/// The salinity axis of both diagrams ends here (wt.%); the highest salinity
/// the equations give is about 31.4.
constexpr double kSalinityAxisMax = 35.0;

/// An ice-melting isotherm of the ternary branch: salinity against XNaCl at
/// one Tm-ice, for every Tm-HH the range allows with that Tm-ice (from -52 up
/// to Tm-ice itself or -21.2, whichever is lower). The points run in rising
/// XNaCl; the first lies at XNaCl(-52), the last on the cotectic (Tm-HH =
/// Tm-ice) when Tm-ice is at or below -21.2, else just short of XNaCl = 1,
/// where the NaCl-H2O branch takes over.
struct Isotherm {
    double tmIce;
    std::vector<DataPoint> points;
};

/// Returns the isotherm for one Tm-ice (-35 to 0 degrees C).
Isotherm TernaryIsotherm(double tmIce);

/// Returns the isotherms drawn in the background: every 5 degrees from -5
/// down to -35 degrees C, in that order.
std::vector<Isotherm> TernaryIsotherms();

/// Returns the ice + hydrohalite cotectic: for Tm-ice = Tm-HH from -52 to
/// -21.2, the point (XNaCl(Tm-HH), cotectic salinity), in rising XNaCl.
std::vector<DataPoint> CotecticCurve();

/// A temperature marked on the NaCl-H2O side (XNaCl = 1).
struct SideMark {
    double tmIce;
    DataPoint point;
};

/// Returns the ice-melting temperatures marked on the NaCl-H2O side: every 5
/// degrees from -5 to -20, then the eutectic at -21.2, where the cotectic
/// takes over. Each point is the salinity the core gives that inclusion.
std::vector<SideMark> NaClH2OSideMarks();

/// Returns the NaCl-H2O side itself: XNaCl = 1 from salinity 0 up to the
/// cotectic at -21.2.
std::vector<DataPoint> NaClH2OSide();

/// Returns the border of the range the equations cover, as a closed polygon
/// (the first point is not repeated at the end): every inclusion that passes
/// the range rules falls inside it or on it. Its top follows the cotectic,
/// lifted where the ternary branch just above the cotectic gives a little
/// more salinity than the cotectic itself.
std::vector<DataPoint> RangeBorder();

/// A rectangle on the page, in points.
struct PageRect {
    double left;
    double top;
    double width;
    double height;
};

/// Maps data to the page. Both diagrams are drawn through one of these, so a
/// curve's page position follows from its data points alone.
class Projection {
public:
    virtual ~Projection() = default;
    virtual PagePoint Map(DataPoint p) const = 0;
};

/// Salinity (y, 0 to kSalinityAxisMax upwards) against XNaCl (x, 0 to 1) in
/// a rectangular frame.
class XNaClSalinityProjection final : public Projection {
public:
    /// XNaCl from xLow at the frame's left to xHigh at its right, salinity
    /// from sLow at its foot to sHigh at its top.
    explicit XNaClSalinityProjection(PageRect frame, double xLow = 0.0, double xHigh = 1.0,
                                     double sLow = 0.0, double sHigh = kSalinityAxisMax)
        : frame_(frame), xLow_(xLow), xHigh_(xHigh), sLow_(sLow), sHigh_(sHigh)
    {
    }
    PagePoint Map(DataPoint p) const override;
    const PageRect& frame() const { return frame_; }

private:
    PageRect frame_;
    double xLow_, xHigh_, sLow_, sHigh_;
};

/// The water-rich corner of the H2O-NaCl-CaCl2 triangle (wt.%), drawn as an
/// equilateral triangle: H2O at the top apex, the corners of the base at
/// kSalinityAxisMax wt.% CaCl2 (left) and NaCl (right). A composition's
/// position is the weighted mean of the three corners of the full triangle,
/// so the salinity grows downwards and XNaCl from left to right.
class TernaryProjection final : public Projection {
public:
    /// Places the triangle, with the given side length, centred on centreX
    /// with its apex at apexY.
    TernaryProjection(double centreX, double apexY, double side);
    PagePoint Map(DataPoint p) const override;

    PagePoint apex() const { return apex_; }
    PagePoint cacl2Corner() const { return cacl2_; }  ///< bottom left
    PagePoint naclCorner() const { return nacl_; }    ///< bottom right

private:
    PagePoint apex_;
    PagePoint cacl2_;
    PagePoint nacl_;
};

}  // namespace quenwell::diagram
